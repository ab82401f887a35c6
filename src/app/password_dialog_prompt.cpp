#include "password_dialog_prompt.h"

#include "password_dialog.h"
#include "store/password_hash.h"
#include "store/startup_password.h"
#include "store/store_error.h"

bool PasswordDialogPrompt::ask(const QString& storedPassword, platform::MessageBox& messageBox, QWidget* parent)
{
    QString given;
    TfrmPassword dialog(
        [&](const QString& entered) {
            if (!store::StartupPassword::matches(storedPassword, entered))
                return false;
            given = entered;
            return true;
        },
        messageBox, parent);
    if (showHelp_)
        QObject::connect(&dialog, &TfrmPassword::helpRequested, &dialog, showHelp_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!store::PasswordHash::isHash(storedPassword)) {
        try {
            store::StartupPassword::set(db_, given);
        } catch (const std::exception&) {
            // The password was right; a table that cannot be written now is
            // converted at the next start.
        }
    }
    return true;
}
