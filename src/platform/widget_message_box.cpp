// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widget_message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace platform {

int MessageBoxTitleWidth(const QString& title, const QFont& font)
{
    // Title bars set their text larger and bolder than the dialog's, beside an icon and up to three
    // buttons; a box for "Done." must still show its whole title.
    QFont titleFont = font;
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    return QFontMetrics(titleFont).horizontalAdvance(title) + 4 * QFontMetrics(titleFont).height() + 96;
}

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
    // QMessageBox sizes itself by its text alone; a spacer across the last row keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxTitleWidth(box.windowTitle(), box.font()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
