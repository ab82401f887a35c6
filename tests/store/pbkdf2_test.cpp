// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/pbkdf2.h"
#include "store/store_error.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

using store::pbkdf2Sha256;

namespace {

// Computes the expected key with OpenSSL's PKCS5_PBKDF2_HMAC over SHA-256, independently of the
// store's own pbkdf2Sha256. If that call fails, it records a test failure but still returns the
// zero-filled buffer, so the comparison then fails as well.
QByteArray reference(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        ADD_FAILURE() << "the reference derivation failed";
    return out;
}

struct Case {
    const char* name;
    QByteArray password;
    QByteArray salt;
    int iterations;
    int length;
};

} // namespace

// Every table file is encrypted under this derivation: a single differing byte locks the user out.
TEST(Pbkdf2Test, GivesTheBytesOfTheStandardDerivation)
{
    // The cases cross the 64-byte HMAC block size, past which a password is hashed first, and the
    // 32-byte SHA-256 output size. An 80-byte key therefore needs three blocks, with the last cut
    // to 16 bytes, and the 20-byte key checks truncation within a single block.
    const Case cases[] = {
        {"table key", QByteArrayLiteral("Marblequay5147"), QByteArrayLiteral("Quillmere table files"), 1000, 32},
        {"one round", QByteArrayLiteral("pw"), QByteArrayLiteral("salt"), 1, 32},
        {"two rounds", QByteArrayLiteral("pw"), QByteArrayLiteral("salt"), 2, 32},
        {"empty password and salt", QByteArray(), QByteArray(), 3, 32},
        {"password of a whole block", QByteArray(64, 'p'), QByteArrayLiteral("s"), 5, 32},
        {"password longer than a block", QByteArray(65, 'p'), QByteArrayLiteral("s"), 5, 32},
        {"very long password", QByteArray(1000, 'x'), QByteArrayLiteral("s"), 7, 32},
        {"non-Latin password", QStringLiteral("Şifre пароль 密码 🔑").toUtf8(), QByteArray(16, '\xA5'), 50, 32},
        {"salt longer than a block", QByteArrayLiteral("pw"), QByteArray(200, 's'), 9, 32},
        {"short key", QByteArrayLiteral("pw"), QByteArrayLiteral("salt"), 11, 20},
        {"key of two blocks and a part", QByteArrayLiteral("pw"), QByteArrayLiteral("salt"), 11, 80},
    };
    // Comparing hex strings makes a mismatch print readable bytes instead of raw binary.
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(),
                  reference(c.password, c.salt, c.iterations, c.length).toHex())
            << c.name;
}

TEST(Pbkdf2Test, MatchesThePublishedVectorAndRefusesNonsense)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1 round, 64 bytes).
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArrayLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    // A zero iteration count and a zero output length must each throw StoreError rather than
    // return an unstretched or empty key.
    EXPECT_THROW(pbkdf2Sha256("pw", "salt", 0, 32), store::StoreError);
    EXPECT_THROW(pbkdf2Sha256("pw", "salt", 1, 0), store::StoreError);
}
