// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/preview_area.h"

#include "report/page.h"
#include "report/painter.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace printing {

namespace {

// At zoom 100, one inch of paper takes 96 screen pixels.
constexpr double kPixelsPerInch = 96.0;  // pixels per inch at 100 %
constexpr int kPaperGap = 12;              // grey around the paper
constexpr int kShadowWidth = 3;

} // namespace

// The widget inside the scroll area: exactly as large as the paper plus its grey border.
class PreviewArea::Sheet : public QWidget {
public:
    // The sheet's paint event fills every rectangle it is asked to paint. Marking it opaque
    // therefore spares Qt from clearing the background first.
    explicit Sheet(PreviewArea* area)
        : QWidget(area)
        , area_(area)
    {
        setObjectName(QStringLiteral("PreviewSheet"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Example: zoom 150 gives 96 * 150 / 100 = 144 dots per inch.
    double dotsPerInch() const { return kPixelsPerInch * area_->zoom() / 100.0; }

    // The page size is in inches, since it is multiplied by dots per inch. For example, 8.5 by 11
    // inches at zoom 100 gives 816 by 1056 pixels. With no page the size is 0 by 0.
    QSize paperPixels() const
    {
        const report::Page* page = area_->page();
        if (!page)
            return {0, 0};
        const double dpi = dotsPerInch();
        return {int(std::lround(page->size.width() * dpi)), int(std::lround(page->size.height() * dpi))};
    }

    void updateSize()
    {
        const QSize paper = paperPixels();
        // The gap is added on both sides, and the shadow on the right and bottom only. Letter
        // paper at zoom 100 gives 843 by 1083 pixels; with no page the sheet is 27 by 27.
        resize(paper.width() + 2 * kPaperGap + kShadowWidth, paper.height() + 2 * kPaperGap + kShadowWidth);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Fills the exposed part grey first, so an update that only exposes the border still
        // paints it.
        painter.fillRect(event->rect(), palette().color(QPalette::Dark));
        const report::Page* page = area_->page();
        if (!page)
            return;
        const QRect paper(QPoint(kPaperGap, kPaperGap), paperPixels());
        painter.fillRect(paper.translated(kShadowWidth, kShadowWidth), QColor(0, 0, 0, 90));
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Clips to the paper and moves the origin to its corner, so paintPage draws in page
        // coordinates from (0, 0) and nothing spills onto the border.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        report::paintPage(painter, *page, dotsPerInch(), dotsPerInch());
        // Problem marks are drawn after the page so they lie on top of its content.
        report::paintProblemMarks(painter, *page, dotsPerInch(), dotsPerInch());
    }

private:
    PreviewArea* area_;
};

PreviewArea::PreviewArea(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("QRPreview1"));
    // The sheet keeps the size updateSize() gives it instead of stretching to the view. Scroll
    // bars appear when the paper is larger than the view, and the sheet is centred when it is
    // smaller.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    sheet_ = new Sheet(this);
    setWidget(sheet_);
    // One wheel notch or arrow-key step moves the view by 32 pixels.
    verticalScrollBar()->setSingleStep(32);
    horizontalScrollBar()->setSingleStep(32);
    sheet_->updateSize();
}

void PreviewArea::setPage(const report::Page* page)
{
    page_ = page;
    sheet_->updateSize();
}

int PreviewArea::setZoom(int zoom)
{
    // An out-of-range or unchanged zoom returns the current zoom without touching the scroll
    // position.
    if (zoom < kMinZoom || zoom > kMaxZoom || zoom == zoom_)
        return zoom_;
    // Keep the same spot of the paper at the top left of the view.
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // Both scroll values are scaled by the zoom ratio. For example, going from 100 to 200 with a
    // vertical value of 300 gives 600. The values are set only after the resize, because before it
    // the bars' maximum still belongs to the smaller sheet and would cut them short.
    const double factor = double(zoom) / zoom_;
    const int top = int(std::lround(v->value() * factor));
    const int left = int(std::lround(h->value() * factor));
    zoom_ = zoom;
    sheet_->updateSize();
    v->setValue(top);
    h->setValue(left);
    return zoom_;
}

void PreviewArea::wheelEvent(QWheelEvent* event)
{
    // Only the vertical part of the wheel is looked at; its size is ignored apart from its sign.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // A sideways wheel or swipe keeps its usual meaning.
        QScrollArea::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        emit zoomStepWanted(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // Wheel towards the user (negative delta) scrolls down by one single step per event, however
    // far the wheel turned.
    verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                  : QAbstractSlider::SliderSingleStepSub);
    event->accept();
}

} // namespace printing
