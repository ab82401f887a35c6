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
    shape = new QComboBox;
    shape->setObjectName(QStringLiteral("cmbShape"));
    shape->addItem(tr("Rectangle"), int(ShapeKind::Rectangle));
    shape->addItem(tr("Rounded rectangle"), int(ShapeKind::RoundedRectangle));
    shape->addItem(tr("Ellipse"), int(ShapeKind::Ellipse));
    shape->addItem(tr("Horizontal line"), int(ShapeKind::HorizontalLine));
    shape->addItem(tr("Vertical line"), int(ShapeKind::VerticalLine));
    shape->addItem(tr("Diagonal line (down)"), int(ShapeKind::DiagonalDown));
    shape->addItem(tr("Diagonal line (up)"), int(ShapeKind::DiagonalUp));
    shape->setCurrentIndex(shape->findData(int(element.shape)));
    cornerRadius = new LengthBox(unit(), 0, 10);
    cornerRadius->setObjectName(QStringLiteral("edtCornerRadius"));
    cornerRadius->setInches(element.cornerRadius);
    penStyle = new QComboBox;
    penStyle->setObjectName(QStringLiteral("cmbPenStyle"));
    addPenStyles(penStyle, true);
    penStyle->setCurrentIndex(penStyle->findData(int(element.pen.style)));
    penColor = new ColorButton(element.pen.color);
    penColor->setObjectName(QStringLiteral("btnPenColor"));
    penWidth = new QDoubleSpinBox;
    penWidth->setObjectName(QStringLiteral("spnPenWidth"));
    penWidth->setRange(0.25, 72);
    penWidth->setDecimals(2);
    penWidth->setSingleStep(0.25);
    penWidth->setSuffix(tr(" pt"));
    penWidth->setValue(element.pen.width * 72.0);
    brushStyle = new QComboBox;
    brushStyle->setObjectName(QStringLiteral("cmbBrushStyle"));
    brushStyle->addItem(tr("None"), int(report::BrushStyle::None));
    brushStyle->addItem(tr("Solid"), int(report::BrushStyle::Solid));
    brushStyle->setCurrentIndex(brushStyle->findData(int(element.brush.style)));
    brushColor = new ColorButton(element.brush.color);
    brushColor->setObjectName(QStringLiteral("btnBrushColor"));
    form->addRow(tr("&Kind:"), shape);
    form->addRow(tr("Corner &radius:"), cornerRadius);
    form->addRow(tr("&Pen:"), penStyle);
    form->addRow(tr("Pen color:"), penColor);
    form->addRow(tr("Pen &width:"), penWidth);
    form->addRow(tr("&Fill:"), brushStyle);
    form->addRow(tr("Fill color:"), brushColor);
    content()->addWidget(box);
    auto sync = [this] {
        cornerRadius->setEnabled(ShapeKind(shape->currentData().toInt()) == ShapeKind::RoundedRectangle);
        brushColor->setEnabled(brushStyle->currentData().toInt() == int(report::BrushStyle::Solid));
    };
    connect(shape, &QComboBox::currentIndexChanged, this, sync);
    connect(brushStyle, &QComboBox::currentIndexChanged, this, sync);
    sync();
}

void ShapeDialog::store(report::Element& element) const
{
    element.shape = ShapeKind(shape->currentData().toInt());
    element.cornerRadius = cornerRadius->inches();
    element.pen.style = report::PenStyle(penStyle->currentData().toInt());
    element.pen.color = penColor->color();
    if (std::abs(penWidth->value() - initial().pen.width * 72.0) >= 0.005)
        element.pen.width = penWidth->value() / 72.0;
    element.brush.style = report::BrushStyle(brushStyle->currentData().toInt());
    element.brush.color = brushColor->color();
}

} // namespace designer
