// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// The key SQLCipher gets for the table files, derived from the table
// password. Deriving it once per password (instead of once per attached file,
// as SQLCipher does with a password) keeps opening the eight table files
// quick; the files are encrypted with the derived 256-bit key.
namespace TableKey {
// Rounds of PBKDF2-HMAC-SHA256 in a release. No file records the count: every table file
// written so far is encrypted under a key made with it.
inline constexpr int kIterations = 100000;

// SQLCipher's raw-key form, "x'<64 hex digits>'". Derivations are kept
// for the life of the process; one begun by prefetch() is waited for.
QByteArray rawKey(const QString& password);
// Begins the derivation for `password` on a thread of its own, so that the
// program can build its window meanwhile; rawKey() then takes the result.
void prefetch(const QString& password);
// The derivation itself, every call paying for it in full (nothing kept).
QByteArray derive(const QString& password);
// The same form for a key of 32 bytes derived elsewhere.
QByteArray rawKeyFromBytes(const QByteArray& key);

} // namespace TableKey

} // namespace store
