// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/element_moves.h"

#include <algorithm>
#include <cmath>

namespace designer::ElementMoves {

namespace {

// The first rectangle starts the union, so an empty list gives a null rectangle.
QRectF unitedSceneRects(const PageGeometry& geo, const std::vector<report::Element>& elements)
{
    QRectF all;
    for (const report::Element& e : elements)
        all = all.isNull() ? geo.sceneRect(e) : all.united(geo.sceneRect(e));
    return all;
}

} // namespace

// With a 0.25 in grid at 96 units per inch the step is 24 units, so 37 becomes round(1.54) × 24 =
// 48. A zero or negative grid returns the value unchanged.
double snap(double units, double gridInches)
{
    const double grid = gridInches * kUnitsPerInch;
    if (grid <= 0)
        return units;
    return std::round(units / grid) * grid;
}

QPointF shiftOntoPaper(const QRectF& r, const QRectF& paper)
{
    double dx = 0, dy = 0;
    // The right edge is tested first and the left edge may override it, so a rectangle wider than
    // the paper ends up flush with the left edge. For example, r from 0 to 900 on a paper from 0
    // to 816 gives dx = -84 first, then 0.
    if (r.right() > paper.right())
        dx = paper.right() - r.right();
    if (r.left() + dx < paper.left())
        dx = paper.left() - r.left();
    if (r.bottom() > paper.bottom())
        dy = paper.bottom() - r.bottom();
    if (r.top() + dy < paper.top())
        dy = paper.top() - r.top();
    return QPointF(dx, dy);
}

std::vector<report::Element> moved(const report::Definition& def, const std::vector<report::Element>& original,
                                   int anchorId, const QPointF& delta, bool snapToGrid)
{
    const PageGeometry geo(def);
    const auto anchor = std::find_if(original.begin(), original.end(),
                                     [anchorId](const report::Element& e) { return e.id == anchorId; });
    // Returns no elements when the anchor is not among them or there is no band to drop it on.
    if (anchor == original.end() || geo.bands().empty())
        return {};
    const double grid = def.page.gridSize;
    const QRectF r0 = geo.sceneRect(*anchor);
    QPointF target = r0.topLeft() + delta;
    const double top = geo.bands().front().rect.top();
    // The anchor's top may go no lower than 5 units above the last band's bottom; std::max keeps
    // the clamp valid when all the bands together are shorter than that.
    const double bottom = geo.bands().back().rect.bottom() - kMinimumUnits;
    target.setY(std::clamp(target.y(), top, std::max(top, bottom)));
    const auto band = geo.nearestBand(target.y());
    QPointF rel = target - band->rect.topLeft();
    if (snapToGrid)
        rel = QPointF(snap(rel.x(), grid), snap(rel.y(), grid));
    // Every element in the selection moves by this same shift, so they keep their places relative
    // to the anchor.
    QPointF shift = band->rect.topLeft() + rel - r0.topLeft();
    // The selection as a whole stays on the paper, at its edge when the mouse goes past it.
    shift += shiftOntoPaper(unitedSceneRects(geo, original).translated(shift), geo.paper());

    std::vector<report::Element> after = original;
    for (report::Element& e : after) {
        const QRectF r = geo.sceneRect(e).translated(shift);
        // Each element is moved to the band nearest its own top, so one drag can spread a
        // selection over several bands.
        const auto b = geo.nearestBand(r.top());
        e.band = b->kind;
        e.geometry = geo.bandRelativeInches(b->kind, r);
    }
    return after;
}

report::Element resized(const report::Definition& def, const report::Element& original, int handle,
                        const QPointF& delta)
{
    const PageGeometry geo(def);
    const QRectF r0 = geo.sceneRect(original);
    QPointF origin = geo.paper().topLeft();
    if (auto b = geo.band(original.band))
        origin = b->rect.topLeft();
    const bool snapOn = def.page.snapToGrid;
    auto edge = [&](double v) { return snapOn ? snap(v, def.page.gridSize) : v; };
    double l = r0.left() - origin.x(), t = r0.top() - origin.y();
    double r = r0.right() - origin.x(), b = r0.bottom() - origin.y();
    // Handles run clockwise from the top-left corner: 0, 2, 4 and 6 are the corners, 1, 3, 5 and 7
    // the top, right, bottom and left edges. Any other number moves no edge.
    const bool moveLeft = handle == 0 || handle == 6 || handle == 7;
    const bool moveRight = handle == 2 || handle == 3 || handle == 4;
    const bool moveTop = handle == 0 || handle == 1 || handle == 2;
    const bool moveBottom = handle == 4 || handle == 5 || handle == 6;
    // The dragged edges stop at the paper's edges.
    const QRectF paper = geo.paper().translated(-origin);
    if (moveLeft)
        l = std::min(std::max(edge(l + delta.x()), paper.left()), r - kMinimumUnits);
    if (moveRight)
        r = std::max(std::min(edge(r + delta.x()), paper.right()), l + kMinimumUnits);
    if (moveTop)
        t = std::min(std::max(edge(t + delta.y()), paper.top()), b - kMinimumUnits);
    if (moveBottom)
        b = std::max(std::min(edge(b + delta.y()), paper.bottom()), t + kMinimumUnits);
    report::Element e = original;
    e.geometry = QRectF(PageGeometry::toInches(l), PageGeometry::toInches(t), PageGeometry::toInches(r - l),
                        PageGeometry::toInches(b - t));
    return e;
}

double bandHeight(const report::Definition& def, double startInches, double deltaY)
{
    // Starting at 1 in (96 units) and dragged 30 units gives 126; with a 0.25 in grid this snaps
    // to 120, or 1.25 in.
    double height = PageGeometry::toUnits(startInches) + deltaY;
    if (def.page.snapToGrid)
        height = snap(height, def.page.gridSize);
    return PageGeometry::toInches(std::max(height, kMinimumUnits));
}

std::vector<report::Element> nudged(const report::Definition& def, const std::vector<report::Element>& before,
                                    int dx, int dy, bool resize)
{
    const PageGeometry geo(def);
    const double minimum = PageGeometry::toInches(kMinimumUnits);
    std::vector<report::Element> after = before;
    for (report::Element& e : after) {
        QRectF& g = e.geometry;
        if (resize) {
            // A size grows only as far as the paper's right and bottom edges.
            const QRectF scene = geo.sceneRect(e);
            // The room left can be negative for an element already past the edge; the std::max
            // below turns that into no growth.
            const double roomX = PageGeometry::toInches(geo.paper().right() - scene.right());
            const double roomY = PageGeometry::toInches(geo.paper().bottom() - scene.bottom());
            // std::min limits only growth; a negative dx (shrinking) passes through unchanged and
            // is then stopped at the smallest size.
            const double sx = std::min(PageGeometry::toInches(dx), std::max(roomX, 0.0));
            const double sy = std::min(PageGeometry::toInches(dy), std::max(roomY, 0.0));
            g.setWidth(std::max(g.width() + sx, minimum));
            g.setHeight(std::max(g.height() + sy, minimum));
        } else {
            // The move is made in band-relative inches, so the element keeps its band even when it
            // crosses into another band's area.
            g.translate(PageGeometry::toInches(dx), PageGeometry::toInches(dy));
        }
    }
    if (!resize) {
        // The selection stops at the paper's edge as a whole, keeping its arrangement.
        const QPointF back = shiftOntoPaper(unitedSceneRects(geo, after), geo.paper());
        for (report::Element& e : after)
            e.geometry.translate(PageGeometry::toInches(back.x()), PageGeometry::toInches(back.y()));
    }
    return after;
}

QRectF insertRect(const report::Definition& def, const PageGeometry::BandArea& band, const QPointF& press,
                  const std::optional<QPointF>& release, const QSizeF& clickSize)
{
    const PageGeometry geo(def);
    const QPointF origin = band.rect.topLeft();
    const bool snapOn = def.page.snapToGrid;
    auto edge = [&](double v) { return snapOn ? snap(v, def.page.gridSize) : v; };
    // The press point is snapped relative to the band's top-left corner, the same frame the result
    // is returned in.
    const QPointF start(edge(press.x() - origin.x()), edge(press.y() - origin.y()));
    // A new element starts on the paper: a drawn one is cut at its edges, a clicked one moved.
    const QRectF paper = geo.paper().translated(-origin);
    QRectF r;
    if (!release) {
        r = QRectF(start, clickSize);
    } else {
        const QPointF end(edge(release->x() - origin.x()), edge(release->y() - origin.y()));
        // normalized() lets the drag go in any direction.
        r = QRectF(start, end).normalized();
        r.setWidth(std::max(r.width(), kMinimumUnits));
        r.setHeight(std::max(r.height(), kMinimumUnits));
        const QRectF onPaper = r.intersected(paper);
        // A rectangle whose on-paper part would be smaller than 5 units is kept whole and moved
        // onto the paper below, instead of being cut.
        if (onPaper.width() >= kMinimumUnits && onPaper.height() >= kMinimumUnits)
            r = onPaper;
    }
    r.translate(shiftOntoPaper(r, paper));
    return QRectF(PageGeometry::toInches(r.x()), PageGeometry::toInches(r.y()), PageGeometry::toInches(r.width()),
                  PageGeometry::toInches(r.height()));
}

} // namespace designer::ElementMoves
