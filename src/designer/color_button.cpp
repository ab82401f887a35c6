// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/color_button.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace designer {

// setColor runs before any outside connection exists, so its colorChanged in the constructor
// reaches only connections this constructor made.
ColorButton::ColorButton(const QColor& color, QWidget* parent, bool allowAlpha)
    : QPushButton(parent), alpha_(allowAlpha)
{
    setColor(color);
    connect(this, &QPushButton::clicked, this, &ColorButton::choose);
}

void ColorButton::setColor(const QColor& color)
{
    current_ = color;
    // The swatch is 28 by 14 pixels. On see-through colours, grey 7-pixel squares alternate over
    // two rows to form a checker.
    QPixmap swatch(28, 14);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    if (color.alpha() < 255) {
        // A checker shows that the colour is see-through.
        p.fillRect(swatch.rect(), Qt::white);
        p.fillRect(0, 0, 7, 7, Qt::lightGray);
        p.fillRect(14, 0, 7, 7, Qt::lightGray);
        p.fillRect(7, 7, 7, 7, Qt::lightGray);
        p.fillRect(21, 7, 7, 7, Qt::lightGray);
    }
    // The colour is painted over the checker, so its alpha lets the checker show through.
    p.fillRect(swatch.rect(), color);
    p.setPen(Qt::darkGray);
    // The rectangle is shrunk by one pixel so the outline stays inside the pixmap.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    // A fully transparent colour is labelled "None" rather than by its name.
    setText(color.alpha() == 0 ? tr("None") : color.name().toUpper());
    // The signal is emitted even when the colour has not changed.
    emit colorChanged(color);
}

void ColorButton::choose()
{
    QColorDialog::ColorDialogOptions options;
    if (alpha_)
        options |= QColorDialog::ShowAlphaChannel;
    // The alpha channel can be picked only when the button was created with allowAlpha.
    const QColor chosen = QColorDialog::getColor(current_, this, tr("Color"), options);
    // A cancelled dialog returns an invalid colour, which leaves the current colour as it was.
    if (chosen.isValid())
        setColor(chosen);
}

} // namespace designer
