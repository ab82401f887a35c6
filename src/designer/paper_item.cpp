// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/paper_item.h"

#include <QPainter>

namespace designer {

// Draws the paper, its margins and the band strips as one graphics item. Its very low z value
// keeps it behind everything else in the scene. syncWithDefinition() copies the paper, the
// printable area, the band rectangles and the unit from a PageGeometry of the definition.
// boundingRect() and paint() use only those copies, so they stay empty rectangles until the first
// sync.
PaperItem::PaperItem()
{
    setZValue(-1e9);
}

QString PaperItem::bandCaption(report::BandKind kind)
{
    switch (kind) {
    case report::BandKind::Title: return QStringLiteral("Title");
    case report::BandKind::PageHeader: return QStringLiteral("Page Header");
    case report::BandKind::Detail: return QStringLiteral("Detail");
    case report::BandKind::PageFooter: return QStringLiteral("Page Footer");
    case report::BandKind::Summary: return QStringLiteral("Summary");
    }
    return {};
}

void PaperItem::syncWithDefinition(const report::Definition& definition)
{
    const PageGeometry geometry(definition);
    // Qt requires this call before anything that changes boundingRect(); without it, the scene's
    // index and the repaint can keep the old extent.
    prepareGeometryChange();
    paper_ = geometry.paper();
    const QRectF p = definition.page.printableRect();
    printable_ = QRectF(PageGeometry::toUnits(p.x()), PageGeometry::toUnits(p.y()),
                       PageGeometry::toUnits(p.width()), PageGeometry::toUnits(p.height()));
    bands_ = geometry.bands();
    unit_ = definition.page.unit;
    update();
}

QRectF PaperItem::boundingRect() const
{
    QRectF r = paper_;
    for (const auto& b : bands_)
        r = r.united(b.rect);
    // Two units on the top and left, and six on the right and bottom, cover the edge lines and the
    // shadow, which is drawn 4 units down and to the right.
    return r.adjusted(-2, -2, 6, 6);  // shadow
}

void PaperItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    QRectF sheet = paper_;
    for (const auto& b : bands_)
        sheet = sheet.united(b.rect);
    painter->fillRect(sheet.translated(4, 4), QColor(0, 0, 0, 60));
    // Paper showing below or beside the bands is pale grey, and the bands are then painted white
    // over it.
    painter->fillRect(sheet, QColor(246, 246, 246));  // paper that no band covers
    for (const auto& b : bands_)
        painter->fillRect(b.rect, Qt::white);
    // A cosmetic pen of width 0 stays one pixel wide at every zoom.
    QPen edge(QColor(120, 120, 120), 0);
    edge.setCosmetic(true);
    painter->setPen(edge);
    painter->drawRect(paper_);

    // Margins, when there are any.
    if (printable_ != paper_) {
        QPen margin(QColor(200, 200, 230), 0, Qt::DashLine);
        margin.setCosmetic(true);
        painter->setPen(margin);
        painter->drawRect(printable_);
    }

    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    painter->setFont(font);
    for (const auto& b : bands_) {
        QPen separator(QColor(170, 170, 170), 0, Qt::DashLine);
        separator.setCosmetic(true);
        painter->setPen(separator);
        painter->drawLine(b.rect.bottomLeft(), b.rect.bottomRight());
        painter->drawLine(b.rect.topLeft(), b.rect.topRight());

        const double height = PageGeometry::toInches(b.rect.height());
        // A band 96 units tall reads "1.00 in" in inches or "25.4 mm" in millimetres.
        const QString size = unit_ == report::MeasureUnit::Millimetres
                                 ? QStringLiteral("%1 mm").arg(height * 25.4, 0, 'f', 1)
                                 : QStringLiteral("%1 in").arg(height, 0, 'f', 2);
        painter->setPen(QColor(192, 192, 192));  // silver
        // The caption sits at the strip's bottom-left, inset 4 units from each side and 2 units
        // from the bottom.
        painter->drawText(b.rect.adjusted(4, 0, -4, -2), Qt::AlignLeft | Qt::AlignBottom,
                          QStringLiteral("%1  (%2)").arg(bandCaption(b.kind), size));
    }
    painter->restore();
}

} // namespace designer
