// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the element property dialogs: name and position, OK and Cancel. The dialog edits a copy
// of the element; the designer reads element() after OK and commits it as one undo step.

#include "report/definition.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace designer {

class LengthBox;

class ElementDialog : public QDialog {
    Q_OBJECT

public:
    // `definition` is the report the element belongs to, for the names that are taken.
    ElementDialog(const report::Element& element, const report::Definition& definition, QWidget* parent);

    // The element with the dialog's values.
    report::Element element() const;

    void accept() override;

protected:
    // Where subclasses put their own widgets (below name and position).
    QVBoxLayout* content() const { return body_; }
    // Copies the subclass's widgets into `element`.
    virtual void store(report::Element& element) const = 0;
    // A reason the values cannot be taken, or empty.
    virtual QString problem() const { return {}; }

    const report::Element& initial() const { return start_; }
    report::MeasureUnit unit() const { return measureUnit_; }
    void showProblem(const QString& text);

private slots:
    // Narrows the position and size boxes so that the element cannot leave the paper.
    void limitToPaper();

private:
    report::Element start_;
    QStringList takenNames_;
    report::MeasureUnit measureUnit_;
    QLineEdit* nameEdit_;
    LengthBox* left_;
    LengthBox* top_;
    LengthBox* width_;
    LengthBox* height_;
    QVBoxLayout* body_;
    QLabel* problemLabel_;
    QLabel* paperLabel_ = nullptr;
    QRectF paper_;  // inches, relative to the element's band

    void showPaperLimits(bool wasOnPaper);
};

} // namespace designer
