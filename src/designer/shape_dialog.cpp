// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/shape_dialog.h"

#include "designer/color_button.h"
#include "designer/length_box.h"
#include "designer/text_style_editor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>

namespace designer {

using report::ShapeKind;

ShapeDialog::ShapeDialog(const report::Element& element, const report::Definition& definition, QWidget* parent)
    : ElementDialog(element, definition, parent)
{
    setObjectName(QStringLiteral("ShapeDialog"));
    setWindowTitle(tr("Shape Properties"));
    auto* box = new QGroupBox(tr("Shape"));
    auto* form = new QFormLayout(box);
    shape_ = new QComboBox;
    shape_->setObjectName(QStringLiteral("cmbShape"));
    // Each entry carries its ShapeKind as data; the constructor and store() go by that data, not
    // by the entry's position.
    shape_->addItem(tr("Rectangle"), int(ShapeKind::Rectangle));
    shape_->addItem(tr("Rounded rectangle"), int(ShapeKind::RoundedRectangle));
    shape_->addItem(tr("Ellipse"), int(ShapeKind::Ellipse));
    shape_->addItem(tr("Horizontal line"), int(ShapeKind::HorizontalLine));
    shape_->addItem(tr("Vertical line"), int(ShapeKind::VerticalLine));
    shape_->addItem(tr("Diagonal line (down)"), int(ShapeKind::DiagonalDown));
    shape_->addItem(tr("Diagonal line (up)"), int(ShapeKind::DiagonalUp));
    // The element's current kind is selected by its data value.
    shape_->setCurrentIndex(shape_->findData(int(element.shape)));
    cornerRadius_ = new LengthBox(unit(), 0, 10);
    cornerRadius_->setObjectName(QStringLiteral("edtCornerRadius"));
    cornerRadius_->setInches(element.cornerRadius);
    penStyle_ = new QComboBox;
    penStyle_->setObjectName(QStringLiteral("cmbPenStyle"));
    // A shape may have no pen, so this list starts with None.
    addPenStyles(penStyle_, true);
    penStyle_->setCurrentIndex(penStyle_->findData(int(element.pen.style)));
    penColor_ = new ColorButton(element.pen.color);
    penColor_->setObjectName(QStringLiteral("btnPenColor"));
    penWidth_ = new QDoubleSpinBox;
    penWidth_->setObjectName(QStringLiteral("spnPenWidth"));
    // Pen width is shown in points and stored in inches (72 points each): a stored 0.01 shows as
    // 0.72 pt.
    penWidth_->setRange(0.25, 72);
    penWidth_->setDecimals(2);
    penWidth_->setSingleStep(0.25);
    penWidth_->setSuffix(tr(" pt"));
    penWidth_->setValue(element.pen.width * 72.0);
    brushStyle_ = new QComboBox;
    brushStyle_->setObjectName(QStringLiteral("cmbBrushStyle"));
    brushStyle_->addItem(tr("None"), int(report::BrushStyle::None));
    brushStyle_->addItem(tr("Solid"), int(report::BrushStyle::Solid));
    brushStyle_->setCurrentIndex(brushStyle_->findData(int(element.brush.style)));
    brushColor_ = new ColorButton(element.brush.color);
    brushColor_->setObjectName(QStringLiteral("btnBrushColor"));
    form->addRow(tr("&Kind:"), shape_);
    form->addRow(tr("Corner &radius:"), cornerRadius_);
    form->addRow(tr("&Pen:"), penStyle_);
    form->addRow(tr("Pen color:"), penColor_);
    form->addRow(tr("Pen &width:"), penWidth_);
    form->addRow(tr("&Fill:"), brushStyle_);
    form->addRow(tr("Fill color:"), brushColor_);
    content()->addWidget(box);
    // Corner radius only matters for a rounded rectangle, and fill color only for a solid fill;
    // this runs on either combo's change and once now, so the first state matches the element.
    auto sync = [this] {
        cornerRadius_->setEnabled(ShapeKind(shape_->currentData().toInt()) == ShapeKind::RoundedRectangle);
        brushColor_->setEnabled(brushStyle_->currentData().toInt() == int(report::BrushStyle::Solid));
    };
    connect(shape_, &QComboBox::currentIndexChanged, this, sync);
    connect(brushStyle_, &QComboBox::currentIndexChanged, this, sync);
    sync();
}

void ShapeDialog::store(report::Element& element) const
{
    // The combos' data values are cast straight back to the report's enums.
    element.shape = ShapeKind(shape_->currentData().toInt());
    element.cornerRadius = cornerRadius_->inches();
    element.pen.style = report::PenStyle(penStyle_->currentData().toInt());
    element.pen.color = penColor_->color();
    // The spin box shows two decimals, so an untouched width can differ from the stored one by
    // rounding; only a change of at least 0.005 pt replaces it. A stored 0.0035 in shows as 0.25
    // pt, differs by 0.002, and is kept.
    if (std::abs(penWidth_->value() - initial().pen.width * 72.0) >= 0.005)
        element.pen.width = penWidth_->value() / 72.0;
    element.brush.style = report::BrushStyle(brushStyle_->currentData().toInt());
    // The fill color is stored even when a None fill has disabled its button.
    element.brush.color = brushColor_->color();
}

} // namespace designer
