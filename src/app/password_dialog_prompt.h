// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "password_prompt.h"

#include <functional>

namespace app {

// Asks for the start-up password with TfrmPassword.
class PasswordDialogPrompt : public PasswordPrompt {
public:
    bool ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
             QWidget* parent) override;
    // Overrides PasswordPrompt's default, which would only forward to ask(), so this class gives
    // the backup question its own handling rather than reusing ask() through the base class.
    bool askForBackup(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                      QWidget* parent) override;

private:
    bool run(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox, QWidget* parent,
             bool forBackup);
};

} // namespace app
