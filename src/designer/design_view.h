// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design area: shows the scene at the report's zoom and turns mouse and keys into edits
// (select, rubber band, move, resize, insert) that it hands to the designer's editor.

#include "report/definition.h"

#include <QGraphicsView>

#include <optional>
#include <utility>

class QRubberBand;

namespace designer {

class DesignEditor;
class ReportDesigner;

class DesignView : public QGraphicsView {
    Q_OBJECT

public:
    DesignView(DesignEditor* editor, ReportDesigner* designer, QGraphicsScene* scene);

    // Pixels the page moves for one wheel step.
    static constexpr int kWheelStep = 38;

    // The topmost element under a scene point, or 0.
    int elementAt(const QPointF& scenePoint) const;

signals:
    void scrolled();
    // The mouse is over this scene point.
    void pointerMoved(const QPointF& scenePoint);
    // An element of `kind` was drawn or clicked in at `inches`, relative to `band`.
    void insertRequested(report::ElementKind kind, report::BandKind band, const QRectF& inches);
    // A drag or a key changed the selected elements or a band.
    void editFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandResize, Rubber, Insert };

    // The handle of a selected element under a viewport point: (element id, handle index).
    std::optional<std::pair<int, int>> handleAt(const QPoint& viewportPoint) const;
    // The band whose bottom edge is under a viewport point.
    std::optional<report::BandKind> bandEdgeAt(const QPoint& viewportPoint) const;
    void finishRubber(const QPoint& viewportPoint, bool add);
    void finishInsert(const QPointF& scenePoint);
    void updateCursor(const QPoint& viewportPoint);
    void nudge(int dx, int dy, bool resize);

    DesignEditor* editor_;
    ReportDesigner* designer_;
    Drag drag_ = Drag::None;
    QPoint pressViewport_;
    QPointF pressScene_;
    int anchorId_ = 0;
    bool moving_ = false;
    bool collapseOnRelease_ = false;  // a click on one of several selected elements picks it alone
    QRubberBand* rubber_ = nullptr;
};

} // namespace designer
