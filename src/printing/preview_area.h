// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

namespace report {
struct Page;
}

namespace printing {

// Shows one laid-out page, paper white on grey, at a zoom where 100 % is 96 pixels per inch
// whatever the screen. The wheel moves the view one scroll step per event; with Ctrl held it asks
// for one zoom step instead.
class PreviewArea : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinZoom = 2;
    static constexpr int kMaxZoom = 2000;

    explicit PreviewArea(QWidget* parent = nullptr);

    // The page to show, or none; the area keeps the pointer, so it must outlive its use here.
    void setPage(const report::Page* page);
    const report::Page* page() const { return page_; }

    int zoom() const { return zoom_; }
    // Takes zoom when it lies in kMinZoom..kMaxZoom and keeps the current one otherwise.
    // Returns the resulting zoom.
    int setZoom(int zoom);

signals:
    // Ctrl and the wheel: +1 to zoom in, -1 to zoom out.
    void zoomStepWanted(int direction);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    class Sheet;
    Sheet* sheet_ = nullptr;
    const report::Page* page_ = nullptr;
    int zoom_ = 100;
};

} // namespace printing
