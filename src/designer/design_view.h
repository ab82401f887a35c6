// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design area: shows the scene at the report's zoom and turns mouse and keys into edits
// (select, rubber band, move, resize, insert) that go through the designer's undo commands.

#include "report/definition.h"

#include <QGraphicsView>

#include <optional>
#include <vector>

class QRubberBand;

namespace designer {

class ReportDesigner;

class DesignView : public QGraphicsView {
    Q_OBJECT

public:
    DesignView(ReportDesigner* designer, QGraphicsScene* scene);

    // Pixels the page moves for one wheel step.
    static constexpr int kWheelStep = 38;

    // The topmost element under a scene point, or 0.
    int elementAt(const QPointF& scenePoint) const;

signals:
    void scrolled();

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
    double snap(double units) const;
    // The band whose bottom edge is under a viewport point.
    std::optional<report::BandKind> bandEdgeAt(const QPoint& viewportPoint) const;
    void resizeBand(double sceneDeltaY);
    void moveSelection(const QPointF& sceneDelta, bool snapToGrid);
    void resizeElement(const QPointF& sceneDelta);
    void finishRubber(const QPoint& viewportPoint, bool add);
    void finishInsert(const QPointF& scenePoint);
    void updateCursor(const QPoint& viewportPoint);
    void nudge(int dx, int dy, bool resize);

    ReportDesigner* designer_;
    Drag drag_ = Drag::None;
    QPoint pressViewport_;
    QPointF pressScene_;
    int anchorId_ = 0;
    int handle_ = -1;
    report::BandKind band_ = report::BandKind::Detail;
    bool moving_ = false;
    bool collapseOnRelease_ = false;  // a click on one of several selected elements picks it alone
    int mergeKey_ = 0;
    std::vector<report::Element> original_;
    QRubberBand* rubber_ = nullptr;
};

} // namespace designer
