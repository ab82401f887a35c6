// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where elements go when the mouse drags them or their handles, when the arrow keys nudge them and
// when one is drawn in: the grid, the paper's edges and the smallest size. All in scene units
// (see PageGeometry) unless said otherwise; nothing here changes the definition.

#include "designer/page_geometry.h"
#include "report/definition.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace designer::ElementMoves {

// Nothing is made smaller than this, in scene units (1/96 inch).
constexpr double kMinimumUnits = 5.0;

// `units` on the nearest line of a grid of `gridInches`; unchanged without a grid.
double snap(double units, double gridInches);

// How far `r` has to move to lie on `paper`. A rectangle larger than the paper keeps its top left
// corner on it.
QPointF shiftOntoPaper(const QRectF& r, const QRectF& paper);

// The elements `original` dragged by `delta`: the element `anchorId` (under the mouse) lands on
// the grid (with `snapToGrid`) of the band it is dropped on, the others keep their places relative
// to it, and the selection as a whole stays on the paper. Empty when the anchor is not among them
// or the report has no band.
std::vector<report::Element> moved(const report::Definition& def, const std::vector<report::Element>& original,
                                   int anchorId, const QPointF& delta, bool snapToGrid);

// `original` with the handle `handle` (SelectionItem::handlePoints order) dragged by `delta`. The
// dragged edges snap when the report snaps, stop at the paper's edges and keep the smallest size.
report::Element resized(const report::Definition& def, const report::Element& original, int handle,
                        const QPointF& delta);

// The height in inches of a band that was `startInches` high once its bottom edge is dragged by
// `deltaY`: snapped when the report snaps, never below the smallest size.
double bandHeight(const report::Definition& def, double startInches, double deltaY);

// The elements `before` moved (or, with `resize`, grown) by dx, dy scene units, as the arrow keys
// do: a move stops at the paper's edge as a whole, a size grows only as far as the paper's right
// and bottom edges and never shrinks below the smallest size.
std::vector<report::Element> nudged(const report::Definition& def, const std::vector<report::Element>& before,
                                    int dx, int dy, bool resize);

// The rectangle, in inches relative to `band`, of an element drawn from `press` to `release` (both
// scene points); a click (no `release`) gives an element of `clickSize` scene units at `press`. The
// corners snap when the report snaps; a drawn element is cut at the paper's edges, a clicked one
// moved onto the paper.
QRectF insertRect(const report::Definition& def, const PageGeometry::BandArea& band, const QPointF& press,
                  const std::optional<QPointF>& release, const QSizeF& clickSize);

} // namespace designer::ElementMoves
