// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Properties of a shape: its kind, pen and brush.

#include "designer/element_dialog.h"

class QComboBox;
class QDoubleSpinBox;

namespace designer {

class ColorButton;
class LengthBox;

class ShapeDialog : public ElementDialog {
    Q_OBJECT

public:
    ShapeDialog(const report::Element& element, const report::Definition& definition, QWidget* parent);

protected:
    void store(report::Element& element) const override;

private:
    QComboBox* shape_;
    QComboBox* penStyle_;
    ColorButton* penColor_;
    QDoubleSpinBox* penWidth_;
    QComboBox* brushStyle_;
    ColorButton* brushColor_;
    LengthBox* cornerRadius_;
};

} // namespace designer
