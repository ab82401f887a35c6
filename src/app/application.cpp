#include "application.h"

#include "platform/message_box.h"
#include "store/store_error.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const store::StoreError& e) {
        if (messageBox_)
            messageBox_->error(e.message());
    } catch (const std::exception& e) {
        if (messageBox_)
            messageBox_->error(QString::fromUtf8(e.what()));
    }
    return false;
}
