// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/key_iterations.h"

#include <QString>

namespace store {

// Salted, slow hashes of the start-up password, written as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>" (PBKDF2 with
// HMAC-SHA256 from OpenSSL, 16 random salt bytes, 32 hash bytes).
namespace PasswordHash {
inline constexpr int kDefaultIterations = 200000;

// A new hash of password with a fresh random salt. Throws
// StoreError when no random salt can be had.
QString hash(const QString& password, int iterations = keyIterations(kDefaultIterations));

// True when password gives encoded's hash (exact: letter case and blanks
// count). The hashes are compared in constant time; a malformed encoded
// text matches nothing.
bool verify(const QString& encoded, const QString& password);

// True when text has the form of a hash written by hash().
bool isHash(const QString& text);

// Compares two texts in constant time for texts of the same length.
bool equalTexts(const QString& a, const QString& b);

} // namespace PasswordHash

} // namespace store
