#include "store/table_key.h"

#include "store/store_error.h"

#include <openssl/evp.h>

#include <QHash>

namespace store {

QByteArray TableKey::rawKey(const QString& password)
{
    static QHash<QString, QByteArray> derived;
    if (const auto it = derived.constFind(password); it != derived.constEnd())
        return *it;

    // PBKDF2 with SHA-256; the salt ties the derivation to this program.
    static const QByteArray salt("Quillmere table files");
    constexpr int kIterations = 100000;
    const QByteArray secret = password.toUtf8();
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), kIterations,
                          EVP_sha256(), int(sizeof key), key) != 1)
        throw StoreError(QStringLiteral("Cannot derive the table key"));
    const QByteArray raw = rawKeyFromBytes(QByteArray(reinterpret_cast<const char*>(key), sizeof key));
    derived.insert(password, raw);
    return raw;
}

QByteArray TableKey::rawKeyFromBytes(const QByteArray& key)
{
    return "x'" + key.toHex() + "'";
}

} // namespace store
