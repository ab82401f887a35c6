#pragma once
// The report's layout options: paper, orientation, margins, unit, title and bands.

#include "report/definition.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace designer {

class LengthBox;

class ReportOptionsDialog : public QDialog {
    Q_OBJECT

public:
    ReportOptionsDialog(const report::Definition& definition, QWidget* parent);

    // The definition with the dialog's page and band settings.
    report::Definition definition() const;

    void accept() override;

private:
    void syncPaper();

    report::Definition start;
    QComboBox* paper;
    LengthBox* paperWidth;
    LengthBox* paperHeight;
    QComboBox* orientation;
    LengthBox* margins[4];
    QComboBox* unit;
    QLineEdit* title;
    QCheckBox* snapToGrid;
    QCheckBox* printIfEmpty;
    QCheckBox* firstPageHeader;
    QCheckBox* lastPageFooter;
    std::array<QCheckBox*, 5> bandOn;
    std::array<LengthBox*, 5> bandHeight;
    QLabel* problem;
};

} // namespace designer
