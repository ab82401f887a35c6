// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_backup.h"
#include "store/database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

// The questions a session puts to the user. Each may be left empty: the session then takes the
// answer that changes nothing.
struct SessionQuestions {
    using Accepts = std::function<bool(const QString&)>;
    // The start-up password of a protected folder. accepts() tells whether a typed text opens it
    // (it may take a moment: the key is derived from it); returns false when the user gave up.
    std::function<bool(const Accepts& accepts)> password;
    // The same for the password of a backup that is being restored.
    std::function<bool(const Accepts& accepts)> backupPassword;
    // Whether the table files `missing` may be created from the seed; `partial` when the folder
    // holds other tables. Empty: never.
    std::function<bool(const QStringList& missing, bool partial)> createTables;
    // Something the user is told: an interrupted restore that was finished or undone.
    std::function<void(const QString& message)> tell;
};

// One data folder, opened and changed the way the program does it, for the window and for every
// command of the command line alike.
//
// open() runs the start-up steps in this order, before anything of the tables is read: it
// finishes or undoes a restore that a crash interrupted, moves in the rest of an interrupted seed
// copy and fills missing tables from the seed (when allowed), finishes an interrupted re-keying
// while it unlocks the folder (with its password when it has one), keys the tables from the
// start-up password that an older release kept in `setting`, upgrades the tables of an older
// release and makes sure of the `setting` and `config` rows. backup(), restore() and
// setPassword() change the folder on closed tables and leave them under the right key.
// While a session is open it holds a shared lock on the folder, so that no other program of ours
// restores the folder or changes its password underneath it; restore(), setPassword() and
// repair() need the folder to themselves and are refused, changing nothing, while another program
// has it open. The locks go with the process, so a killed program leaves none behind.
class DataFolderSession {
public:
    enum class Opened {
        Yes,
        NoTables,   // the folder holds no tables and none were to be created
        NoPassword, // the folder needs a password that was not given
    };

    // tempDir: where the engine puts its temporary files; empty for its own default.
    explicit DataFolderSession(QString dataDir, SessionQuestions questions = {}, QString tempDir = {});
    ~DataFolderSession();
    DataFolderSession(const DataFolderSession&) = delete;
    DataFolderSession& operator=(const DataFolderSession&) = delete;

    const QString& dataDir() const { return dataDir_; }

    // The start-up steps (see above). knownKey, when given, stands in for the password: the key a
    // restore just brought the tables under. Throws store::DamagedKeyRecord when the folder's key
    // record is damaged (see repairable()), and text::Error when a step fails; the tables are
    // closed then.
    Opened open(const std::optional<QByteArray>& knownKey = std::nullopt);

    // The first steps of open() alone: an interrupted restore, then an interrupted re-keying,
    // which unlocking the folder finishes. What a command needs that changes the folder as a
    // whole (a restore). Throws as open() does.
    Opened unlock(const std::optional<QByteArray>& knownKey = std::nullopt);

    bool isOpen() const { return db_.isOpen(); }
    store::Database& database() { return db_; }
    // The key the tables are under (SQLCipher's raw form); empty before the folder was unlocked.
    const QByteArray& key() const { return key_; }
    // The template chosen in the `config` row when the folder was opened.
    const QString& configTemplateId() const { return configTemplateId_; }

    // Closes the tables and lets the folder go; reopen() opens them again with the key they are under.
    void close();
    void reopen();

    // The key of tables without a password: the table password setting.
    QByteArray defaultKey() const;
    // True when the folder has a start-up password (a key record, or one of an older release).
    bool hasPassword();

    // For a damaged key record: true when every table is still under the default key (setting a
    // password never got as far as the tables), so that repair() can put the folder right.
    bool repairable() const;
    // Removes the damaged records of such a folder, which then has no password. Throws
    // text::Error, leaving the folder as it was, when a table is not under the default key.
    void repair();

    // Writes the tables into a new archive at zipPath. The tables are closed for it and stay
    // closed: reopen() them. Throws text::Error.
    void backup(const QString& zipPath);
    // Puts the tables of the archive at zipPath into the folder (platform/folder_backup.h) and
    // takes over the key they come under; a backup under another password is restored only with
    // its own password, which the backup password question gives. The tables are closed for it
    // and stay closed: reopen() them, or open() a folder that was not usable before. Works on a
    // folder whose key record is damaged. Throws text::Error, leaving the folder as it was.
    RestoreReport restore(const QString& zipPath, const RestoreLimits& limits = {});
    // Sets, changes or clears (empty) the start-up password, re-keying every table, and opens
    // the tables again. Throws text::Error with every failure; isOpen() then tells whether the
    // tables could be opened again.
    void setPassword(const QString& newPassword);
    // Asks for the folder's current password through the password question, until it is given
    // or the user gives up: true when it opens the folder, or when the folder has no password.
    // Changing or removing a password needs it, so that whoever finds the window open cannot.
    bool confirmCurrentPassword();

private:
    bool createMissingTables(Opened& result);
    bool unlockWithPassword();
    bool askOlderStartupPassword();
    void openTables();
    // The folder lock: shared while the session is open, exclusive for the steps that replace or
    // re-key the tables. Throws text::Error when another program holds it the other way.
    void holdShared();
    void holdExclusive(const QString& what);
    void releaseExclusive() noexcept;

    QString dataDir_;
    int lockFd_ = -1;
    SessionQuestions questions_;
    QString tempDir_;
    store::Database db_;
    QByteArray key_;
    QString configTemplateId_;
};

} // namespace platform
