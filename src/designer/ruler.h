// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The horizontal ruler above the design area: inches or millimetres from the paper's left edge,
// following the design area's horizontal scroll and zoom.

#include "report/definition.h"

#include <QWidget>

namespace designer {

class Ruler : public QWidget {
    Q_OBJECT

public:
    explicit Ruler(QWidget* parent = nullptr);

    // `originX`: where the paper's left edge is, in the ruler's pixels; `pixelsPerInch` at the zoom.
    void setScale(double originX, double pixelsPerInch, report::MeasureUnit unit);
    // Marks the mouse position (ruler pixels); a negative value hides the mark.
    void setMarker(double x);

    double origin() const { return originX_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double originX_ = 0;
    double pixelsPerInch_ = 96;
    report::MeasureUnit unit_ = report::MeasureUnit::Inches;
    double marker_ = -1;
};

} // namespace designer
