// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/page_geometry.h"

#include <algorithm>

namespace designer {

using report::BandKind;

namespace {
// Works out, in scene units, where the paper and each switched-on band lie, and converts element
// rectangles between band-relative inches and the scene. The constructor walks this array in order
// and stacks each enabled band under the one before it. The array therefore sets the stacking
// order, and a disabled band takes no space. The free functions turn band and element kinds into
// display names and back.
constexpr BandKind kAllBands[] = {BandKind::Title, BandKind::PageHeader, BandKind::Detail,
                                 BandKind::PageFooter, BandKind::Summary};
}

QString bandObjectName(BandKind kind)
{
    QString name = report::bandKindName(kind);
    name[0] = name[0].toUpper();
    return name + QStringLiteral("Band");
}

std::optional<BandKind> bandFromObjectName(const QString& name)
{
    // The comparison ignores case, so any casing of a band's object name maps back to its kind; an
    // unknown name gives nullopt.
    for (BandKind kind : kAllBands)
        if (name.compare(bandObjectName(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

QString kindBaseName(report::ElementKind kind)
{
    QString base = report::elementKindName(kind);
    base[0] = base[0].toUpper();
    return base;
}

PageGeometry::PageGeometry(const report::Definition& definition)
{
    const report::PageSetup& page = definition.page;
    const QSizeF size = page.pageSize();
    paperRect_ = QRectF(0, 0, toUnits(size.width()), toUnits(size.height()));
    const QRectF printable = page.printableRect();
    double y = toUnits(printable.top());
    const double x = toUnits(printable.left());
    // The column and each band are at least one unit wide or tall, so a printable width or band
    // height of zero still leaves a strip to show and hit.
    const double width = std::max(toUnits(printable.width()), 1.0);
    for (BandKind kind : kAllBands) {
        const report::Band& band = definition.band(kind);
        if (!band.enabled)
            continue;
        const double height = std::max(toUnits(band.height), 1.0);
        areas_.push_back({kind, QRectF(x, y, width, height)});
        // If the printable top is 0.5 in (48 units) and the first enabled band is 1 in tall, it
        // spans y 48 to 144, and the next band starts at 144.
        y += height;
    }
}

QRectF PageGeometry::sceneRect() const
{
    QRectF r = paperRect_;
    for (const BandArea& a : areas_)
        r = r.united(a.rect);
    return r;
}

std::optional<PageGeometry::BandArea> PageGeometry::band(BandKind kind) const
{
    for (const BandArea& a : areas_)
        if (a.kind == kind)
            return a;
    return std::nullopt;
}

std::optional<PageGeometry::BandArea> PageGeometry::bandAt(const QPointF& scenePoint) const
{
    for (const BandArea& a : areas_)
        if (scenePoint.y() >= a.rect.top() && scenePoint.y() < a.rect.bottom())
            return a;
    return std::nullopt;
}

std::optional<PageGeometry::BandArea> PageGeometry::nearestBand(double sceneY) const
{
    if (areas_.empty())
        return std::nullopt;
    if (sceneY < areas_.front().rect.top())
        return areas_.front();
    if (auto a = bandAt(QPointF(0, sceneY)))
        return a;
    // The bands touch with no gaps, so a y that is neither above the first band nor inside any
    // band lies below the last one.
    return areas_.back();
}

QRectF PageGeometry::sceneRect(const report::Element& element) const
{
    // An element of a band that is switched off keeps its place relative to the detail band's
    // origin, so that it shows up again where it was when the band returns.
    QPointF origin(paperRect_.left(), paperRect_.top());
    // An element whose band is switched off, and so has no area, is placed from the paper's
    // top-left corner instead of a band's origin.
    if (auto a = band(element.band))
        origin = a->rect.topLeft();
    const QRectF& g = element.geometry;
    return QRectF(origin.x() + toUnits(g.x()), origin.y() + toUnits(g.y()), toUnits(g.width()),
                  toUnits(g.height()));
}

QRectF PageGeometry::bandRelativeInches(BandKind kind, const QRectF& r) const
{
    QPointF origin(paperRect_.left(), paperRect_.top());
    if (auto a = band(kind))
        origin = a->rect.topLeft();
    // This reverses sceneRect(element), using the same choice of origin, so a rectangle converted
    // there and back comes out unchanged.
    return QRectF(toInches(r.x() - origin.x()), toInches(r.y() - origin.y()), toInches(r.width()),
                  toInches(r.height()));
}

} // namespace designer
