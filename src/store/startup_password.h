// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

class Database;

// The start-up password of a data folder. It is kept as a salted hash
// (store/password_hash.h) in setting.SettingPasswordHash; SettingPassword
// stays empty. A clear-text SettingPassword, as older releases wrote it, is
// still honoured and is replaced by its hash the first time it is given.
namespace StartupPassword {
// What the user may type is cut to this many characters when stored.
inline constexpr int kMaxLength = 25;

// The stored password text: older clear text when there is some, else
// the hash; empty when no password is set. Throws StoreError.
QString stored(Database& db);
inline bool isSet(Database& db) { return !stored(db).isEmpty(); }

// True when entered is the password that stored() returned (exact:
// letter case and blanks count).
bool matches(const QString& stored, const QString& entered);

// Stores password (cut to kMaxLength) as a hash and empties the clear
// text; an empty password turns the start-up question off. A table
// without a row gets one. Throws StoreError.
void set(Database& db, const QString& password);

QString cut(const QString& password);

} // namespace StartupPassword

} // namespace store
