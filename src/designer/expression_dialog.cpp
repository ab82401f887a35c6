#include "designer/expression_dialog.h"

#include "designer/expression_editor.h"
#include "designer/text_style_editor.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace designer {

ExpressionDialog::ExpressionDialog(const report::Element& element, const report::Definition& definition,
                                   const QStringList& fields, QWidget* parent)
    : ElementDialog(element, definition, parent)
{
    setObjectName(QStringLiteral("ExpressionDialog"));
    setWindowTitle(tr("Expression Properties"));
    auto* tabs = new QTabWidget;
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    editor = new ExpressionEditor(element.text, fields);
    editor->setObjectName(QStringLiteral("expressionEditor"));
    displayFormat = new QLineEdit(element.displayFormat);
    displayFormat->setObjectName(QStringLiteral("edtDisplayFormat"));
    displayFormat->setPlaceholderText(tr("e.g. #,##0.00 or mm/dd/yyyy"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Display format:"), displayFormat);
    firstLayout->addWidget(editor, 1);
    firstLayout->addLayout(form);
    tabs->addTab(first, tr("&Expression"));
    styleEditor = new TextStyleEditor(element.style);
    styleEditor->setObjectName(QStringLiteral("textStyle"));
    tabs->addTab(styleEditor, tr("&Appearance"));
    content()->addWidget(tabs);
    resize(560, 520);
}

void ExpressionDialog::store(report::Element& element) const
{
    element.text = editor->expression();
    element.displayFormat = displayFormat->text();
    element.style = styleEditor->style();
}

QString ExpressionDialog::problem() const
{
    const QString family = styleEditor->familyProblem();
    return family.isEmpty() ? editor->problem(true) : family;
}

} // namespace designer
