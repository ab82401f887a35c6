// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/pbkdf2.h"

#include "store/store_error.h"

// The SHA-256 block function is reached through the low-level interface, which OpenSSL 3 marks
// as deprecated but still ships (it is the same code its EVP digests run, with its processor
// extensions); nothing in EVP hands out the state between blocks.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>

namespace store {

namespace {

constexpr int kBlock = SHA256_CBLOCK;        // 64
constexpr int kDigest = SHA256_DIGEST_LENGTH; // 32

using Digest = std::array<unsigned char, kDigest>;

// Wipes the keyed states and round values when the derivation ends, however it ends.
template <typename T>
struct Wiped {
    T value{};
    ~Wiped() { OPENSSL_cleanse(&value, sizeof value); }
};

void storeBigEndian(const SHA256_CTX& ctx, unsigned char* out)
{
    for (int i = 0; i < 8; ++i) {
        const SHA_LONG h = ctx.h[i];
        out[4 * i] = static_cast<unsigned char>(h >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(h >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(h >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(h);
    }
}

// The state after one block of the key XOR pad: HMAC's inner or outer hash, begun.
void keyedState(SHA256_CTX& ctx, const unsigned char (&key)[kBlock], unsigned char pad)
{
    unsigned char block[kBlock];
    for (int i = 0; i < kBlock; ++i)
        block[i] = key[i] ^ pad;
    SHA256_Init(&ctx);
    SHA256_Update(&ctx, block, kBlock);
    OPENSSL_cleanse(block, sizeof block);
}

// The hash of (keyed state || 32 bytes) as one block: the 32 bytes, the end mark, and the
// length in bits of the whole message (one key block and the 32 bytes).
void finishDigest(const SHA256_CTX& keyed, unsigned char (&block)[kBlock], unsigned char* out)
{
    SHA256_CTX ctx = keyed;
    SHA256_Transform(&ctx, block);
    storeBigEndian(ctx, out);
    OPENSSL_cleanse(&ctx, sizeof ctx);
}

void prepareBlock(unsigned char (&block)[kBlock])
{
    std::memset(block, 0, sizeof block);
    block[kDigest] = 0x80;
    constexpr unsigned bits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<unsigned char>(bits >> 8);
    block[kBlock - 1] = static_cast<unsigned char>(bits & 0xff);
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        throw StoreError(QStringLiteral("Cannot derive a key with %1 rounds and %2 bytes").arg(iterations).arg(length));

    struct State {
        unsigned char key[kBlock];
        SHA256_CTX inner;
        SHA256_CTX outer;
        unsigned char block[kBlock]; // U, padded to one block
        unsigned char sum[kDigest];  // the XOR of every U
    };
    Wiped<State> w;
    State& s = w.value;

    // A key longer than a block is hashed first, as HMAC does.
    if (password.size() > kBlock)
        SHA256(reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()), s.key);
    else if (!password.isEmpty())
        std::memcpy(s.key, password.constData(), size_t(password.size()));
    keyedState(s.inner, s.key, 0x36);
    keyedState(s.outer, s.key, 0x5c);

    QByteArray out(length, '\0');
    for (int index = 1, done = 0; done < length; ++index) {
        // U1 = HMAC(password, salt || INT(index)), through the full interface: the salt may be long.
        {
            SHA256_CTX ctx = s.inner;
            const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24),
                                              static_cast<unsigned char>(index >> 16),
                                              static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
            SHA256_Update(&ctx, salt.constData(), size_t(salt.size()));
            SHA256_Update(&ctx, counter, sizeof counter);
            unsigned char innerDigest[kDigest];
            SHA256_Final(innerDigest, &ctx);
            ctx = s.outer;
            SHA256_Update(&ctx, innerDigest, kDigest);
            prepareBlock(s.block);
            SHA256_Final(s.block, &ctx);
            OPENSSL_cleanse(innerDigest, sizeof innerDigest);
            OPENSSL_cleanse(&ctx, sizeof ctx);
        }
        std::memcpy(s.sum, s.block, kDigest);
        // U(n) = HMAC(password, U(n-1)): each a single block through the inner and the outer state.
        for (int round = 1; round < iterations; ++round) {
            finishDigest(s.inner, s.block, s.block);
            finishDigest(s.outer, s.block, s.block);
            for (int i = 0; i < kDigest; ++i)
                s.sum[i] ^= s.block[i];
        }
        const int take = std::min(kDigest, length - done);
        std::memcpy(out.data() + done, s.sum, size_t(take));
        done += take;
    }
    return out;
}

} // namespace store
