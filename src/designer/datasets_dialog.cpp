// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/datasets_dialog.h"

#include "designer/expression_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace designer {

// The starting dataset is kept so that fields this dialog does not edit pass through unchanged in
// dataset().
DatasetsDialog::DatasetsDialog(const report::Dataset& dataset, const QStringList& fields, QWidget* parent)
    : QDialog(parent), start_(dataset)
{
    setObjectName(QStringLiteral("DatasetsDialog"));
    setWindowTitle(tr("Report Database Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    table_ = new QComboBox;
    table_->setObjectName(QStringLiteral("cmbTable"));
    table_->addItem(QStringLiteral("Check"));
    sortField_ = new QComboBox;
    sortField_->setObjectName(QStringLiteral("cmbSortField"));
    // The first entry carries empty data, which dataset() returns as "no sort field".
    sortField_->addItem(tr("(stored order)"), QString());
    for (const QString& f : fields)
        sortField_->addItem(f, f);
    // The stored sort field is matched without regard to case. If it is not among the offered
    // fields, it is appended and selected, so it is not lost when the dialog is confirmed.
    const int at = sortField_->findData(dataset.sortField, Qt::UserRole, Qt::MatchFixedString);
    if (at >= 0) {
        sortField_->setCurrentIndex(at);
    } else if (!dataset.sortField.isEmpty()) {
        sortField_->addItem(dataset.sortField, dataset.sortField);
        sortField_->setCurrentIndex(sortField_->count() - 1);
    }
    descending_ = new QCheckBox(tr("&Descending"));
    descending_->setObjectName(QStringLiteral("chkDescending"));
    descending_->setChecked(dataset.sortDescending);
    form->addRow(tr("&Table:"), table_);
    form->addRow(tr("&Sort by:"), sortField_);
    form->addRow(QString(), descending_);
    layout->addLayout(form);
    auto* filterBox = new QGroupBox(tr("Filter (only rows for which it is true print; empty prints all)"));
    auto* filterLayout = new QVBoxLayout(filterBox);
    filter_ = new ExpressionEditor(dataset.filter, fields);
    filter_->setObjectName(QStringLiteral("filterEditor"));
    filterLayout->addWidget(filter_);
    layout->addWidget(filterBox, 1);
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("lblProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem_->setWordWrap(true);
    problem_->hide();
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &DatasetsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatasetsDialog::reject);
    layout->addWidget(buttons);
    resize(520, 440);
}

report::Dataset DatasetsDialog::dataset() const
{
    // Starts from the original dataset and overwrites only table, sort field, direction and
    // filter.
    report::Dataset d = start_;
    d.table = table_->currentText();
    // The item data is returned, not the shown text, so "(stored order)" becomes an empty field.
    d.sortField = sortField_->currentData().toString();
    d.sortDescending = descending_->isChecked();
    d.filter = filter_->expression();
    return d;
}

void DatasetsDialog::accept()
{
    // OK closes the dialog only when the filter reports no problem. Otherwise the message is shown
    // in the red label and the dialog stays open.
    const QString why = filter_->problem(true);
    // When the filter is fine the label text is set to empty.
    problem_->setText(why.isEmpty() ? why : tr("Filter: %1").arg(why));
    problem_->setVisible(!why.isEmpty());
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace designer
