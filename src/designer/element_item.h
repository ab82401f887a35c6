// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows one element of the definition in the design area. The item keeps a copy of what it shows
// and is brought up to date by syncWithElement(); it never changes the definition.

#include "report/definition.h"

#include <QGraphicsItem>

namespace designer {

class ElementItem : public QGraphicsItem {
public:
    explicit ElementItem(const report::Element& element, const QRectF& sceneRect);

    int elementId() const { return shown_.id; }
    const report::Element& element() const { return shown_; }
    // The element's rectangle in scene units.
    QRectF sceneBox() const { return QRectF(pos(), size_); }
    void syncWithElement(const report::Element& element, const QRectF& sceneRect);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    enum { Type = UserType + 1 };
    int type() const override { return Type; }

    // What the element draws, in inches from its own top-left corner: the shape of a shape, the
    // text of a label, the source of an expression.
    static report::Item primitive(const report::Element& element);

private:
    report::Element shown_;
    QSizeF size_;  // scene units
};

} // namespace designer
