// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/password_hash.h"

#include "store/store_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

namespace store {

namespace {

// The scheme tag is the first of the four '$'-separated fields of a stored hash, and parse rejects
// any text whose first field is different.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds on what a stored text may ask for, so that a damaged or hostile
// row cannot make start-up spin for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

// Runs PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes and returns exactly kHashBytes bytes;
// when OpenSSL reports a failure it throws instead of returning a zero-filled buffer.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw StoreError(QStringLiteral("The password could not be hashed"));
    return out;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Accepts only "scheme$iterations$salt$hash" with exactly four fields, so
// "pbkdf2-sha256$200000$<salt>$<hash>" gives 200000 iterations while a fifth '$' field fails; on
// false, parsed may already be partly filled.
bool parse(const QString& encoded, Parsed& parsed)
{
    const QStringList parts = encoded.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    parsed.iterations = parts[1].toInt(&ok);
    if (!ok || parsed.iterations < kMinIterations || parsed.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // With AbortOnBase64DecodingErrors, malformed base64 makes the result test false; the hash
    // must decode to exactly kHashBytes, which verify's fixed-length compare relies on.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    parsed.salt = salt.decoded;
    parsed.hash = hash.decoded;
    return true;
}

} // namespace

QString PasswordHash::hash(const QString& password, int iterations)
{
    // These are the same bounds parse enforces, so any text hash() writes is one that verify() and
    // isHash() accept.
    if (iterations < kMinIterations || iterations > kMaxIterations)
        throw std::invalid_argument("iteration count out of range");
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw StoreError(QStringLiteral("No random numbers for the password hash"));
    const QByteArray hashed = derive(password, salt, iterations);
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(hashed.toBase64());
}

bool PasswordHash::verify(const QString& encoded, const QString& password)
{
    Parsed parsed;
    if (!parse(encoded, parsed))
        return false;
    const QByteArray candidate = derive(password, parsed.salt, parsed.iterations);
    // Both buffers are exactly kHashBytes long, from derive and from parse's size check, so the
    // compare stays in bounds on both sides.
    return CRYPTO_memcmp(candidate.constData(), parsed.hash.constData(), kHashBytes) == 0;
}

bool PasswordHash::isHash(const QString& text)
{
    Parsed parsed;
    return parse(text, parsed);
}

bool PasswordHash::equalTexts(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Only the contents are compared in constant time; a length mismatch returns at once.
    if (x.size() != y.size())
        return false;
    return x.isEmpty() || CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace store
