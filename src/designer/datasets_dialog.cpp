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

DatasetsDialog::DatasetsDialog(const report::Dataset& dataset, const QStringList& fields, QWidget* parent)
    : QDialog(parent), start(dataset)
{
    setObjectName(QStringLiteral("DatasetsDialog"));
    setWindowTitle(tr("Report Database Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    table = new QComboBox;
    table->setObjectName(QStringLiteral("cmbTable"));
    table->addItem(QStringLiteral("Check"));
    sortField = new QComboBox;
    sortField->setObjectName(QStringLiteral("cmbSortField"));
    sortField->addItem(tr("(stored order)"), QString());
    for (const QString& f : fields)
        sortField->addItem(f, f);
    const int at = sortField->findData(dataset.sortField, Qt::UserRole, Qt::MatchFixedString);
    if (at >= 0) {
        sortField->setCurrentIndex(at);
    } else if (!dataset.sortField.isEmpty()) {
        sortField->addItem(dataset.sortField, dataset.sortField);
        sortField->setCurrentIndex(sortField->count() - 1);
    }
    descending = new QCheckBox(tr("&Descending"));
    descending->setObjectName(QStringLiteral("chkDescending"));
    descending->setChecked(dataset.sortDescending);
    form->addRow(tr("&Table:"), table);
    form->addRow(tr("&Sort by:"), sortField);
    form->addRow(QString(), descending);
    layout->addLayout(form);
    auto* filterBox = new QGroupBox(tr("Filter (only rows for which it is true print; empty prints all)"));
    auto* filterLayout = new QVBoxLayout(filterBox);
    filter = new ExpressionEditor(dataset.filter, fields);
    filter->setObjectName(QStringLiteral("filterEditor"));
    filterLayout->addWidget(filter);
    layout->addWidget(filterBox, 1);
    problem = new QLabel;
    problem->setObjectName(QStringLiteral("lblProblem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem->setWordWrap(true);
    problem->hide();
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &DatasetsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DatasetsDialog::reject);
    layout->addWidget(buttons);
    resize(520, 440);
}

report::Dataset DatasetsDialog::dataset() const
{
    report::Dataset d = start;
    d.table = table->currentText();
    d.sortField = sortField->currentData().toString();
    d.sortDescending = descending->isChecked();
    d.filter = filter->expression();
    return d;
}

void DatasetsDialog::accept()
{
    const QString why = filter->problem(true);
    problem->setText(why.isEmpty() ? why : tr("Filter: %1").arg(why));
    problem->setVisible(!why.isEmpty());
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace designer
