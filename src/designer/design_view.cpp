// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/design_view.h"

#include "designer/change_report_command.h"
#include "designer/designer_private.h"
#include "designer/element_item.h"
#include "designer/ruler.h"
#include "designer/selection_item.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace designer {

namespace {

// Nothing is made smaller than this, in scene units (1/96 inch).
constexpr double kMinimumUnits = 5.0;

QSizeF defaultInsertSize(Mode mode)
{
    switch (mode) {
    case Mode::InsertLabel:
    case Mode::InsertExpression: return QSizeF(96, 20);
    case Mode::InsertShape: return QSizeF(96, 48);
    case Mode::InsertImage: return QSizeF(96, 96);
    case Mode::Select: break;
    }
    return QSizeF(96, 20);
}

// How far `r` has to move to lie on `paper`. A rectangle larger than the paper keeps its top left
// corner on it.
QPointF shiftOntoPaper(const QRectF& r, const QRectF& paper)
{
    double dx = 0, dy = 0;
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

QRectF unitedSceneRects(const PageGeometry& geo, const std::vector<report::Element>& elements)
{
    QRectF all;
    for (const report::Element& e : elements)
        all = all.isNull() ? geo.sceneRect(e) : all.united(geo.sceneRect(e));
    return all;
}

report::ElementKind kindOf(Mode mode)
{
    switch (mode) {
    case Mode::InsertExpression: return report::ElementKind::Expression;
    case Mode::InsertShape: return report::ElementKind::Shape;
    case Mode::InsertImage: return report::ElementKind::Image;
    default: return report::ElementKind::Label;
    }
}

} // namespace

DesignView::DesignView(ReportDesigner* owner, QGraphicsScene* scene)
    : QGraphicsView(scene, owner), designer_(owner)
{
    setObjectName(QStringLiteral("designArea"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(128, 128, 128));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setDragMode(QGraphicsView::NoDrag);
    verticalScrollBar()->setSingleStep(kWheelStep);
    horizontalScrollBar()->setSingleStep(kWheelStep);
    rubber_ = new QRubberBand(QRubberBand::Rectangle, viewport());
}

int DesignView::elementAt(const QPointF& p) const
{
    // Thin lines stay easy to pick: a few screen pixels of slack around every element.
    const double slack = 2.0 / std::max(transform().m11(), 0.01);
    const QRectF probe(p.x() - slack, p.y() - slack, 2 * slack, 2 * slack);
    for (QGraphicsItem* item : scene()->items(probe, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        if (item->type() != ElementItem::Type || !item->isVisible())
            continue;
        const auto* e = static_cast<const ElementItem*>(item);
        if (e->sceneBox().adjusted(-slack, -slack, slack, slack).contains(p))
            return e->elementId();
    }
    return 0;
}

std::optional<std::pair<int, int>> DesignView::handleAt(const QPoint& vp) const
{
    const auto* d = designer_->d.get();
    const double reach = SelectionItem::kHandlePixels / 2.0 + 2.0;
    for (auto it = d->selection.rbegin(); it != d->selection.rend(); ++it) {
        const auto points = SelectionItem::handlePoints(d->sceneRectOf(*it));
        for (int i = 0; i < int(points.size()); ++i) {
            const QPointF v = mapFromScene(points[size_t(i)]);
            if (std::abs(v.x() - vp.x()) <= reach && std::abs(v.y() - vp.y()) <= reach)
                return std::make_pair(*it, i);
        }
    }
    return std::nullopt;
}

std::optional<report::BandKind> DesignView::bandEdgeAt(const QPoint& vp) const
{
    const PageGeometry geo = designer_->d->geometry();
    for (const auto& b : geo.bands()) {
        const QPoint left = mapFromScene(b.rect.bottomLeft());
        const QPoint right = mapFromScene(b.rect.bottomRight());
        if (std::abs(vp.y() - left.y()) <= 3 && vp.x() >= left.x() && vp.x() <= right.x())
            return b.kind;
    }
    return std::nullopt;
}

void DesignView::resizeBand(double deltaY)
{
    auto* d = designer_->d.get();
    if (!d->geometry().band(band_))
        return;
    report::Definition after = d->def();
    const double start = PageGeometry::toUnits(original_.empty() ? 0 : original_.front().geometry.height());
    double height = start + deltaY;
    if (d->def().page.snapToGrid)
        height = snap(height);
    after.band(band_).height = PageGeometry::toInches(std::max(height, kMinimumUnits));
    if (after.band(band_) == d->def().band(band_))
        return;
    d->undoStack->push(new ChangeReportCommand(d->document, after, tr("Band height"), mergeKey_));
}

double DesignView::snap(double units) const
{
    const double grid = designer_->d->def().page.gridSize * kUnitsPerInch;
    if (grid <= 0)
        return units;
    return std::round(units / grid) * grid;
}

void DesignView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    auto* d = designer_->d.get();
    pressViewport_ = event->position().toPoint();
    pressScene_ = mapToScene(pressViewport_);
    original_.clear();
    moving_ = false;
    if (d->mode != Mode::Select) {
        drag_ = Drag::Insert;
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (auto h = handleAt(pressViewport_); h && !shift) {
        drag_ = Drag::Resize;
        anchorId_ = h->first;
        handle_ = h->second;
        if (const report::Element* e = d->def().findElementById(anchorId_))
            original_ = {*e};
        mergeKey_ = d->nextMergeKey++;
        return;
    }
    const int id = elementAt(pressScene_);
    if (auto edge = bandEdgeAt(pressViewport_); edge && !id) {
        drag_ = Drag::BandResize;
        band_ = *edge;
        // The band's starting height travels in a stand-in element, beside the other drags.
        report::Element start;
        start.geometry.setHeight(d->def().band(band_).height);
        original_ = {start};
        mergeKey_ = d->nextMergeKey++;
        d->setSelection({}, bandObjectName(band_));
        return;
    }
    if (id) {
        std::vector<int> ids = d->selection;
        const bool selected = std::find(ids.begin(), ids.end(), id) != ids.end();
        collapseOnRelease_ = selected && !shift && ids.size() > 1;
        if (shift) {
            if (selected) {
                ids.erase(std::find(ids.begin(), ids.end(), id));
                d->setSelection(ids);
                drag_ = Drag::None;
                return;
            }
            ids.push_back(id);
        } else if (!selected) {
            ids = {id};
        }
        d->setSelection(ids);
        drag_ = Drag::Move;
        anchorId_ = id;
        original_ = d->selectedElementValues();
        mergeKey_ = d->nextMergeKey++;
        return;
    }
    drag_ = Drag::Rubber;
    rubber_->setGeometry(QRect(pressViewport_, QSize()));
    rubber_->show();
}

void DesignView::mouseMoveEvent(QMouseEvent* event)
{
    auto* d = designer_->d.get();
    const QPoint vp = event->position().toPoint();
    const QPointF sp = mapToScene(vp);
    d->emitPosition(sp);
    if (d->ruler)
        d->ruler->setMarker(d->ruler->origin() + (sp.x()) * transform().m11());
    const bool snapOn = d->def().page.snapToGrid && !(event->modifiers() & Qt::AltModifier);
    switch (drag_) {
    case Drag::Move:
        // A shaky click is no move; once the drag has started it follows the mouse everywhere.
        if (!moving_ && (vp - pressViewport_).manhattanLength() < QApplication::startDragDistance())
            return;
        moving_ = true;
        collapseOnRelease_ = false;
        moveSelection(sp - pressScene_, snapOn);
        break;
    case Drag::Resize:
        resizeElement(sp - pressScene_);
        break;
    case Drag::BandResize:
        resizeBand(sp.y() - pressScene_.y());
        break;
    case Drag::Rubber:
        rubber_->setGeometry(QRect(pressViewport_, vp).normalized());
        break;
    default:
        updateCursor(vp);
        break;
    }
}

void DesignView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was == Drag::Move && collapseOnRelease_)
        designer_->d->setSelection({anchorId_});
    collapseOnRelease_ = false;
    mergeKey_ = 0;
    original_.clear();
    if (was == Drag::Rubber)
        finishRubber(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier);
    else if (was == Drag::Insert)
        finishInsert(mapToScene(event->position().toPoint()));
    else if (was == Drag::Move || was == Drag::Resize || was == Drag::BandResize)
        designer_->d->emitSelectionInfo();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || designer_->d->mode != Mode::Select)
        return;
    drag_ = Drag::None;
    rubber_->hide();
    const QPointF sp = mapToScene(event->position().toPoint());
    if (const int id = elementAt(sp)) {
        if (const report::Element* e = designer_->d->def().findElementById(id))
            designer_->editProperties(e->name);
    } else if (designer_->d->geometry().bandAt(sp)) {
        designer_->editReportOptions();
    }
}

void DesignView::moveSelection(const QPointF& delta, bool snapOn)
{
    auto* d = designer_->d.get();
    const PageGeometry geo = d->geometry();
    const auto anchor = std::find_if(original_.begin(), original_.end(),
                                     [this](const report::Element& e) { return e.id == anchorId_; });
    if (anchor == original_.end() || geo.bands().empty())
        return;
    // The element under the mouse lands on the grid of the band it is dropped on; the others
    // keep their places relative to it.
    const QRectF r0 = geo.sceneRect(*anchor);
    QPointF target = r0.topLeft() + delta;
    const double top = geo.bands().front().rect.top();
    const double bottom = geo.bands().back().rect.bottom() - kMinimumUnits;
    target.setY(std::clamp(target.y(), top, std::max(top, bottom)));
    const auto band = geo.nearestBand(target.y());
    QPointF rel = target - band->rect.topLeft();
    if (snapOn)
        rel = QPointF(snap(rel.x()), snap(rel.y()));
    QPointF snapped = band->rect.topLeft() + rel - r0.topLeft();
    // The selection as a whole stays on the paper, at its edge when the mouse goes past it.
    snapped += shiftOntoPaper(unitedSceneRects(geo, original_).translated(snapped), geo.paper());

    std::vector<report::Element> after = original_;
    for (report::Element& e : after) {
        const QRectF r = geo.sceneRect(e).translated(snapped);
        const auto b = geo.nearestBand(r.top());
        e.band = b->kind;
        e.geometry = geo.bandRelativeInches(b->kind, r);
    }
    d->pushChange(after, tr("Move"), mergeKey_);
}

void DesignView::resizeElement(const QPointF& delta)
{
    auto* d = designer_->d.get();
    if (original_.empty())
        return;
    const PageGeometry geo = d->geometry();
    const report::Element& e0 = original_.front();
    const QRectF r0 = geo.sceneRect(e0);
    QPointF origin = geo.paper().topLeft();
    if (auto b = geo.band(e0.band))
        origin = b->rect.topLeft();
    const bool snapOn = d->def().page.snapToGrid;
    auto edge = [&](double v) { return snapOn ? snap(v) : v; };
    double l = r0.left() - origin.x(), t = r0.top() - origin.y();
    double r = r0.right() - origin.x(), b = r0.bottom() - origin.y();
    const bool moveLeft = handle_ == 0 || handle_ == 6 || handle_ == 7;
    const bool moveRight = handle_ == 2 || handle_ == 3 || handle_ == 4;
    const bool moveTop = handle_ == 0 || handle_ == 1 || handle_ == 2;
    const bool moveBottom = handle_ == 4 || handle_ == 5 || handle_ == 6;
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
    report::Element e = e0;
    e.geometry = QRectF(PageGeometry::toInches(l), PageGeometry::toInches(t), PageGeometry::toInches(r - l),
                        PageGeometry::toInches(b - t));
    d->pushChange({e}, tr("Resize"), mergeKey_);
}

void DesignView::finishRubber(const QPoint& vp, bool add)
{
    auto* d = designer_->d.get();
    rubber_->hide();
    const QRect area = QRect(pressViewport_, vp).normalized();
    if (area.width() < 3 && area.height() < 3) {
        // A click on the paper selects the band under it.
        if (add)
            return;
        const auto band = d->geometry().bandAt(pressScene_);
        d->setSelection({}, band ? bandObjectName(band->kind) : QString());
        return;
    }
    const QRectF sceneArea = mapToScene(area).boundingRect();
    std::vector<int> ids = add ? d->selection : std::vector<int>{};
    for (const auto& [id, item] : d->items)
        if (item->isVisible() && item->sceneBox().intersects(sceneArea)
            && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    d->setSelection(ids);
}

void DesignView::finishInsert(const QPointF& sp)
{
    auto* d = designer_->d.get();
    const PageGeometry geo = d->geometry();
    const auto band = geo.bandAt(pressScene_);
    if (!band)
        return;
    const QPointF origin = band->rect.topLeft();
    const bool snapOn = d->def().page.snapToGrid;
    auto edge = [&](double v) { return snapOn ? snap(v) : v; };
    const QPointF start(edge(pressScene_.x() - origin.x()), edge(pressScene_.y() - origin.y()));
    // A new element starts on the paper: a drawn one is cut at its edges, a clicked one moved.
    const QRectF paper = geo.paper().translated(-origin);
    QRectF r;
    if ((mapFromScene(sp) - pressViewport_).manhattanLength() < QApplication::startDragDistance()) {
        r = QRectF(start, defaultInsertSize(d->mode));
    } else {
        const QPointF end(edge(sp.x() - origin.x()), edge(sp.y() - origin.y()));
        r = QRectF(start, end).normalized();
        r.setWidth(std::max(r.width(), kMinimumUnits));
        r.setHeight(std::max(r.height(), kMinimumUnits));
        const QRectF onPaper = r.intersected(paper);
        if (onPaper.width() >= kMinimumUnits && onPaper.height() >= kMinimumUnits)
            r = onPaper;
    }
    r.translate(shiftOntoPaper(r, paper));
    const QRectF inches(PageGeometry::toInches(r.x()), PageGeometry::toInches(r.y()),
                        PageGeometry::toInches(r.width()), PageGeometry::toInches(r.height()));
    d->insertElement(kindOf(d->mode), band->kind, inches);
}

void DesignView::updateCursor(const QPoint& vp)
{
    auto* d = designer_->d.get();
    if (d->mode != Mode::Select) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    if (auto h = handleAt(vp)) {
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        viewport()->setCursor(shapes[h->second]);
    } else if (elementAt(mapToScene(vp))) {
        viewport()->setCursor(Qt::SizeAllCursor);
    } else if (bandEdgeAt(vp)) {
        viewport()->setCursor(Qt::SplitVCursor);
    } else {
        viewport()->setCursor(Qt::ArrowCursor);
    }
}

void DesignView::nudge(int dx, int dy, bool resize)
{
    auto* d = designer_->d.get();
    const std::vector<report::Element> before = d->selectedElementValues();
    if (before.empty())
        return;
    const PageGeometry geo = d->geometry();
    const double minimum = PageGeometry::toInches(kMinimumUnits);
    std::vector<report::Element> after = before;
    for (report::Element& e : after) {
        QRectF& g = e.geometry;
        if (resize) {
            // A size grows only as far as the paper's right and bottom edges.
            const QRectF scene = geo.sceneRect(e);
            const double roomX = PageGeometry::toInches(geo.paper().right() - scene.right());
            const double roomY = PageGeometry::toInches(geo.paper().bottom() - scene.bottom());
            const double sx = std::min(PageGeometry::toInches(dx), std::max(roomX, 0.0));
            const double sy = std::min(PageGeometry::toInches(dy), std::max(roomY, 0.0));
            g.setWidth(std::max(g.width() + sx, minimum));
            g.setHeight(std::max(g.height() + sy, minimum));
        } else {
            g.translate(PageGeometry::toInches(dx), PageGeometry::toInches(dy));
        }
    }
    if (!resize) {
        // The selection stops at the paper's edge as a whole, keeping its arrangement.
        const QPointF back = shiftOntoPaper(unitedSceneRects(geo, after), geo.paper());
        for (report::Element& e : after)
            e.geometry.translate(PageGeometry::toInches(back.x()), PageGeometry::toInches(back.y()));
    }
    if (after == before)
        return;
    d->pushChange(after, resize ? tr("Resize") : tr("Move"));
    d->emitSelectionInfo();
}

void DesignView::keyPressEvent(QKeyEvent* event)
{
    auto* d = designer_->d.get();
    // The host's toolbar may carry the same shortcuts; then they never reach the view.
    if (event->matches(QKeySequence::Undo)) { designer_->undo(); return; }
    if (event->matches(QKeySequence::Redo)) { designer_->redo(); return; }
    if (event->matches(QKeySequence::Cut)) { designer_->cut(); return; }
    if (event->matches(QKeySequence::Copy)) { designer_->copy(); return; }
    if (event->matches(QKeySequence::Paste)) { designer_->paste(); return; }
    if (event->matches(QKeySequence::SelectAll)) {
        std::vector<int> ids;
        for (const auto& [id, item] : d->items)
            if (item->isVisible())
                ids.push_back(id);
        d->setSelection(ids);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: nudge(-1, 0, shift); return;
    case Qt::Key_Right: nudge(1, 0, shift); return;
    case Qt::Key_Up: nudge(0, -1, shift); return;
    case Qt::Key_Down: nudge(0, 1, shift); return;
    case Qt::Key_Delete: designer_->deleteSelection(); return;
    case Qt::Key_Escape:
        if (d->mode != Mode::Select)
            designer_->setMode(Mode::Select);
        else
            d->setSelection({});
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (d->selection.size() == 1)
            designer_->editProperties(designer_->selectedName());
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignView::contextMenuEvent(QContextMenuEvent* event)
{
    auto* d = designer_->d.get();
    if (d->mode != Mode::Select)
        return;
    // A right click on an element that is not selected picks it first, as in any editor.
    const QPointF sp = mapToScene(event->pos());
    if (const int id = elementAt(sp); id && std::find(d->selection.begin(), d->selection.end(), id) == d->selection.end())
        d->setSelection({id});
    const bool any = !d->selection.empty();
    QMenu menu(this);
    menu.addAction(tr("Cu&t"), designer_, &ReportDesigner::cut)->setEnabled(any);
    menu.addAction(tr("&Copy"), designer_, &ReportDesigner::copy)->setEnabled(any);
    menu.addAction(tr("&Paste"), designer_, &ReportDesigner::paste)->setEnabled(designer_->canPaste());
    menu.addAction(tr("&Delete"), designer_, &ReportDesigner::deleteSelection)->setEnabled(any);
    menu.addSeparator();
    const QString name = designer_->selectedName();
    menu.addAction(tr("P&roperties..."), designer_, [this, name] {
        if (name.isEmpty())
            designer_->editReportOptions();
        else
            designer_->editProperties(name);
    })->setEnabled(d->selection.size() <= 1);
    menu.exec(event->globalPos());
}

void DesignView::wheelEvent(QWheelEvent* event)
{
    // One wheel event, one step, whatever the wheel's resolution.
    const int delta = event->angleDelta().y();
    if (delta != 0 && (event->modifiers() & Qt::ControlModifier)) {
        if (delta > 0)
            designer_->zoomIn();
        else
            designer_->zoomOut();
    } else if (delta != 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (delta < 0 ? kWheelStep : -kWheelStep));
    }
    event->accept();
}

void DesignView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit scrolled();
}

void DesignView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit scrolled();
}

} // namespace designer
