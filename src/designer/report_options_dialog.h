// SPDX-License-Identifier: GPL-3.0-or-later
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

    report::Definition start_;
    QComboBox* paper_;
    LengthBox* paperWidth_;
    LengthBox* paperHeight_;
    QComboBox* orientation_;
    LengthBox* margins_[4];
    QComboBox* unit_;
    QLineEdit* title_;
    QCheckBox* snapToGrid_;
    QCheckBox* printIfEmpty_;
    QCheckBox* firstPageHeader_;
    QCheckBox* lastPageFooter_;
    std::array<QCheckBox*, 5> bandOn_;
    std::array<LengthBox*, 5> bandHeight_;
    QLabel* problem_;
};

} // namespace designer
