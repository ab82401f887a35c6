#include "password_dialog_prompt.h"

#include "password_dialog.h"

#include <QApplication>

bool PasswordDialogPrompt::ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                               QWidget* parent)
{
    TfrmPassword dialog(
        [&accepts](const QString& entered) {
            // Deriving the key takes a moment.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = accepts(entered);
            QApplication::restoreOverrideCursor();
            return ok;
        },
        messageBox, parent);
    return dialog.exec() == QDialog::Accepted;
}
