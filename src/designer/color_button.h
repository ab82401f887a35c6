// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button that shows a colour and lets the user pick another one.

#include <QColor>
#include <QPushButton>

namespace designer {

class ColorButton : public QPushButton {
    Q_OBJECT

public:
    explicit ColorButton(const QColor& color, QWidget* parent = nullptr, bool allowAlpha = false);

    QColor color() const { return current_; }
    void setColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

private:
    void choose();

    QColor current_;
    bool alpha_;
};

} // namespace designer
