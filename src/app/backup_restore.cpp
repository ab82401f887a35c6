// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup_restore.h"

#include "platform/settings.h"
#include "store/file_steps.h"
#include "store/folders.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace app {

// The loop counts n up from 1 and stops at the first free name. For example, if today's _1 and _2
// files already exist in folder, the answer ends in _2 + 1, that is _3. A path that exists or is a
// link counts as taken.
QString proposedBackupFileName(const QString& folder, const QDate& today)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        // The chained arg calls fill %1 with the date stamp and %2 with n, in that order.
        const QString name = QStringLiteral("quillmerebackup%1_%2.zip").arg(today.toString(QStringLiteral("MMddyyyy"))).arg(n);
        if (!store::FileSteps::existsOrLink(dir.filePath(name)))
            return name;
    }
}

QString backupFolder()
{
    // Backups belong with the user's files, not in the program's folder.
    return platform::Settings::startFolder(QStringLiteral("Settings"), QStringLiteral("Backup"));
}

// The folder of the file is stored, not the file itself, with a trailing separator, the same form
// that backupFolder returns.
void rememberBackupFolder(const QString& file)
{
    platform::Settings::setValue(QStringLiteral("Settings"), QStringLiteral("Backup"),
                                 store::withTrailingSeparator(QFileInfo(file).absolutePath()));
}

namespace {

class StandardBackupFileDialogs : public BackupFileDialogs {
public:
    // A dialog object is built so that selectFile can preselect the proposed name inside folder.
    // An accepted dialog with no selected file is answered like a cancel, with an empty string.
    QString saveFileName(QWidget* parent, const QString& folder, const QString& proposedPath) override
    {
        QFileDialog dialog(parent, QStringLiteral("Backup Database"), folder, QStringLiteral("Zip Files (*.zip)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(proposedPath);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }

    QString openFileName(QWidget* parent, const QString& folder) override
    {
        // Zip files are the first filter, so they are shown by default; all files can still be
        // picked.
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Restore Database"), folder,
                                            QStringLiteral("Zip files (*.zip);;All files (*)"));
    }
};

} // namespace

// Each call makes a new, separate dialogs object.
std::shared_ptr<BackupFileDialogs> BackupFileDialogs::standard()
{
    return std::make_shared<StandardBackupFileDialogs>();
}

} // namespace app
