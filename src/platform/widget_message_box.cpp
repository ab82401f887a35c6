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
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(icon, title(kind), text, set, parent_);
    if (buttons == Buttons::YesNo) {
        // Enter on a question that may destroy something must not do it.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else if (buttons == Buttons::YesNoCancel) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    const int pressed = box.exec();
    switch (buttons) {
    case Buttons::Ok: return Button::Ok;
    case Buttons::YesNo: return pressed == QMessageBox::Yes ? Button::Yes : Button::No;
    case Buttons::YesNoCancel:
        if (pressed == QMessageBox::Yes)
            return Button::Yes;
        return pressed == QMessageBox::No ? Button::No : Button::Cancel;
    }
    return Button::Cancel;
}

void WidgetMessageBox::errorWithDetail(const QString& text, const QString& detail)
{
    if (detail.isEmpty()) {
        error(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title(Kind::Error), text, QMessageBox::Ok, parent_);
    box.setDetailedText(detail);
    box.exec();
}

} // namespace platform
