// SPDX-License-Identifier: GPL-3.0-or-later
#include "password_dialog_prompt.h"

#include "password_dialog.h"

#include <QApplication>

namespace app {

bool PasswordDialogPrompt::ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                               QWidget* parent)
{
    // The plain start-up wording, with Escape refusing the password.
    return run(accepts, messageBox, parent, false);
}

bool PasswordDialogPrompt::askForBackup(const std::function<bool(const QString&)>& accepts,
                                        platform::MessageBox& messageBox, QWidget* parent)
{
    // The same run with the dialog reworded for the backup's password.
    return run(accepts, messageBox, parent, true);
}

bool PasswordDialogPrompt::run(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                               QWidget* parent, bool forBackup)
{
    // The lambda captures accepts by reference; that is enough because the dialog, and so the
    // lambda, ends within this call.
    TfrmPassword dialog(
        [&accepts](const QString& entered) {
            // Deriving the key takes a moment.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = accepts(entered);
            QApplication::restoreOverrideCursor();
            return ok;
        },
        messageBox, parent);
    if (forBackup)
        dialog.askForBackup();
    // exec() blocks until OK passes the check (Accepted) or the user escapes or closes the dialog
    // (Rejected); only the first gives true.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace app
