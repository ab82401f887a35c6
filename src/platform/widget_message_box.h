#pragma once

#include "platform/message_box.h"

#include <QPointer>
#include <QWidget>

namespace platform {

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
