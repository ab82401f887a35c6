// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Selection marks drawn above the elements: eight handles around each selected element and an
// outline around a selected band. Handles keep their screen size at every zoom.

#include <QGraphicsItem>

#include <vector>

namespace designer {

class SelectionItem : public QGraphicsItem {
public:
    SelectionItem();

    // Rectangles in scene units; `viewScale` is the view's zoom factor (1 at 100%).
    void syncWithSelection(const std::vector<QRectF>& elementRects, const QRectF& bandRect, double viewScale);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Handle centres of a rectangle, clockwise from the top-left corner:
    // 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
    static std::vector<QPointF> handlePoints(const QRectF& rect);
    static constexpr double kHandlePixels = 7.0;

private:
    std::vector<QRectF> rects_;
    QRectF band_;
    double scale_ = 1.0;
};

} // namespace designer
