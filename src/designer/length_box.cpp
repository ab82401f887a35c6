// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/length_box.h"

namespace designer {

namespace {
// Converts lengths between inches, which the box stores and returns, and the report's unit, which
// it displays. perInch() gives the factor: 25.4 for millimetres and 1 otherwise.
double perInch(report::MeasureUnit unit)
{
    return unit == report::MeasureUnit::Millimetres ? 25.4 : 1.0;
}
} // namespace

LengthBox::LengthBox(report::MeasureUnit measureUnit, double minInches, double maxInches, QWidget* parent)
    : QDoubleSpinBox(parent), unit_(measureUnit)
{
    const bool mm = unit_ == report::MeasureUnit::Millimetres;
    setDecimals(mm ? 2 : 3);
    setSingleStep(mm ? 1.0 : 0.05);
    setRange(minInches * perInch(unit_), maxInches * perInch(unit_));
    setSuffix(mm ? QStringLiteral(" mm") : QStringLiteral(" in"));
    // Without keyboard tracking, valueChanged fires only when editing finishes, not on every
    // keystroke.
    setKeyboardTracking(false);
}

double LengthBox::inches() const
{
    // For example, setInches(1.0/3) in millimetres shows 8.47. While the box is untouched,
    // inches() returns 0.3333... rather than 8.47/25.4.
    return value() == shown_ ? exact_ : value() / perInch(unit_);
}

void LengthBox::setInches(double inches)
{
    setValue(inches * perInch(unit_));
    exact_ = inches;
    shown_ = value();
}

void LengthBox::setInchRange(double minInches, double maxInches)
{
    const double before = value();
    setRange(minInches * perInch(unit_), maxInches * perInch(unit_));
    // An exact value that still fits stays exact; one that was moved takes the shown end.
    if (value() == before && exact_ >= minInches - 1e-9 && exact_ <= maxInches + 1e-9)
        return;
    exact_ = value() / perInch(unit_);
    shown_ = value();
}

} // namespace designer
