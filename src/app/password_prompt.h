#pragma once

#include <QString>

class QWidget;

namespace platform {
class MessageBox;
}

// Asks for the start-up password. The main window calls it when a password
// is stored in `setting`; it passes the stored value as it is (the prompt
// knows how passwords are stored) and goes on only when ask() returns true.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    virtual bool ask(const QString& storedPassword, platform::MessageBox& messageBox, QWidget* parent) = 0;
};
