// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/table_key.h"

#include "store/key_iterations.h"
#include "store/pbkdf2.h"
#include "store/store_error.h"

#include <QHash>

#include <future>
#include <mutex>

namespace store {

namespace {

// Derivations by password, each one begun at most once; a derivation that failed is forgotten
// so that the next call tries again.
struct Derivations {
    std::mutex mutex;
    QHash<QString, std::shared_future<QByteArray>> byPassword;
};

Derivations& derivations()
{
    static Derivations d;
    return d;
}

// Kept under the round count as well, which test programs switch.
QString memoKey(const QString& password)
{
    return QString::number(keyIterations(TableKey::kIterations)) + u'$' + password;
}

std::shared_future<QByteArray> derivation(const QString& password, std::launch policy)
{
    Derivations& d = derivations();
    const std::lock_guard lock(d.mutex);
    const QString memo = memoKey(password);
    if (const auto it = d.byPassword.constFind(memo); it != d.byPassword.constEnd())
        return *it;
    std::shared_future<QByteArray> result = std::async(policy, &TableKey::derive, password).share();
    d.byPassword.insert(memo, result);
    return result;
}

} // namespace

QByteArray TableKey::rawKey(const QString& password)
{
    // Deferred: without a prefetch the derivation runs here, in the caller's thread.
    const std::shared_future<QByteArray> key = derivation(password, std::launch::deferred);
    try {
        return key.get();
    } catch (...) {
        Derivations& d = derivations();
        const std::lock_guard lock(d.mutex);
        d.byPassword.remove(memoKey(password));
        throw;
    }
}

void TableKey::prefetch(const QString& password)
{
    derivation(password, std::launch::async);
}

QByteArray TableKey::derive(const QString& password)
{
    // PBKDF2 with SHA-256; the salt ties the derivation to this program.
    const int iterations = keyIterations(kIterations);
    static const QByteArray salt("Quillmere table files");
    return rawKeyFromBytes(pbkdf2Sha256(password.toUtf8(), salt, iterations, 32));
}

QByteArray TableKey::rawKeyFromBytes(const QByteArray& key)
{
    return "x'" + key.toHex() + "'";
}

} // namespace store
