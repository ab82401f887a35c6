// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "about_dialog.h"
#include "backup_restore.h"
#include "password_prompt.h"
#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "platform/wait_cursor.h"
#include "register/register_dialog.h"
#include "settings_dialog.h"
#include "store/folders.h"
#include "store/store_error.h"
#include "text/error.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace app {

using platform::PageId;

// The File and Help commands that open dialogs of their own.

using platform::WaitCursor;

void TfrmMain::reopenAfterArchiveWork(QString failure, QString detail, std::optional<PageId> next)
{
    // Whatever happened to the archive, the database is opened again.
    try {
        session_.reopen();
    } catch (const std::exception& e) {
        text::addError(failure, detail, e);
        setLocked(true, text::errorMessage(e));
    }
    if (!failure.isEmpty())
        messageBox_->errorWithDetail(failure, detail);
    showPageById(next.value_or(PageId::BlankorData));
    // A page that cannot open now (the preview of a template that went) leaves the first page.
    if (!page_ && !locked_)
        ShowBlankorData();
}

void TfrmMain::miRegisterExecute()
{
    if (locked_ || !session_.isOpen())
        return;
    checkregister::RegisterDialog dialog(session_.database(), *messageBox_, this);
    dialog.exec();
}

void TfrmMain::miBackupExecute()
{
    if (locked_)
        return;
    if (!messageBox_->confirm(QStringLiteral("Proceed with database backup?")))
        return;
    // A backup changes nothing: the user comes back to the page it was started from.
    const std::optional<PageId> from = page_ ? pageId_ : std::nullopt;
    if (!closePage())
        return;
    session_.close();
    if (!backupFileDialogs_)
        backupFileDialogs_ = BackupFileDialogs::standard();

    QString failure;
    QString detail;
    try {
        const QString folder = backupFolder();
        const QString proposed = folder + proposedBackupFileName(folder, QDate::currentDate());
        const QString chosen = backupFileDialogs_->saveFileName(this, folder, proposed);
        if (!chosen.isEmpty()) {
            bool written = false;
            try {
                WaitCursor wait;
                session_.backup(chosen);
                written = true;
            } catch (const std::exception& e) {
                text::addError(failure, detail, e);
            }
            rememberBackupFolder(chosen);
            if (written)
                messageBox_->information(QStringLiteral("Finished backing up ") + QDir::toNativeSeparators(chosen));
        }
    } catch (const std::exception& e) {
        text::addError(failure, detail, e);
    }

    reopenAfterArchiveWork(failure, detail, from);
}

void TfrmMain::miRestoreExecute()
{
    // A locked window offers a restore only when nothing else can make the folder usable again.
    const bool wasLocked = locked_;
    if (locked_ && !restoreOffered_)
        return;
    // Say what is lost before it is: the question defaults to No.
    if (!messageBox_->confirm(QStringLiteral("Are you sure you want to restore the database from a backup?\n\n"
                                             "Restore replaces all check records, templates and settings in %1 "
                                             "with those in the backup.")
                                  .arg(QDir::toNativeSeparators(store::DataDir()))))
        return;
    if (!wasLocked && !closePage())
        return;
    if (!backupFileDialogs_)
        backupFileDialogs_ = BackupFileDialogs::standard();

    const QString chosen = backupFileDialogs_->openFileName(this, backupFolder());
    if (chosen.isEmpty()) {
        if (!wasLocked)
            ShowBlankorData();
        return;
    }

    QString failure;
    QString detail;
    QString note;
    {
        WaitCursor wait;
        try {
            // The restored tables come under the backup's key, which the session takes over.
            note = session_.restore(chosen).note();
            rememberBackupFolder(chosen);
        } catch (const std::exception& e) {
            text::addError(failure, detail, e);
        }
    }
    setWindowTitle(QStringLiteral("Quillmere"));
    // Only a restore that happened is reported as finished.
    if (failure.isEmpty())
        messageBox_->information(QStringLiteral("Finished restoring to ") + QDir::toNativeSeparators(store::DataDir())
                                 + (note.isEmpty() ? QString() : QStringLiteral("\n") + note));
    if (wasLocked) {
        // The folder as it was stays locked; the restored one opens as at a start, under its key.
        if (!failure.isEmpty())
            messageBox_->errorWithDetail(failure, detail);
        else if (openFolder(session_.key()) == OpenResult::Opened)
            ShowBlankorData();
        return;
    }
    reopenAfterArchiveWork(failure, detail);
}

void TfrmMain::actSettingsExecute()
{
    if (locked_)
        return;
    try {
        const bool passwordSet = session_.hasPassword();
        TfrmSettings dialog(
            passwordSet, [this](const QString& password) { return changeStartupPassword(password); }, *messageBox_, this);
        dialog.exec();
    } catch (const std::exception& e) {
        platform::showError(*messageBox_, e);
    }
}

void TfrmMain::miAboutExecute()
{
    TfrmAbout dialog(store::DataDir(), this);
    dialog.setUrlOpener(openUrl_);
    dialog.exec();
}

} // namespace app
