// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/design_view.h"

#include "designer/design_editor.h"
#include "designer/designer_widget.h"
#include "designer/element_item.h"
#include "designer/element_moves.h"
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

// Size handed to ElementMoves::insertRect, which gets no release point when the press was only a
// click.
QSizeF defaultInsertSize(Mode mode)
{
    switch (mode) {
    case Mode::InsertLabel:
    case Mode::InsertExpression: return QSizeF(96, 20);
    case Mode::InsertShape: return QSizeF(96, 48);
    case Mode::InsertImage: return QSizeF(96, 96);
    case Mode::Select: break;
    }
    // Select mode reaches here and gets the label size.
    return QSizeF(96, 20);
}

// Select and label modes both give a label.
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

DesignView::DesignView(DesignEditor* editor, ReportDesigner* owner, QGraphicsScene* scene)
    : QGraphicsView(scene, owner), editor_(editor), designer_(owner)
{
    setObjectName(QStringLiteral("designArea"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(128, 128, 128));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The whole viewport is redrawn on each update instead of only the changed regions.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setDragMode(QGraphicsView::NoDrag);
    // The same step is used by wheelEvent, so arrows and the wheel scroll alike.
    verticalScrollBar()->setSingleStep(kWheelStep);
    horizontalScrollBar()->setSingleStep(kWheelStep);
    // A child of the viewport, so its geometry is in viewport pixels.
    rubber_ = new QRubberBand(QRubberBand::Rectangle, viewport());
}

// Returns the id of the topmost visible element whose box, grown by the slack, contains p, or 0
// when there is none.
int DesignView::elementAt(const QPointF& p) const
{
    // Thin lines stay easy to pick: a few screen pixels of slack around every element.
    const double slack = 2.0 / std::max(transform().m11(), 0.01);
    const QRectF probe(p.x() - slack, p.y() - slack, 2 * slack, 2 * slack);
    // Topmost first, so the element on top wins; the probe only preselects by bounding rectangle
    // and the box test below decides.
    for (QGraphicsItem* item : scene()->items(probe, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        if (item->type() != ElementItem::Type || !item->isVisible())
            continue;
        const auto* e = static_cast<const ElementItem*>(item);
        if (e->sceneBox().adjusted(-slack, -slack, slack, slack).contains(p))
            return e->elementId();
    }
    return 0;
}

// Returns the selected element's id and the handle's index, compared in viewport pixels so the
// reach does not depend on the zoom.
std::optional<std::pair<int, int>> DesignView::handleAt(const QPoint& vp) const
{
    const std::vector<int>& selection = editor_->selection();
    // Half the handle's size plus two pixels on each side.
    const double reach = SelectionItem::kHandlePixels / 2.0 + 2.0;
    // The most recently picked element is tried first, so where handles overlap its handle wins.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const auto points = SelectionItem::handlePoints(editor_->sceneRectOf(*it));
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
    const PageGeometry geo = editor_->geometry();
    for (const auto& b : geo.bands()) {
        const QPoint left = mapFromScene(b.rect.bottomLeft());
        const QPoint right = mapFromScene(b.rect.bottomRight());
        // Within 3 pixels above or below a band's bottom edge and between its ends; the first band
        // in geometry order wins.
        if (std::abs(vp.y() - left.y()) <= 3 && vp.x() >= left.x() && vp.x() <= right.x())
            return b.kind;
    }
    return std::nullopt;
}

void DesignView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons get the default handling.
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    pressViewport_ = event->position().toPoint();
    pressScene_ = mapToScene(pressViewport_);
    // Ends any drag the editor still holds, so a lost release cannot leave its merge key behind.
    editor_->endDrag();
    moving_ = false;
    // In an insert mode all the work happens on release.
    if (designer_->mode() != Mode::Select) {
        drag_ = Drag::Insert;
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Handles come before elements; with Shift held they are ignored, so Shift-click always
    // toggles the element.
    if (auto h = handleAt(pressViewport_); h && !shift) {
        drag_ = Drag::Resize;
        anchorId_ = h->first;
        editor_->beginResize(h->first, h->second);
        return;
    }
    const int id = elementAt(pressScene_);
    // A band edge counts only where no element is under the pointer; it also selects that band.
    if (auto edge = bandEdgeAt(pressViewport_); edge && !id) {
        drag_ = Drag::BandResize;
        editor_->beginBandResize(*edge);
        editor_->setSelection({}, bandObjectName(*edge));
        return;
    }
    if (id) {
        std::vector<int> ids = editor_->selection();
        const bool selected = std::find(ids.begin(), ids.end(), id) != ids.end();
        // Pressing an element of a multi-selection keeps all of it for a drag; if no drag follows,
        // the release narrows the selection to this element.
        collapseOnRelease_ = selected && !shift && ids.size() > 1;
        if (shift) {
            // Shift-click on a selected element deselects it and starts no drag.
            if (selected) {
                ids.erase(std::find(ids.begin(), ids.end(), id));
                editor_->setSelection(ids);
                drag_ = Drag::None;
                return;
            }
            // Shift-click on an unselected element adds it, and a drag then moves the grown
            // selection.
            ids.push_back(id);
        } else if (!selected) {
            ids = {id};
        }
        editor_->setSelection(ids);
        drag_ = Drag::Move;
        anchorId_ = id;
        editor_->beginMove(id);
        return;
    }
    // On empty paper a rubber band starts at the press point.
    drag_ = Drag::Rubber;
    rubber_->setGeometry(QRect(pressViewport_, QSize()));
    rubber_->show();
}

void DesignView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint vp = event->position().toPoint();
    const QPointF sp = mapToScene(vp);
    emit pointerMoved(sp);
    switch (drag_) {
    case Drag::Move:
        // A shaky click is no move; once the drag has started it follows the mouse everywhere.
        if (!moving_ && (vp - pressViewport_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Once dragging, releasing no longer narrows the selection.
        moving_ = true;
        collapseOnRelease_ = false;
        // The delta is total from the press, in scene units; Alt ignores the grid for this step.
        editor_->dragBy(sp - pressScene_, event->modifiers() & Qt::AltModifier);
        break;
    case Drag::Resize:
    case Drag::BandResize:
        // A resize follows the mouse from the first move, without the drag threshold.
        editor_->dragBy(sp - pressScene_);
        break;
    case Drag::Rubber:
        rubber_->setGeometry(QRect(pressViewport_, vp).normalized());
        break;
    default:
        // With no button drag, only the cursor shape follows the pointer.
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
    // Kept before resetting, so a nested event sees no drag in progress.
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was == Drag::Move && collapseOnRelease_)
        editor_->setSelection({anchorId_});
    collapseOnRelease_ = false;
    // Runs after a possible narrowing, and drops the merge key so the next drag is a new undo
    // step.
    editor_->endDrag();
    if (was == Drag::Rubber)
        finishRubber(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier);
    else if (was == Drag::Insert)
        finishInsert(mapToScene(event->position().toPoint()));
    else if (was == Drag::Move || was == Drag::Resize || was == Drag::BandResize)
        emit editFinished();
}

void DesignView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || designer_->mode() != Mode::Select)
        return;
    // The first press and release already ran; this clears their state and any rubber band.
    drag_ = Drag::None;
    rubber_->hide();
    const QPointF sp = mapToScene(event->position().toPoint());
    if (const int id = elementAt(sp)) {
        // An element opens its properties; the paper of a band opens the report options.
        if (const report::Element* e = editor_->definition().findElementById(id))
            designer_->editProperties(e->name);
    } else if (editor_->geometry().bandAt(sp)) {
        designer_->editReportOptions();
    }
}

void DesignView::finishRubber(const QPoint& vp, bool add)
{
    rubber_->hide();
    const QRect area = QRect(pressViewport_, vp).normalized();
    // Under 3 pixels in both directions the drag counts as a click.
    if (area.width() < 3 && area.height() < 3) {
        // A click on the paper selects the band under it.
        if (add)
            return;
        const auto band = editor_->geometry().bandAt(pressScene_);
        editor_->setSelection({}, band ? bandObjectName(band->kind) : QString());
        return;
    }
    // The viewport rectangle is mapped to the scene; any visible element touching it, even in
    // part, is caught.
    const QRectF sceneArea = mapToScene(area).boundingRect();
    std::vector<int> caught;
    for (QGraphicsItem* item : scene()->items()) {
        if (item->type() != ElementItem::Type || !item->isVisible())
            continue;
        const auto* e = static_cast<const ElementItem*>(item);
        if (e->sceneBox().intersects(sceneArea))
            caught.push_back(e->elementId());
    }
    // Caught ids are added in id order after the current selection (Shift) with duplicates
    // skipped, so earlier picks keep their place.
    std::sort(caught.begin(), caught.end());
    std::vector<int> ids = add ? editor_->selection() : std::vector<int>{};
    for (int id : caught)
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    editor_->setSelection(ids);
}

void DesignView::finishInsert(const QPointF& sp)
{
    // The band under the press decides; a press outside every band inserts nothing.
    const auto band = editor_->geometry().bandAt(pressScene_);
    if (!band)
        return;
    std::optional<QPointF> release;
    // A release point is passed only after a real drag; for a click insertRect uses the default
    // size.
    if ((mapFromScene(sp) - pressViewport_).manhattanLength() >= QApplication::startDragDistance())
        release = sp;
    const Mode mode = designer_->mode();
    const QRectF inches =
        ElementMoves::insertRect(editor_->definition(), *band, pressScene_, release, defaultInsertSize(mode));
    // Nothing is added here; the listener gets the kind, the band and the rectangle in inches.
    emit insertRequested(kindOf(mode), band->kind, inches);
}

void DesignView::updateCursor(const QPoint& vp)
{
    if (designer_->mode() != Mode::Select) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    if (auto h = handleAt(vp)) {
        // One shape per handle index from SelectionItem::handlePoints; index i and i + 4 share a
        // shape.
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
    // editFinished comes only when a press actually changed something.
    if (editor_->nudge(dx, dy, resize))
        emit editFinished();
}

void DesignView::keyPressEvent(QKeyEvent* event)
{
    // The host's toolbar may carry the same shortcuts; then they never reach the view.
    if (event->matches(QKeySequence::Undo)) { designer_->undo(); return; }
    if (event->matches(QKeySequence::Redo)) { designer_->redo(); return; }
    if (event->matches(QKeySequence::Cut)) { designer_->cut(); return; }
    if (event->matches(QKeySequence::Copy)) { designer_->copy(); return; }
    if (event->matches(QKeySequence::Paste)) { designer_->paste(); return; }
    if (event->matches(QKeySequence::SelectAll)) {
        editor_->selectAll();
        return;
    }
    // Shift turns the arrow keys from moving into resizing.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    // One scene unit per press.
    case Qt::Key_Left: nudge(-1, 0, shift); return;
    case Qt::Key_Right: nudge(1, 0, shift); return;
    case Qt::Key_Up: nudge(0, -1, shift); return;
    case Qt::Key_Down: nudge(0, 1, shift); return;
    case Qt::Key_Delete: designer_->deleteSelection(); return;
    case Qt::Key_Escape:
        // Escape first leaves an insert mode; a second Escape clears the selection.
        if (designer_->mode() != Mode::Select)
            designer_->setMode(Mode::Select);
        else
            editor_->setSelection({});
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens properties only when exactly one element is selected.
        if (editor_->selection().size() == 1)
            designer_->editProperties(designer_->selectedName());
        return;
    default:
        break;
    }
    // Keys not handled here get the default handling, such as scrolling.
    QGraphicsView::keyPressEvent(event);
}

void DesignView::contextMenuEvent(QContextMenuEvent* event)
{
    if (designer_->mode() != Mode::Select)
        return;
    // A right click on an element that is not selected picks it first, as in any editor.
    const QPointF sp = mapToScene(event->pos());
    const std::vector<int>& selection = editor_->selection();
    if (const int id = elementAt(sp); id && std::find(selection.begin(), selection.end(), id) == selection.end())
        editor_->setSelection({id});
    const bool any = !editor_->selection().empty();
    QMenu menu(this);
    menu.addAction(tr("Cu&t"), designer_, &ReportDesigner::cut)->setEnabled(any);
    menu.addAction(tr("&Copy"), designer_, &ReportDesigner::copy)->setEnabled(any);
    menu.addAction(tr("&Paste"), designer_, &ReportDesigner::paste)->setEnabled(designer_->canPaste());
    menu.addAction(tr("&Delete"), designer_, &ReportDesigner::deleteSelection)->setEnabled(any);
    menu.addSeparator();
    // The name is taken when the menu opens; an empty name opens the report options.
    const QString name = designer_->selectedName();
    menu.addAction(tr("P&roperties..."), designer_, [this, name] {
        if (name.isEmpty())
            designer_->editReportOptions();
        else
            designer_->editProperties(name);
    })->setEnabled(editor_->selection().size() <= 1);
    menu.exec(event->globalPos());
}

void DesignView::wheelEvent(QWheelEvent* event)
{
    // One wheel event, one step, whatever the wheel's resolution.
    const int delta = event->angleDelta().y();
    if (delta != 0 && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl with the wheel zooms one step per event.
        if (delta > 0)
            designer_->zoomIn();
        else
            designer_->zoomOut();
    } else if (delta != 0) {
        QScrollBar* bar = verticalScrollBar();
        // Turning the wheel toward the user (negative delta) scrolls down one step.
        bar->setValue(bar->value() + (delta < 0 ? kWheelStep : -kWheelStep));
    }
    // Accepted, so the event never reaches the parent widget.
    event->accept();
}

void DesignView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Emitted after every scroll and resize, so listeners see each change of the visible area.
    emit scrolled();
}

void DesignView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    emit scrolled();
}

} // namespace designer
