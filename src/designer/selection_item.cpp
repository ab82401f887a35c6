// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/selection_item.h"

#include <QPainter>

namespace designer {

SelectionItem::SelectionItem()
{
    // A Z value this large paints the marks above every item with a lower Z value.
    setZValue(1e9);
}

std::vector<QPointF> SelectionItem::handlePoints(const QRectF& r)
{
    const double cx = r.center().x(), cy = r.center().y();
    return {r.topLeft(), {cx, r.top()}, r.topRight(), {r.right(), cy},
            r.bottomRight(), {cx, r.bottom()}, r.bottomLeft(), {r.left(), cy}};
}

void SelectionItem::syncWithSelection(const std::vector<QRectF>& elementRects, const QRectF& bandRect,
                                      double viewScale)
{
    // Called before the fields change because boundingRect() depends on them.
    prepareGeometryChange();
    rects_ = elementRects;
    band_ = bandRect;
    // A zoom that is not positive falls back to 1, so the divisions by scale_ stay finite.
    scale_ = viewScale > 0 ? viewScale : 1.0;
    update();
}

QRectF SelectionItem::boundingRect() const
{
    QRectF r = band_;
    // A null band is skipped: the first element rectangle replaces it.
    for (const QRectF& e : rects_)
        r = r.isNull() ? e : r.united(e);
    // Handles keep kHandlePixels screen pixels, so their scene size grows as the zoom falls: at
    // 50% the pad is 7 / 0.5 + 2 = 16 scene units.
    const double pad = kHandlePixels / scale_ + 2;
    return r.adjusted(-pad, -pad, pad, pad);
}

void SelectionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    const QColor accent(0, 102, 204);
    if (!band_.isNull()) {
        QPen pen(accent, 2);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(QColor(0, 102, 204, 18));
        painter->drawRect(band_);
    }
    // Half a handle's side in scene units, for example 7 / 2 / 2 = 1.75 at 200%, which makes the
    // handle 7 screen pixels wide.
    const double half = kHandlePixels / scale_ / 2.0;
    QPen outline(accent, 0, Qt::DashLine);
    outline.setCosmetic(true);
    QPen handlePen(Qt::white, 0);
    handlePen.setCosmetic(true);
    for (const QRectF& r : rects_) {
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->setPen(handlePen);
        painter->setBrush(accent);
        for (const QPointF& p : handlePoints(r))
            painter->drawRect(QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half));
    }
    painter->restore();
}

} // namespace designer
