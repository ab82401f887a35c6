// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace platform {
class MessageBox;
}

namespace app {

// The application object. An error that no command caught ends that command
// and is shown in the error message box.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    void setMessageBox(platform::MessageBox* messageBox) { messageBox_ = messageBox; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    platform::MessageBox* messageBox_ = nullptr;
};

} // namespace app
