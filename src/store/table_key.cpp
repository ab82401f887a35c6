#include "store/table_key.h"

#include "store/key_iterations.h"
#include "store/store_error.h"

#include <openssl/evp.h>

#include <QHash>

namespace store {

QByteArray TableKey::rawKey(const QString& password)
{
    const int iterations = keyIterations(kIterations);
    // Remembered under the count as well, which test programs switch.
    static QHash<QString, QByteArray> derived;
    const QString memo = QString::number(iterations) + u'$' + password;
    if (const auto it = derived.constFind(memo); it != derived.constEnd())
        return *it;

    // PBKDF2 with SHA-256; the salt ties the derivation to this program.
    static const QByteArray salt("Quillmere table files");
    const QByteArray secret = password.toUtf8();
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(sizeof key), key) != 1)
        throw StoreError(QStringLiteral("Cannot derive the table key"));
    const QByteArray raw = rawKeyFromBytes(QByteArray(reinterpret_cast<const char*>(key), sizeof key));
    derived.insert(memo, raw);
    return raw;
}

QByteArray TableKey::rawKeyFromBytes(const QByteArray& key)
{
    return "x'" + key.toHex() + "'";
}

} // namespace store
