// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box for a length: shows the report's unit, holds inches.

#include "report/definition.h"

#include <QDoubleSpinBox>

namespace designer {

class LengthBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    LengthBox(report::MeasureUnit unit, double minInches, double maxInches, QWidget* parent = nullptr);

    double inches() const;
    void setInches(double inches);
    // Limits the value to this range of inches; a value outside moves to the nearest end.
    void setInchRange(double minInches, double maxInches);

private:
    report::MeasureUnit unit_;
    // The value as given, so that a box the user did not touch gives back exactly what it got
    // and not its rounded display.
    double exact_ = 0.0;
    double shown_ = 0.0;
};

} // namespace designer
