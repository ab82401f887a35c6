// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace templates {

namespace {

// The colours all glyphs share: kInk for outlines and text, kAccent for fills and highlights,
// kPaper for sheets and the "?" and kGreen for the picture's hills.
const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kAccent(0x2a, 0x6f, 0xb5);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kGreen(0x3b, 0x8e, 0x4f);

// A block arrow in the 24-unit square: a shaft 6 units high (y 9 to 15) from x 4 to 12, then a
// head from x 12 to 20 whose point lies on the middle line y 12. The left arrow is the same shape
// with each x replaced by 24 - x.
void arrow(QPainter& p, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(4, 9); path.lineTo(12, 9); path.lineTo(12, 4); path.lineTo(20, 12);
        path.lineTo(12, 20); path.lineTo(12, 15); path.lineTo(4, 15);
    } else {
        path.moveTo(20, 9); path.lineTo(12, 9); path.lineTo(12, 4); path.lineTo(4, 12);
        path.lineTo(12, 20); path.lineTo(12, 15); path.lineTo(20, 15);
    }
    path.closeSubpath();
    // The outline is a darker shade of the fill; QColor::darker(130) divides the colour's value by
    // 1.3.
    p.setPen(QPen(kAccent.darker(130), 1));
    p.setBrush(kAccent);
    p.drawPath(path);
}

// A lens 13 units wide centred on (9.5, 9.5), with a round-capped handle from (15, 15) to (21,
// 21). The minus bar crosses the lens centre, and plus adds an upright bar through the same point.
void magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (plus)
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
}

// A white rectangle with a thin ink outline, the piece of paper used by the picture, page, copy
// and paste glyphs.
void sheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Paints one glyph in a 24 by 24 logical square; icon() scales it to the pixmap. The font is a
// copy of the painter's, and a case that draws text changes that copy before setting it.
void draw(QPainter& p, ToolIcons::Glyph glyph)
{
    using G = ToolIcons::Glyph;
    QFont font = p.font();
    switch (glyph) {
    case G::Back: arrow(p, false); break;
    case G::Next: arrow(p, true); break;
    // A filled accent circle with a bold "?" centred in it.
    case G::Help:
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        font.setBold(true);
        font.setPixelSize(15);
        p.setFont(font);
        p.setPen(kPaper);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        break;
    // An arrow-shaped mouse pointer with its tip at (6, 3).
    case G::Select: {
        QPainterPath path;
        path.moveTo(6, 3); path.lineTo(6, 19); path.lineTo(10, 15); path.lineTo(13, 21);
        path.lineTo(15.5, 20); path.lineTo(12.5, 14); path.lineTo(18, 14);
        path.closeSubpath();
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawPath(path);
        break;
    }
    // A bold letter A over an accent underline at y 21.5.
    case G::Label:
        font.setBold(true);
        font.setPixelSize(18);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QPen(kAccent, 2));
        p.drawLine(QPointF(4, 21.5), QPointF(20, 21.5));
        break;
    // A pale rounded box with an italic bold "fx" centred inside.
    case G::Expression:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(0xfd, 0xf6, 0xd8));
        p.drawRoundedRect(QRectF(1.5, 4.5, 21, 15), 2, 2);
        font.setItalic(true);
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(kAccent.darker(120));
        p.drawText(QRectF(1.5, 4.5, 21, 15), Qt::AlignCenter, QStringLiteral("fx"));
        break;
    // A square with a circle overlapping it; the circle is drawn second, so it lies on top.
    case G::Shape:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(0xd6, 0xe6, 0xf5));
        p.drawRect(QRectF(3, 7, 12, 12));
        p.setBrush(QColor(0xf5, 0xdc, 0xc6));
        p.drawEllipse(QRectF(10, 3, 11, 11));
        break;
    // A picture frame holding a sun and hills; the hills' outline closes along y 19, just inside
    // the frame's lower edge at 19.5.
    case G::Image: {
        sheet(p, QRectF(2.5, 4.5, 19, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf2, 0xb5, 0x2e));
        p.drawEllipse(QRectF(14, 7, 4, 4));
        QPainterPath hills;
        hills.moveTo(3, 19); hills.lineTo(9, 11); hills.lineTo(13, 16); hills.lineTo(15.5, 13.5);
        hills.lineTo(21, 19);
        hills.closeSubpath();
        p.setBrush(kGreen);
        p.drawPath(hills);
        break;
    }
    case G::ZoomIn: magnifier(p, true); break;
    case G::ZoomOut: magnifier(p, false); break;
    // A page with a dashed accent margin and three ink lines of text inside it.
    case G::Options:
        sheet(p, QRectF(4.5, 2.5, 15, 19));
        p.setPen(QPen(kAccent, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 5, 10, 14));
        p.setPen(QPen(kInk, 1));
        for (double y : {8.0, 11.0, 14.0})
            p.drawLine(QPointF(9, y), QPointF(15, y));
        break;
    // Three stacked discs drawn from the lowest (y 15) up to y 5, so each upper disc covers the
    // one below. For each disc, a pen-less rectangle hides the body's lower edge and the upper arc
    // of its bottom ellipse, leaving the lower arc as the rim. Then the two sides are drawn and
    // the top ellipse closes it.
    case G::Database:
        p.setPen(QPen(kInk, 1.2));
        for (double y : {15.0, 10.0, 5.0}) {
            p.setBrush(QColor(0xd6, 0xe6, 0xf5));
            p.drawRect(QRectF(5, y, 14, 5));
            p.drawEllipse(QRectF(5, y + 2.5, 14, 5));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(5.6, y + 1, 12.8, 5));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(5, y + 1), QPointF(5, y + 5));
            p.drawLine(QPointF(19, y + 1), QPointF(19, y + 5));
            p.drawEllipse(QRectF(5, y - 1.5, 14, 5));
        }
        break;
    // Two crossing blades, with accent rings as handles at the lower ends.
    case G::Cut:
        p.setPen(QPen(kInk, 1.6));
        p.drawLine(QPointF(7, 3), QPointF(15, 15));
        p.drawLine(QPointF(17, 3), QPointF(9, 15));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kAccent, 2));
        p.drawEllipse(QRectF(3.5, 14.5, 6, 6));
        p.drawEllipse(QRectF(14.5, 14.5, 6, 6));
        break;
    // Two sheets, the second lying down and to the right over the first, with accent lines on the
    // front one.
    case G::Copy:
        sheet(p, QRectF(3.5, 3.5, 11, 14));
        sheet(p, QRectF(9.5, 7.5, 11, 14));
        p.setPen(QPen(kAccent, 1));
        for (double y : {11.0, 14.0, 17.0})
            p.drawLine(QPointF(12, y), QPointF(18, y));
        break;
    // A clipboard board with a grey clip at the top and a sheet laid over its lower right.
    case G::Paste:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xc8, 0x9b, 0x6a));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
        p.setBrush(QColor(0x9a, 0xa4, 0xb0));
        p.drawRect(QRectF(7.5, 2.5, 6, 4));
        sheet(p, QRectF(11.5, 9.5, 9, 12));
        break;
    // An accent disk with a white shutter at the top and a white label at the bottom.
    case G::Save:
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7.5, 3.5, 9, 6));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
        break;
    // Undo and Redo share one drawing. For Redo, translate(24, 0) followed by scale(-1, 1) maps
    // each x to 24 - x, so the head's tip at x 2 lands at x 22. save() and restore() keep the
    // mirroring from outlasting this case.
    case G::Undo:
    case G::Redo: {
        const bool redo = glyph == G::Redo;
        p.save();
        if (redo) {
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath bend;
        // The stroke runs right from the arrowhead, turns down and back in a curve, and ends at
        // (9, 20) below its start.
        bend.moveTo(7, 9);
        bend.lineTo(14, 9);
        bend.cubicTo(22, 9, 22, 20, 14, 20);
        bend.lineTo(9, 20);
        p.drawPath(bend);
        p.setPen(QPen(kAccent.darker(130), 1));
        p.setBrush(kAccent);
        QPainterPath head;
        head.moveTo(2, 9);
        head.lineTo(9, 3.5);
        head.lineTo(9, 14.5);
        head.closeSubpath();
        p.drawPath(head);
        p.restore();
        break;
    }
    }
}

} // namespace

// Renders the glyph twice, at 24 and at 48 pixels with device pixel ratios 1 and 2, so draw's
// 24-unit coordinates fill both. QIcon then chooses the pixmap that suits the screen's ratio.
QIcon ToolIcons::icon(Glyph glyph)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(24 * scale, 24 * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, glyph);
        // Painting is ended before the pixmap goes into the icon, so the icon gets the finished
        // image.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace templates
