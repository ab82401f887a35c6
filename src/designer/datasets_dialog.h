// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's dataset: table `Check`, the sort field and a filter expression.

#include "report/definition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;

namespace designer {

class ExpressionEditor;

class DatasetsDialog : public QDialog {
    Q_OBJECT

public:
    DatasetsDialog(const report::Dataset& dataset, const QStringList& fields, QWidget* parent);

    report::Dataset dataset() const;
    void accept() override;

private:
    report::Dataset start_;
    QComboBox* table_;
    QComboBox* sortField_;
    QCheckBox* descending_;
    ExpressionEditor* filter_;
    QLabel* problem_;
};

} // namespace designer
