#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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
};

struct RestoreReport {
    QStringList skipped; // entries of the archive that are no table files, left out
    // A line for the final message; empty when nothing was left out.
    QString note() const;
};

// Puts the table files of the archive at zipPath into dataDir. Only the seven table files of a
// backup are taken (names matched exactly); every other entry is skipped. The table files are
// extracted into a staging folder within the limits, each checked against the tables this
// program makes (an older release's tables are upgraded), and swapped in by
// store::RestoreJournal, which survives a crash at any point. Any refusal leaves dataDir as it
// was. Files the archive does not hold stay as they are.
RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const QString& key,
                                const RestoreLimits& limits = {});
// The same with the tables' key in its raw form (store/table_key.h). The backup of a folder with a
// start-up password holds its key record ("folder.key"); a backup whose record differs from the
// folder's (another password, or a password on one side only) is refused.
RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const QByteArray& rawKey,
                                const RestoreLimits& limits = {});

} // namespace platform
