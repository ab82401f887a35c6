// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/label_dialog.h"

#include "designer/text_style_editor.h"
#include "report/limits.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace designer {

// Edits a label's text in a short plain-text box and its look through a TextStyleEditor that
// starts from the element's style. store() writes both back to the element. problem() checks the
// text length against report::kMaxLabelLength first, and only if that passes does it hand over to
// the style editor's font family check.
LabelDialog::LabelDialog(const report::Element& element, const report::Definition& definition, QWidget* parent)
    : ElementDialog(element, definition, parent)
{
    setObjectName(QStringLiteral("LabelDialog"));
    setWindowTitle(tr("Label Properties"));
    text_ = new QPlainTextEdit(element.text);
    text_->setObjectName(QStringLiteral("edtText"));
    text_->setTabChangesFocus(true);
    text_->setMaximumHeight(80);
    styleEditor_ = new TextStyleEditor(element.style);
    styleEditor_->setObjectName(QStringLiteral("textStyle"));
    auto* caption = new QLabel(tr("&Text:"));
    caption->setBuddy(text_);
    content()->addWidget(caption);
    content()->addWidget(text_);
    content()->addWidget(styleEditor_);
    // Focus with all the text selected lets the user's first keystroke replace the old text.
    text_->setFocus();
    text_->selectAll();
}

void LabelDialog::store(report::Element& element) const
{
    element.text = text_->toPlainText();
    element.style = styleEditor_->style();
}

QString LabelDialog::problem() const
{
    // The length is counted in QString code units, so line breaks count, and a character outside
    // the basic plane counts as two.
    const qsizetype length = text_->toPlainText().size();
    if (length > report::kMaxLabelLength)
        return tr("The text has %1 characters; a label holds at most %2.").arg(length).arg(report::kMaxLabelLength);
    return styleEditor_->familyProblem();
}

} // namespace designer
