#include "designer/label_dialog.h"

#include "designer/text_style_editor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace designer {

LabelDialog::LabelDialog(const report::Element& element, const report::Definition& definition, QWidget* parent)
    : ElementDialog(element, definition, parent)
{
    setObjectName(QStringLiteral("LabelDialog"));
    setWindowTitle(tr("Label Properties"));
    text = new QPlainTextEdit(element.text);
    text->setObjectName(QStringLiteral("edtText"));
    text->setTabChangesFocus(true);
    text->setMaximumHeight(80);
    styleEditor = new TextStyleEditor(element.style);
    styleEditor->setObjectName(QStringLiteral("textStyle"));
    auto* caption = new QLabel(tr("&Text:"));
    caption->setBuddy(text);
    content()->addWidget(caption);
    content()->addWidget(text);
    content()->addWidget(styleEditor);
    text->setFocus();
    text->selectAll();
}

void LabelDialog::store(report::Element& element) const
{
    element.text = text->toPlainText();
    element.style = styleEditor->style();
}

QString LabelDialog::problem() const
{
    return styleEditor->familyProblem();
}

} // namespace designer
