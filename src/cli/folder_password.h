// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passwords of protected data folders on the command line. They come from a
// file or from the environment, never from an argument, which every user of
// the machine can see.

#include "platform/data_folder_session.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTextStream;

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

// What of the start-up steps a command needs.
enum class OpenSteps {
    All,           // every step of the program's start; missing tables are an error
    CreateTables,  // the same, filling missing tables from the seed (unless questions answer otherwise)
    ForRestore,    // an interrupted restore or re-keying finished and the folder unlocked; a
                   // damaged key record leaves the key unknown, as a restore is the way back
};

// Opens folder through a data folder session, as the program does at its start, with the
// password of --password-file or QUILLMERE_PASSWORD. What the session tells (an interrupted
// restore finished) goes to err after the command's name. questions may add the backup
// password question. Throws text::Error with a message when the folder needs a password that
// was not given, the password is wrong, or the folder lacks tables, and store::DamagedKeyRecord
// when the folder's key record is damaged.
std::unique_ptr<platform::DataFolderSession> openDataFolder(const QString& folder, const Options& options,
                                                            const QString& command, QTextStream& err,
                                                            OpenSteps steps = OpenSteps::All,
                                                            platform::SessionQuestions questions = {});

// openDataFolder() on the folder of --data-folder, which must exist (text::Error otherwise).
std::unique_ptr<platform::DataFolderSession> openExistingDataFolder(const Options& options, const QString& command,
                                                                    QTextStream& err);

} // namespace cli
