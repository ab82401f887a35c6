// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace platform {

// The width a window needs for `title` on its title bar, with the bar's icon and buttons.
int MessageBoxTitleWidth(const QString& title, const QFont& font);

// Messages in a modal QMessageBox over the given window.
class WidgetMessageBox : public MessageBox {
public:
    explicit WidgetMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    Button show(const QString& text, Kind kind, Buttons buttons) override;
    void errorWithDetail(const QString& text, const QString& detail) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace platform
