// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passwords of protected data folders on the command line. They come from a
// file or from the environment, never from an argument, which every user of
// the machine can see.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {
class Database;
}

namespace cli {

class Options;

// The options that name a password file, for a command's list of known options.
QStringList passwordOptions();

// The password of --<fileOption> FILE (the file's text without its line end)
// or else of the environment variable envName; nothing when neither is
// given. Throws text::Error when the file cannot be read.
std::optional<QString> givenPassword(const Options& options, const QString& fileOption, const char* envName);

// Refuses a password typed as an argument (--password, --new-password).
void refusePasswordArguments(const QStringList& args);

// Opens the tables of folder with the key of its password (--password-file
// or QUILLMERE_PASSWORD), finishing an interrupted password change. Returns
// the key. Throws text::Error with a message when the folder needs a
// password that was not given or the password is wrong, and store::DamagedKeyRecord when the
// folder's key record is damaged.
QByteArray openDataFolder(store::Database& db, const QString& folder, const Options& options);

// The default table key: the program's table password setting.
QByteArray defaultTableKey();

} // namespace cli
