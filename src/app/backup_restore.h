// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_backup.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace app {

// Backup and restore of a data folder as one zip archive: what the menu
// commands of the main window need besides the work on the folder itself.

// The work on the data folder itself (platform/folder_backup.h), shared with the command line.
using platform::backupDataFolder;
using platform::backupTableFiles;
using platform::restoreDataFolder;

// "quillmerebackup" + mmddyyyy + "_" + n + ".zip" with the first n from 1 up
// for which folder holds no such file.
QString proposedBackupFileName(const QString& folder, const QDate& today);

// The remembered backup folder ("Settings"/"Backup") when it still exists,
// else the user's documents folder; always with a trailing separator.
QString backupFolder();
// Remembers the folder of file for the next backup or restore.
void rememberBackupFolder(const QString& file);

// The file dialogs of the two commands; tests answer them in place of the
// user.
class BackupFileDialogs {
public:
    virtual ~BackupFileDialogs() = default;
    // The chosen file, or empty when cancelled. Asks before overwriting.
    virtual QString saveFileName(QWidget* parent, const QString& folder, const QString& proposedPath) = 0;
    // The chosen file, or empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& folder) = 0;

    // Dialogs shown to the user.
    static std::shared_ptr<BackupFileDialogs> standard();
};

} // namespace app
