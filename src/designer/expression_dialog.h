// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Properties of an expression element: the expression editor, a display format and the text style.

#include "designer/element_dialog.h"

class QLineEdit;

namespace designer {

class ExpressionEditor;
class TextStyleEditor;

class ExpressionDialog : public ElementDialog {
    Q_OBJECT

public:
    ExpressionDialog(const report::Element& element, const report::Definition& definition,
                     const QStringList& fields, QWidget* parent);

protected:
    void store(report::Element& element) const override;
    QString problem() const override;

private:
    ExpressionEditor* editor_;
    QLineEdit* displayFormat_;
    TextStyleEditor* styleEditor_;
};

} // namespace designer
