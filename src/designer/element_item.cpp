// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/element_item.h"

#include "designer/page_geometry.h"
#include "report/fonts.h"
#include "report/micr_font.h"
#include "report/painter.h"

#include <QPainter>

namespace designer {

using report::ElementKind;
using report::ShapeKind;

// All setup goes through syncWithElement(), the same path later updates take.
ElementItem::ElementItem(const report::Element& element, const QRectF& sceneRect)
{
    syncWithElement(element, sceneRect);
}

void ElementItem::syncWithElement(const report::Element& element, const QRectF& sceneRect)
{
    // Nothing changed, so the item skips the geometry notice and the repaint.
    if (element == shown_ && sceneRect.size() == size_ && sceneRect.topLeft() == pos())
        return;
    // Must come before size_ or shown_ changes, because boundingRect() depends on the size and on
    // the pen width.
    prepareGeometryChange();
    shown_ = element;
    size_ = sceneRect.size();
    setPos(sceneRect.topLeft());
    // The element's z decides which items are drawn over which.
    setZValue(element.z);
    update();
}

QRectF ElementItem::boundingRect() const
{
    // Room for pens that straddle the edge.
    const double pad = std::max(2.0, PageGeometry::toUnits(shown_.pen.width));
    return QRectF(QPointF(0, 0), size_).adjusted(-pad, -pad, pad, pad);
}

report::Item ElementItem::primitive(const report::Element& e)
{
    // The box starts at the origin because the item's pos() places it in the scene; only the size
    // is taken from the geometry.
    const QRectF box(QPointF(0, 0), e.geometry.size());
    switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::Expression: {
        report::TextItem t;
        t.box = box;
        t.text = e.text;
        t.font = e.style.font;
        // In the MICR font the letters of a source such as "Check.MICR" turn into bank symbols;
        // the source is shown in a text font of the same size so that it can be read. Labels
        // print as they stand and keep their font.
        if (e.kind == ElementKind::Expression && report::resolvedFamily(t.font.family) == report::micrFontFamily())
            t.font.family = QStringLiteral("DejaVu Sans");
        t.color = e.style.color;
        t.background = e.style.background;
        t.hAlign = e.style.hAlign;
        t.vAlign = e.style.vAlign;
        t.wordWrap = e.style.wordWrap;
        t.rotation = e.style.rotation;
        t.frame = e.style.frame;
        t.elementName = e.name;
        return t;
    }
    case ElementKind::Shape:
        switch (e.shape) {
        case ShapeKind::Rectangle:
            return report::RectItem{box, e.pen, e.brush, 0.0};
        case ShapeKind::RoundedRectangle:
            return report::RectItem{box, e.pen, e.brush, e.cornerRadius};
        case ShapeKind::Ellipse:
            return report::EllipseItem{box, e.pen, e.brush};
        case ShapeKind::HorizontalLine:
            // Runs across the middle of the box; a 2 by 0.2 in box gives a line from (0, 0.1) to
            // (2, 0.1).
            return report::LineItem{QPointF(0, box.height() / 2), QPointF(box.width(), box.height() / 2), e.pen};
        case ShapeKind::VerticalLine:
            return report::LineItem{QPointF(box.width() / 2, 0), QPointF(box.width() / 2, box.height()), e.pen};
        case ShapeKind::DiagonalDown:
            return report::LineItem{box.topLeft(), box.bottomRight(), e.pen};
        case ShapeKind::DiagonalUp:
            return report::LineItem{box.bottomLeft(), box.topRight(), e.pen};
        }
        // A shape kind not listed above falls through to the empty text item at the end.
        break;
    case ElementKind::Image:
        return report::ImageItem{box, e.imageData, e.imageFormat, e.fit, e.center};
    }
    // An empty TextItem, which paint() treats as an element without visible content.
    return report::TextItem{};
}

void ElementItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF frame(QPointF(0, 0), size_);
    painter->save();
    report::Item item = primitive(shown_);
    // Only text items can count as empty text; shapes are always painted.
    auto* text = std::get_if<report::TextItem>(&item);
    const bool emptyText = text && text->text.isEmpty();
    const bool emptyImage = shown_.kind == ElementKind::Image && shown_.imageData.isEmpty();
    if (!emptyText && !emptyImage)
        report::paintItem(*painter, item, kUnitsPerInch, kUnitsPerInch);
    painter->restore();

    // What an element without visible content is, so that it can be found and picked up.
    if (emptyText || emptyImage) {
        painter->save();
        painter->setPen(QColor(150, 150, 150));
        QFont font(QStringLiteral("DejaVu Sans"));
        // The placeholder font is 70% of the box height, held between 6 and 11 pixels: a
        // 10-unit-high box gives 7, a 40-unit-high one gives 11.
        font.setPixelSize(std::max(6, std::min(11, int(size_.height() * 0.7))));
        font.setItalic(true);
        painter->setFont(font);
        // Clipping keeps the name and the cross inside the element's frame.
        painter->setClipRect(frame);
        if (emptyImage) {
            painter->drawLine(frame.topLeft(), frame.bottomRight());
            painter->drawLine(frame.bottomLeft(), frame.topRight());
        }
        painter->drawText(frame.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, shown_.name);
        painter->restore();
    }

    // Element frames, dotted grey, so that every element shows its extent.
    painter->save();
    QPen pen(QColor(128, 128, 128), 0, Qt::DotLine);
    // A cosmetic pen of width 0 stays one pixel wide at any zoom.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    painter->restore();
}

} // namespace designer
