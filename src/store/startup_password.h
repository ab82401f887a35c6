#pragma once

#include <QString>

namespace store {

class Database;

// The start-up password of a data folder. It is kept as a salted hash
// (store/password_hash.h) in setting.SettingPasswordHash; SettingPassword
// stays empty. A clear-text SettingPassword, as older releases wrote it, is
// still honoured and is replaced by its hash the first time it is given.
class StartupPassword {
public:
    // What the user may type is cut to this many characters when stored.
    static constexpr int kMaxLength = 25;

    // The stored password text: older clear text when there is some, else
    // the hash; empty when no password is set. Throws StoreError.
    static QString stored(Database& db);
    static bool isSet(Database& db) { return !stored(db).isEmpty(); }

    // True when entered is the password that stored() returned (exact:
    // letter case and blanks count).
    static bool matches(const QString& stored, const QString& entered);

    // Stores password (cut to kMaxLength) as a hash and empties the clear
    // text; an empty password turns the start-up question off. A table
    // without a row gets one. Throws StoreError.
    static void set(Database& db, const QString& password);

    static QString cut(const QString& password);
};

} // namespace store
