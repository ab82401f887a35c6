// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/key_iterations.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace store {

// How the table key of a password-protected data folder is derived from its
// password: PBKDF2-HMAC-SHA256 over a random salt of the folder. The record
// holds the salt, the iteration count and a check value (an HMAC made with
// the key, so a typed password can be tried without opening a table); it
// never holds the key. Its text form is one line,
// "pbkdf2-sha256$<iterations>$<salt, base64>$<check, base64>".
class FolderKey {
public:
    static constexpr int kDefaultIterations = 600000;
    static constexpr int kKeyBytes = 32;

    // A record with a fresh random salt for password; key receives the
    // derived key. Throws StoreError when no random salt can be had.
    static FolderKey make(const QString& password, QByteArray& key,
                          int iterations = keyIterations(kDefaultIterations));

    // The key that password gives under this record (whether or not it is
    // the right one).
    QByteArray derive(const QString& password) const;
    // True when key is the key of this record (compared in constant time).
    bool accepts(const QByteArray& key) const;
    // derive() when password is the right one, else nothing.
    std::optional<QByteArray> unlock(const QString& password) const;

    QString toText() const;
    // Nothing when text is not a well-formed record (or asks for an
    // iteration count out of bounds).
    static std::optional<FolderKey> fromText(const QString& text);

    int iterations() const { return iterations_; }
    QByteArray salt() const { return salt_; }
    bool operator==(const FolderKey& other) const = default;

private:
    static QByteArray checkOf(const QByteArray& key);

    int iterations_ = 0;
    QByteArray salt_;
    QByteArray check_;
};

} // namespace store
