// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace store {

// PBKDF2-HMAC-SHA256 (RFC 8018), the derivation behind the table key and the folder's key
// record. Gives the same bytes as OpenSSL's PKCS5_PBKDF2_HMAC with EVP_sha256(), for a fraction
// of its time per round: each round is two SHA-256 blocks over the keyed states prepared once,
// without the copies, allocations and wipes of a new HMAC context per round. The round count is
// what makes guessing slow; the cost of each round on our side is not.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace store
