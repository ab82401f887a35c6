#pragma once

#include "password_prompt.h"

#include <functional>

// Asks for the start-up password with TfrmPassword.
class PasswordDialogPrompt : public PasswordPrompt {
public:
    explicit PasswordDialogPrompt(std::function<void(int)> showHelp = {}) : showHelp_(std::move(showHelp)) {}

    bool ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
             QWidget* parent) override;
    bool askForBackup(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                      QWidget* parent) override;

private:
    bool run(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox, QWidget* parent,
             bool forBackup);

    std::function<void(int)> showHelp_;
};
