// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/painter.h"

#include "report/fonts.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace report {

namespace {

// Units of the painter after setup. Everything on a page is drawn in text units, the units that
// texts are laid out in, so that a text needs no transformation of its own: the painter's state
// stays the same from one item to the next, and on a PDF page every change of it would write a
// state block of its own.
struct Scale {
    double x, y;
    QPointF point(const QPointF& p) const { return {p.x() * x, p.y() * y}; }
    QRectF rect(const QRectF& r) const { return {r.x() * x, r.y() * y, r.width() * x, r.height() * y}; }
};

constexpr Scale kUnits{kTextUnitsPerInch, kTextUnitsPerInch};

Qt::PenStyle qtPenStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::None: return Qt::NoPen;
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

QPen qtPen(const Pen& pen, const Scale& s)
{
    if (pen.style == PenStyle::None)
        return Qt::NoPen;
    QPen p(pen.color, pen.width * (s.x + s.y) / 2.0, qtPenStyle(pen.style), Qt::FlatCap, Qt::MiterJoin);
    return p;
}

QBrush qtBrush(const Brush& brush)
{
    return brush.style == BrushStyle::Solid ? QBrush(brush.color) : QBrush(Qt::NoBrush);
}

// Decoded images, kept while the same embedded file is drawn page after page.
struct DecodedImage {
    QByteArray data;
    QImage image;
    std::shared_ptr<QSvgRenderer> svg;
};

const DecodedImage& decoded(const ImageItem& item)
{
    static QHash<size_t, DecodedImage> cache;
    const size_t key = qHash(item.data) ^ qHash(item.format);
    auto it = cache.find(key);
    if (it != cache.end() && it->data == item.data)
        return *it;
    if (cache.size() > 32)
        cache.clear();
    DecodedImage d;
    d.data = item.data;
    if (item.format.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        auto renderer = std::make_shared<QSvgRenderer>(item.data);
        if (renderer->isValid())
            d.svg = renderer;
    } else {
        d.image = QImage::fromData(item.data);
    }
    return *cache.insert(key, d);
}

QRectF fittedRect(const QRectF& box, QSizeF natural, ImageFit fit, bool center)
{
    if (natural.isEmpty())
        return box;
    QSizeF size = natural;
    if (fit == ImageFit::Stretch)
        return box;
    if (fit == ImageFit::KeepAspect)
        size = natural.scaled(box.size(), Qt::KeepAspectRatio);
    QPointF topLeft = box.topLeft();
    if (center)
        topLeft += QPointF((box.width() - size.width()) / 2.0, (box.height() - size.height()) / 2.0);
    return QRectF(topLeft, size);
}

void drawImage(QPainter& painter, const ImageItem& item, const Scale& units)
{
    const DecodedImage& d = decoded(item);
    painter.save();
    // Images are drawn in the device's logical units (1/ld inch), in which an SVG's texts given in
    // points come out at their true size.
    const QPaintDevice* device = painter.device();
    const Scale s = device ? Scale{double(device->logicalDpiX()), double(device->logicalDpiY())} : units;
    painter.scale(units.x / s.x, units.y / s.y);
    const QRectF box = s.rect(item.box);
    painter.setClipRect(box, Qt::IntersectClip);
    if (d.svg) {
        // Natural size of an SVG in inches: its view box at 96 units per inch.
        const QSizeF natural = QSizeF(d.svg->defaultSize()) / 96.0;
        const QRectF target = fittedRect(box, QSizeF(natural.width() * s.x, natural.height() * s.y), item.fit, item.center);
        d.svg->render(&painter, target);
    } else if (!d.image.isNull()) {
        double dpiX = d.image.dotsPerMeterX() * 0.0254, dpiY = d.image.dotsPerMeterY() * 0.0254;
        if (dpiX < 1 || dpiY < 1)
            dpiX = dpiY = 96.0;
        const QSizeF natural(d.image.width() / dpiX * s.x, d.image.height() / dpiY * s.y);
        const QRectF target = fittedRect(box, natural, item.fit, item.center);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, d.image);
    }
    painter.restore();
}

void drawText(QPainter& painter, const TextItem& item, const Scale& s)
{
    const QRectF box = s.rect(item.box);
    if (item.background.alpha() > 0)
        painter.fillRect(box, item.background);
    if (!item.text.isEmpty()) {
        const int rotation = ((item.rotation % 360) + 360) % 360;
        const QSizeF boxSize = textBoxSize(item);
        const auto laidOut = laidOutText(item);
        const double top = textTopOffset(item, *laidOut);
        // The layout has fitted the text to its box; a clip keeps overhanging glyph ink (italic
        // tails, accents, a single line in a box lower than its font's line) inside it as well.
        const QRectF ink = laidOut->ink().translated(0.0, top);
        const bool clip = !ink.isEmpty() && !QRectF(QPointF(0.0, 0.0), boxSize).contains(ink);
        const QColor color = item.error ? QColor(Qt::red) : item.color;
        // Texts take their colour from the pen; the pen is only changed when the colour does.
        if (painter.pen().style() == Qt::NoPen || painter.pen().color() != color)
            painter.setPen(color);
        if (rotation == 0 && !clip) {
            laidOut->layout.draw(&painter, box.topLeft() + QPointF(0.0, top));
        } else {
            painter.save();
            if (clip)
                painter.setClipRect(box, Qt::IntersectClip);
            QPointF origin = box.topLeft();
            if (rotation != 0) {
                painter.translate(box.center());
                painter.rotate(-rotation);
                origin = QPointF(-boxSize.width() / 2.0, -boxSize.height() / 2.0);
            }
            laidOut->layout.draw(&painter, origin + QPointF(0.0, top));
            painter.restore();
        }
    }
    const Frame& f = item.frame;
    if (f.any() && f.pen.style != PenStyle::None) {
        painter.setPen(qtPen(f.pen, s));
        if (f.left) painter.drawLine(box.topLeft(), box.bottomLeft());
        if (f.top) painter.drawLine(box.topLeft(), box.topRight());
        if (f.right) painter.drawLine(box.topRight(), box.bottomRight());
        if (f.bottom) painter.drawLine(box.bottomLeft(), box.bottomRight());
    }
}

void drawItem(QPainter& painter, const Item& item, const Scale& s)
{
    if (const auto* t = std::get_if<TextItem>(&item)) {
        drawText(painter, *t, s);
    } else if (const auto* l = std::get_if<LineItem>(&item)) {
        painter.setPen(qtPen(l->pen, s));
        painter.drawLine(s.point(l->from), s.point(l->to));
    } else if (const auto* r = std::get_if<RectItem>(&item)) {
        painter.setPen(qtPen(r->pen, s));
        painter.setBrush(qtBrush(r->brush));
        if (r->cornerRadius > 0)
            painter.drawRoundedRect(s.rect(r->box), r->cornerRadius * s.x, r->cornerRadius * s.y);
        else
            painter.drawRect(s.rect(r->box));
    } else if (const auto* e = std::get_if<EllipseItem>(&item)) {
        painter.setPen(qtPen(e->pen, s));
        painter.setBrush(qtBrush(e->brush));
        painter.drawEllipse(s.rect(e->box));
    } else if (const auto* i = std::get_if<ImageItem>(&item)) {
        drawImage(painter, *i, s);
    }
}

// Switches the painter to text units.
Scale setUp(QPainter& painter, double dpiX, double dpiY)
{
    painter.scale(dpiX / kUnits.x, dpiY / kUnits.y);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    return kUnits;
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY)
{
    painter.save();
    const Scale s = setUp(painter, dotsPerInchX, dotsPerInchY);
    for (const PrintedBand& band : page.bands)
        for (const Item& item : band.items) {
            painter.setBrush(Qt::NoBrush);
            drawItem(painter, item, s);
        }
    painter.restore();
}

void paintProblemMarks(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY)
{
    painter.save();
    const Scale s = setUp(painter, dotsPerInchX, dotsPerInchY);
    const double margin = 0.03;  // inches around the box, so that the mark does not hide the text
    QColor fill(Qt::red);
    fill.setAlpha(40);
    for (const PrintedBand& band : page.bands)
        for (const Item& item : band.items) {
            const auto* text = std::get_if<TextItem>(&item);
            if (!text || !text->error)
                continue;
            const QRectF box = s.rect(text->box.adjusted(-margin, -margin, margin, margin));
            painter.setPen(QPen(Qt::red, 0.02 * s.x, Qt::SolidLine));
            painter.setBrush(fill);
            painter.drawRect(box);
        }
    painter.restore();
}

void paintItem(QPainter& painter, const Item& item, double dotsPerInchX, double dotsPerInchY)
{
    painter.save();
    const Scale s = setUp(painter, dotsPerInchX, dotsPerInchY);
    drawItem(painter, item, s);
    painter.restore();
}

} // namespace report
