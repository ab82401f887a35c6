// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/expression_dialog.h"

#include "designer/expression_editor.h"
#include "designer/text_style_editor.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace designer {

// The base constructor has already built the name and position boxes, so this only adds the
// expression and appearance tabs to content().
ExpressionDialog::ExpressionDialog(const report::Element& element, const report::Definition& definition,
                                   const QStringList& fields, QWidget* parent)
    : ElementDialog(element, definition, parent)
{
    setObjectName(QStringLiteral("ExpressionDialog"));
    setWindowTitle(tr("Expression Properties"));
    auto* tabs = new QTabWidget;
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    editor_ = new ExpressionEditor(element.text, fields);
    editor_->setObjectName(QStringLiteral("expressionEditor"));
    displayFormat_ = new QLineEdit(element.displayFormat);
    displayFormat_->setObjectName(QStringLiteral("edtDisplayFormat"));
    displayFormat_->setPlaceholderText(tr("e.g. #,##0.00 or mm/dd/yyyy"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Display format:"), displayFormat_);
    firstLayout->addWidget(editor_, 1);
    firstLayout->addLayout(form);
    tabs->addTab(first, tr("&Expression"));
    styleEditor_ = new TextStyleEditor(element.style);
    styleEditor_->setObjectName(QStringLiteral("textStyle"));
    tabs->addTab(styleEditor_, tr("&Appearance"));
    content()->addWidget(tabs);
    // The expression editor needs room, so the dialog opens larger than its minimum layout.
    resize(560, 520);
}

void ExpressionDialog::store(report::Element& element) const
{
    // Called from element() after the base class has set the name and geometry.
    element.text = editor_->expression();
    element.displayFormat = displayFormat_->text();
    element.style = styleEditor_->style();
}

QString ExpressionDialog::problem() const
{
    const QString family = styleEditor_->familyProblem();
    return family.isEmpty() ? editor_->problem(true) : family;
}

} // namespace designer
