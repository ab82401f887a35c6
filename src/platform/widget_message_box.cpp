#include "platform/widget_message_box.h"

#include <QMessageBox>

namespace platform {

MessageBox::Button WidgetMessageBox::show(const QString& text, Kind kind, Buttons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Warning: icon = QMessageBox::Warning; break;
    case Kind::Error: icon = QMessageBox::Critical; break;
    case Kind::Information: icon = QMessageBox::Information; break;
    case Kind::Confirmation: icon = QMessageBox::Question; break;
    }
    const QMessageBox::StandardButtons set =
        buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(icon, title(kind), text, set, parent_);
    if (buttons == Buttons::YesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int pressed = box.exec();
    if (buttons == Buttons::Ok)
        return Button::Ok;
    return pressed == QMessageBox::Yes ? Button::Yes : Button::No;
}

} // namespace platform
