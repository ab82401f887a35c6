// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Properties of a label: its text and how it looks.

#include "designer/element_dialog.h"

class QPlainTextEdit;

namespace designer {

class TextStyleEditor;

class LabelDialog : public ElementDialog {
    Q_OBJECT

public:
    LabelDialog(const report::Element& element, const report::Definition& definition, QWidget* parent);

protected:
    void store(report::Element& element) const override;
    QString problem() const override;

private:
    QPlainTextEdit* text_;
    TextStyleEditor* styleEditor_;
};

} // namespace designer
