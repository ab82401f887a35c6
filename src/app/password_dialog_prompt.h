#pragma once

#include "password_prompt.h"

#include <functional>

namespace store {
class Database;
}

// Asks for the start-up password with TfrmPassword. A clear-text password
// of an older data folder is stored hashed once it has been given.
class PasswordDialogPrompt : public PasswordPrompt {
public:
    explicit PasswordDialogPrompt(store::Database& db, std::function<void(int)> showHelp = {})
        : db_(db), showHelp_(std::move(showHelp)) {}

    bool ask(const QString& storedPassword, platform::MessageBox& messageBox, QWidget* parent) override;

private:
    store::Database& db_;
    std::function<void(int)> showHelp_;
};
