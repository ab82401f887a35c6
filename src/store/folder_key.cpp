// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folder_key.h"

#include "store/pbkdf2.h"
#include "store/store_error.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QMessageAuthenticationCode>
#include <QStringList>

namespace store {

namespace {

// The first field of the text form; fromText() refuses any other scheme.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// New records get 16 random bytes, but fromText() accepts any salt of 8 bytes or more.
constexpr int kSaltBytes = 16;
// A damaged or hostile record must not make start-up spin for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

} // namespace

FolderKey FolderKey::make(const QString& password, QByteArray& key, int iterations)
{
    FolderKey record;
    record.iterations_ = iterations;
    record.salt_ = QByteArray(kSaltBytes, '\0');
    // RAND_bytes returns 1 only when it produced the bytes; anything else means no usable salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(record.salt_.data()), kSaltBytes) != 1)
        throw StoreError(QStringLiteral("No random salt could be made for the password"));
    // The key goes only to the caller; the record keeps just its check value.
    key = record.derive(password);
    record.check_ = checkOf(key);
    return record;
}

QByteArray FolderKey::derive(const QString& password) const
{
    return pbkdf2Sha256(password.toUtf8(), salt_, iterations_, kKeyBytes);
}

// HMAC-SHA256 keyed by the derived key over a fixed label gives 32 bytes, the size fromText()
// demands of a check.
QByteArray FolderKey::checkOf(const QByteArray& key)
{
    return QMessageAuthenticationCode::hash(QByteArrayLiteral("Quillmere folder key check"), key,
                                            QCryptographicHash::Sha256);
}

bool FolderKey::accepts(const QByteArray& key) const
{
    const QByteArray check = checkOf(key);
    // Sizes are compared first because CRYPTO_memcmp reads the same length from both; it takes the
    // same time whichever byte differs.
    return check.size() == check_.size() && CRYPTO_memcmp(check.constData(), check_.constData(), size_t(check.size())) == 0;
}

std::optional<QByteArray> FolderKey::unlock(const QString& password) const
{
    QByteArray key = derive(password);
    if (!accepts(key))
        return std::nullopt;
    return key;
}

// Example: with 600000 iterations, "pbkdf2-sha256$600000$" then the 16-byte salt as 24 base64
// characters, "$", and the 32-byte check as 44.
QString FolderKey::toText() const
{
    return QStringList{kScheme, QString::number(iterations_), QString::fromLatin1(salt_.toBase64()),
                       QString::fromLatin1(check_.toBase64())}
        .join(u'$');
}

std::optional<FolderKey> FolderKey::fromText(const QString& text)
{
    // '$' is not in the base64 alphabet, so a well-formed record splits into exactly four fields.
    const QStringList parts = text.trimmed().split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    FolderKey record;
    bool ok = false;
    // toInt() fails on anything but an integer, and the bounds then keep derivation time limited.
    record.iterations_ = parts[1].toInt(&ok);
    if (!ok || record.iterations_ < kMinIterations || record.iterations_ > kMaxIterations)
        return std::nullopt;
    // With AbortOnBase64DecodingErrors, an invalid character makes the result test false instead
    // of being skipped.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto check = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !check || salt.decoded.size() < 8 || check.decoded.size() != 32)
        return std::nullopt;
    record.salt_ = salt.decoded;
    record.check_ = check.decoded;
    return record;
}

} // namespace store
