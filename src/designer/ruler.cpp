// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ruler.h"

#include <QPainter>

#include <cmath>

namespace designer {

Ruler::Ruler(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ruler"));
    // The fixed 15-pixel height matches sizeHint(); only the width follows the layout.
    setFixedHeight(15);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Ruler::sizeHint() const
{
    return QSize(200, 15);
}

void Ruler::setScale(double origin, double ppi, report::MeasureUnit measureUnit)
{
    // The comparison is exact, so any changed value repaints and a call that changes nothing does
    // not.
    if (origin == originX_ && ppi == pixelsPerInch_ && measureUnit == unit_)
        return;
    originX_ = origin;
    pixelsPerInch_ = ppi;
    unit_ = measureUnit;
    update();
}

void Ruler::setMarker(double x)
{
    marker_ = x;
    update();
}

void Ruler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(245, 245, 240));
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, height() - 1, width(), height() - 1);

    // One major step per inch or per 10 mm, with minor ticks between, thinned out when they crowd.
    const bool mm = unit_ == report::MeasureUnit::Millimetres;
    // A major step is an inch, or a centimetre (10 mm) in millimetres: at 96 pixels per inch that
    // is 96 or about 37.8 pixels.
    const double majorPixels = mm ? pixelsPerInch_ / 2.54 : pixelsPerInch_;
    int minorPerMajor = mm ? 10 : 8;
    // Halves the minor ticks until they are at least 4 pixels apart: 37.8 / 10 = 3.78 gives 5
    // ticks of 7.56 pixels; 10 halves to 5, then 2, then 1.
    while (minorPerMajor > 1 && majorPixels / minorPerMajor < 4)
        minorPerMajor /= 2;
    int labelEvery = 1;
    // Doubles the spacing of labelled steps until labels are at least 28 pixels apart; at 24
    // pixels per inch, every second inch is labelled.
    while (majorPixels * labelEvery < 28)
        labelEvery *= 2;
    const double minorPixels = majorPixels / minorPerMajor;

    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    // Tick 0 sits at the paper's left edge; these are the first and last tick indices inside the
    // widget, and the loop skips ticks left of the paper.
    const int first = int(std::floor(-originX_ / minorPixels));
    const int last = int(std::ceil((width() - originX_) / minorPixels));
    for (int i = std::max(first, 0); i <= last; ++i) {
        const double x = originX_ + i * minorPixels;
        const bool major = i % minorPerMajor == 0;
        // A middle tick is only drawn when the minor count is even, for example the fourth of
        // eight.
        const bool half = !major && minorPerMajor % 2 == 0 && i % (minorPerMajor / 2) == 0;
        const int tick = major ? 7 : (half ? 5 : 3);
        p.setPen(QColor(90, 90, 90));
        p.drawLine(QPointF(x, height() - 1), QPointF(x, height() - 1 - tick));
        const int n = i / minorPerMajor;
        // Zero gets no label, and millimetre labels count whole centimetres, so n = 3 prints 30.
        if (major && n > 0 && n % labelEvery == 0)
            p.drawText(QRectF(x + 2, 0, 30, height() - 4), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(mm ? n * 10 : n));
    }
    if (marker_ >= 0) {
        p.setPen(QColor(0, 102, 204));
        p.drawLine(QPointF(marker_, 0), QPointF(marker_, height()));
    }
}

} // namespace designer
