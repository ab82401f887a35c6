// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace platform {

// Backup and restore of a data folder as one zip archive, without windows: the menu commands of
// the main window and the command line share these. The functions work on closed tables and
// throw text::Error with a message for the user.

// The table files a backup holds, by their bare names.
QStringList backupTableFiles();

// Writes the table files of dataDir into a new archive at zipPath. The archive is written beside
// zipPath and put in its place only when complete, so a failure leaves an existing file of that
// name as it was. A target that is a table file of a data folder, or not a regular file, is
// refused. The tables are first settled with key, so that no crash's journal is left out.
void backupDataFolder(const QString& dataDir, const QString& zipPath, const QString& key);

struct RestoreLimits {
    // The most that the table files of an archive may hold together, uncompressed.
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    // Encrypted tables hardly compress: a table that unpacks to more than this many times its
    // packed size (beyond a first allowance) is no table of a backup but a zip bomb.
    qint64 maxRatio = 100;
    qint64 ratioAllowance = qint64(16) * 1024 * 1024;
};

// The keys of a restore. A backup of a folder with a start-up password holds its key record
// ("folder.key"); its tables are under the key of that backup's password.
struct RestoreKeys {
    // The key the folder's tables are under now (SQLCipher's raw form, store/table_key.h); empty
    // when it is not known because the folder's key record is damaged.
    QByteArray current;
    // The key of tables without a password: the table password setting.
    QByteArray defaultKey;
    // Asks for the password of a backup whose key record is not the folder's. It gets a function
    // that tells whether a text is that password and returns false when none was given; without
    // it such a backup is refused.
    std::function<bool(const std::function<bool(const QString&)>& accepts)> askBackupPassword;
    // A seed folder whose default templates table (under seedPassword) stands in for the
    // folder's own when that cannot be re-keyed to the backup's key.
    QString seedDir;
    QString seedPassword;
};

struct RestoreReport {
    QStringList skipped; // entries of the archive that are no table files, left out
    QByteArray key;      // the key of the folder's tables after the restore
    enum class Password {
        Unchanged,     // the backup's tables are under the folder's key
        FromBackup,    // the folder now has the backup's password
        None,          // the backup had no password, so the folder has none now
    } password = Password::Unchanged;
    // Lines for the final message; empty when nothing was left out and the password is as it was.
    QString note() const;
};

// Puts the table files of the archive at zipPath into dataDir. Only the eight table files of a
// backup and its key record are taken (names matched exactly); every other entry is skipped. A
// backup made under another password (or with a password on one side only) is restored only with
// its own password, tried before anything is written, and the folder then has the backup's
// password, or none when the backup had none. The table files are extracted into a staging folder
// within the limits, each checked against the tables this program makes (an older release's
// tables are upgraded), and swapped in with the key record by store::RestoreJournal, which
// survives a crash at any point. Any refusal leaves dataDir as it was. Files the archive does not
// hold stay as they are, but for a table newer than the backup (the register), which comes in empty; under another key it must hold every table, and the folder's default
// templates table is re-keyed with them. A folder with an interrupted restore is refused: the
// data folder session finishes that first.
RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const RestoreKeys& keys,
                                const RestoreLimits& limits = {});
// The same for folders without a password whose tables are under key.
RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const QString& key,
                                const RestoreLimits& limits = {});

} // namespace platform
