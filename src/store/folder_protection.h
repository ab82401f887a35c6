// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/folder_key.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace store {

// The folder needs a password and none was given.
class PasswordNeeded : public StoreError {
public:
    using StoreError::StoreError;
};

// The password given does not open the folder.
class WrongPassword : public StoreError {
public:
    using StoreError::StoreError;
};

// The folder's key record or the record of an unfinished password change
// cannot be read. Without it no password opens the tables; the way back is a
// backup, or repair() when the tables turn out to be under the default key.
class DamagedKeyRecord : public StoreError {
public:
    using StoreError::StoreError;
};

// The record of an unfinished password change does not carry the seal of the folder's password
// (someone else wrote it): it was not applied, and the folder keeps its password.
class RefusedKeyRecord : public StoreError {
public:
    using StoreError::StoreError;
};

// Password protection of a data folder's tables.
//
// A folder without a password has its tables under the default key (the
// table password setting), as every older release wrote them. A folder with
// a password has its tables under a key derived from it (store/folder_key.h),
// and its key record in the clear-text file "folder.key".
//
// Setting, changing or clearing the password re-keys every table file in
// turn. Before the first table is touched, "folder.rekey" records the old
// and the new key record (and, for a change, the old key sealed with the new
// one), sealed with an HMAC under each of the two password keys, so that only
// the owner of the password can ask for a change; each table file is re-keyed in one SQLCipher transaction, so a kill
// at any moment leaves every table readable with the old or the new key, and
// unlock() finishes the work at the next start: with the new password, or
// for a cleared password with the old one (only while a table still needs it).
// A record whose seal does not prove the folder's password is never applied
// (RefusedKeyRecord); a new password is applied only with that password.
//
// Keys are passed in SQLCipher's raw form (store/table_key.h).
namespace FolderProtection {
inline QString keyFileName() { return QStringLiteral("folder.key"); }
inline QString pendingFileName() { return QStringLiteral("folder.rekey"); }

// True when the folder has a key record or an unfinished re-keying that
// only a password can finish. Throws DamagedKeyRecord when either file is
// damaged.
bool needsPassword(const QString& dataDir, const QByteArray& defaultKey);
// True when the folder has (or is getting) a password.
bool isProtected(const QString& dataDir);

// The key that opens dataDir's tables, after finishing an interrupted
// re-keying. Throws PasswordNeeded, WrongPassword or StoreError.
QByteArray unlock(const QString& dataDir, const QByteArray& defaultKey,
                  const std::optional<QString>& password = std::nullopt);

// Re-keys every table of dataDir from currentKey to the key of
// newPassword (the default key when it is empty), writes or removes the
// key record, and empties the start-up password columns of `setting`
// that older releases used. The tables must not be open elsewhere.
// Returns the new key. On failure the tables are put back under
// currentKey and StoreError is thrown.
QByteArray setPassword(const QString& dataDir, const QByteArray& currentKey, const QByteArray& defaultKey,
                       const QString& newPassword, int iterations = keyIterations(FolderKey::kDefaultIterations));

// True when every table file present in dataDir opens with rawKey.
bool tablesOpenWith(const QString& dataDir, const QByteArray& rawKey);
// True when the one table file at path opens with rawKey.
bool tableOpensWith(const QString& path, const QByteArray& rawKey);

// Puts right a folder whose key record is damaged while every table is
// still under the default key (a password was never wholly set): the
// records go, and the folder is one without a password. Throws
// StoreError, leaving the folder as it was, when a table is not under the
// default key.
void repair(const QString& dataDir, const QByteArray& defaultKey);

// Re-keys one table file from oldKey to newKey in one step of the engine.
void rekeyFile(const QString& path, const QByteArray& oldKey, const QByteArray& newKey);

// The key record of dataDir, if it has one. Throws DamagedKeyRecord when damaged.
std::optional<FolderKey> keyRecord(const QString& dataDir);
// The raw key of record for password, or nothing when it is the wrong one.
std::optional<QByteArray> keyFor(const FolderKey& record, const QString& password);

// Called before each step that changes a file; tests end the process there.
void setStepHook(std::function<void()> hook);

} // namespace FolderProtection

} // namespace store
