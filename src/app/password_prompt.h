// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {
class MessageBox;
}

namespace app {

// Asks for the start-up password. accepts() tells whether a typed text is
// the password (it may take a moment: the folder's key is derived from it);
// ask() returns true only once a text was accepted, false when the user gave
// up.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    virtual bool ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                     QWidget* parent) = 0;
    // Asks, the same way, for the password of a backup that is being restored.
    virtual bool askForBackup(const std::function<bool(const QString&)>& accepts, platform::MessageBox& messageBox,
                              QWidget* parent)
    {
        return ask(accepts, messageBox, parent);
    }
};

} // namespace app
