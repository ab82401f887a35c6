// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "platform/error_box.h"
#include "platform/message_box.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Every event passes through here: an exception thrown from any handler ends that handler's work
// and is shown in the message box, when one is set, and the event then counts as not handled.
bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (messageBox_)
            platform::showError(*messageBox_, e);
    }
    return false;
}

} // namespace app
