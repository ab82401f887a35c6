#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// Backup and restore of a data folder as one zip archive. The functions
// work on closed tables and throw std::exception with a message for the
// user; the menu commands of the main window wrap them in their dialogs.

// The table files a backup holds, by their bare names.
QStringList backupTableFiles();

// Writes the table files of dataDir into a new archive at zipPath. The
// archive is written beside zipPath and put in its place only when complete,
// so a failure leaves an existing file of that name as it was.
void backupDataFolder(const QString& dataDir, const QString& zipPath);

// Puts the files of the archive at zipPath into dataDir. The whole archive is
// checked first: every entry must be a plain file with a bare name, and
// every table file must open with key and hold its table. Only then are the
// files of dataDir replaced, each by a rename; when any step fails, dataDir
// is left as it was. Files the archive does not hold stay as they are.
void restoreDataFolder(const QString& zipPath, const QString& dataDir, const QString& key);

// "quillmerebackup" + mmddyyyy + "_" + n + ".zip" with the first n from 1 up
// for which folder holds no such file.
QString proposedBackupFileName(const QString& folder, const QDate& today);

// The remembered backup folder ("Settings"/"Backup") when it still exists,
// else appDir; always with a trailing separator.
QString backupFolder(const QString& appDir);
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
