// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/register_dialog.h"

#include "platform/message_box.h"
#include "platform/settings.h"
#include "register/positive_pay_dialog.h"
#include "register/print_run_questions.h"
#include "register/register_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace checkregister {

namespace {

// The ExportFolder key under this group is shared by the CSV export and the report, so both save
// dialogs start in the last folder either one used.
const QString kGroup = QStringLiteral("Register");

// Auto-default is off so that Enter in the search or account field does not press an action
// button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

RegisterDialog::RegisterDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent)
    : QDialog(parent), db_(db), messages_(messages)
{
    setObjectName(QStringLiteral("frmRegister"));
    setWindowTitle(QStringLiteral("Check Register"));
    resize(900, 520);

    edtSearch_ = new QLineEdit(this);
    edtSearch_->setObjectName(QStringLiteral("edtSearch"));
    edtSearch_->setPlaceholderText(QStringLiteral("Search payee, memo, number, amount, reason"));
    edtSearch_->setClearButtonEnabled(true);
    chkFrom_ = new QCheckBox(QStringLiteral("From"), this);
    chkFrom_->setObjectName(QStringLiteral("chkFrom"));
    // Both dates are ignored until their check box is ticked (see refresh), so the register opens
    // unfiltered by date.
    dteFrom_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    dteFrom_->setObjectName(QStringLiteral("dteFrom"));
    dteFrom_->setCalendarPopup(true);
    chkTo_ = new QCheckBox(QStringLiteral("To"), this);
    chkTo_->setObjectName(QStringLiteral("chkTo"));
    dteTo_ = new QDateEdit(QDate::currentDate(), this);
    dteTo_->setObjectName(QStringLiteral("dteTo"));
    dteTo_->setCalendarPopup(true);
    cmbStatus_ = new QComboBox(this);
    cmbStatus_->setObjectName(QStringLiteral("cmbStatus"));
    // "All" carries no data, so index 0 means no status filter. The other items store int(Status),
    // which refresh reads back.
    cmbStatus_->addItem(QStringLiteral("All"));
    for (Status s : {Status::Printed, Status::Void, Status::Reprinted})
        cmbStatus_->addItem(statusName(s), int(s));
    edtAccount_ = new QLineEdit(this);
    edtAccount_->setObjectName(QStringLiteral("edtAccount"));
    edtAccount_->setPlaceholderText(QStringLiteral("Account"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(edtSearch_, 2);
    filters->addWidget(chkFrom_);
    filters->addWidget(dteFrom_);
    filters->addWidget(chkTo_);
    filters->addWidget(dteTo_);
    filters->addWidget(cmbStatus_);
    filters->addWidget(edtAccount_, 1);

    // The eight columns must match, in order, the eight items built per row in refresh.
    model_ = new QStandardItemModel(0, 8, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Check No"), QStringLiteral("Date"), QStringLiteral("Account"),
                                       QStringLiteral("Payee"), QStringLiteral("Amount"), QStringLiteral("Status"),
                                       QStringLiteral("Reason"), QStringLiteral("Printed")});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("gridRegister"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, selected() only ever needs the first selected row.
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setVisible(false);

    lblTotals_ = new QLabel(this);
    lblTotals_->setObjectName(QStringLiteral("lblTotals"));

    btnVoid_ = button(this, "btnVoid", QStringLiteral("&Void..."));
    btnReprint_ = button(this, "btnReprint", QStringLiteral("&Reprint as New Record"));
    QPushButton* btnExport = button(this, "btnExportCsv", QStringLiteral("&Export CSV..."));
    QPushButton* btnReport = button(this, "btnReport", QStringLiteral("Re&port..."));
    QPushButton* btnPositivePay = button(this, "btnPositivePay", QStringLiteral("&Positive Pay..."));
    // Runs written to a file (a PDF printed elsewhere) enter the register only when asked.
    auto* chkRecordExports = new QCheckBox(QStringLiteral("Enter runs written to a &file in the register"), this);
    chkRecordExports->setObjectName(QStringLiteral("chkRecordExports"));
    chkRecordExports->setChecked(PrintRunQuestions::recordsExports());
    // Saved on every toggle with no OK step; PrintRunQuestions reads the setting at each
    // afterPrint.
    connect(chkRecordExports, &QCheckBox::toggled, this, [](bool on) { PrintRunQuestions::setRecordsExports(on); });
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(btnVoid_), static_cast<QWidget*>(btnReprint_), static_cast<QWidget*>(btnExport),
                       static_cast<QWidget*>(btnReport), static_cast<QWidget*>(btnPositivePay)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid_, 1);
    layout->addWidget(lblTotals_);
    layout->addWidget(chkRecordExports);
    layout->addLayout(buttons);

    // Each filter change reloads the list from the database, which for the search field means one
    // query per keystroke.
    connect(edtSearch_, &QLineEdit::textChanged, this, &RegisterDialog::refresh);
    connect(edtAccount_, &QLineEdit::textChanged, this, &RegisterDialog::refresh);
    connect(chkFrom_, &QCheckBox::toggled, this, &RegisterDialog::refresh);
    connect(chkTo_, &QCheckBox::toggled, this, &RegisterDialog::refresh);
    connect(dteFrom_, &QDateEdit::dateChanged, this, &RegisterDialog::refresh);
    connect(dteTo_, &QDateEdit::dateChanged, this, &RegisterDialog::refresh);
    connect(cmbStatus_, &QComboBox::currentIndexChanged, this, &RegisterDialog::refresh);
    connect(btnVoid_, &QPushButton::clicked, this, &RegisterDialog::voidSelected);
    connect(btnReprint_, &QPushButton::clicked, this, &RegisterDialog::reprintSelected);
    connect(btnExport, &QPushButton::clicked, this, &RegisterDialog::exportCsv);
    connect(btnReport, &QPushButton::clicked, this, &RegisterDialog::printReport);
    connect(btnPositivePay, &QPushButton::clicked, this, &RegisterDialog::positivePay);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after setModel, because setModel replaces the view's selection model.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RegisterDialog::updateButtons);
    refresh();
}

void RegisterDialog::refresh()
{
    // An unticked check box leaves its bound unset, so that side of the span is open.
    Filter filter;
    if (chkFrom_->isChecked())
        filter.from = dteFrom_->date();
    if (chkTo_->isChecked())
        filter.to = dteTo_->date();
    if (cmbStatus_->currentIndex() > 0)
        filter.status = Status(cmbStatus_->currentData().toInt());
    filter.account = edtAccount_->text();
    filter.search = edtSearch_->text();
    // The selected id is saved before the rows are removed, because removing them clears the
    // selection.
    const QString keep = selected() ? selected()->id : QString();
    try {
        // On an error the list becomes empty and the grid is cleared, rather than showing stale
        // rows.
        shown_ = list(db_, filter);
    } catch (const std::exception& e) {
        shown_.clear();
        messages_.error(text::errorMessage(e));
    }
    model_->removeRows(0, model_->rowCount());
    text::Money total;
    int printed = 0;
    const QLocale locale;
    for (const Entry& e : std::as_const(shown_)) {
        // A missing number, amount or date, or an invalid one, shows as an empty cell rather than
        // a zero.
        QList<QStandardItem*> row{new QStandardItem(e.checkNo ? QString::number(*e.checkNo) : QString()),
                                  new QStandardItem(e.checkDate.isValid() ? locale.toString(e.checkDate, QLocale::ShortFormat) : QString()),
                                  new QStandardItem(e.account()),
                                  new QStandardItem(e.payeeText()),
                                  new QStandardItem(e.amount ? e.amount->toLocaleString(locale) : QString()),
                                  new QStandardItem(e.statusText()),
                                  new QStandardItem(e.voidReason),
                                  new QStandardItem(e.printed.isValid() ? locale.toString(e.printed.toLocalTime(), QLocale::ShortFormat) : QString())};
        row[0]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row[4]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow(row);
        // Only Printed entries enter the totals; Void and Reprinted rows are listed but not
        // counted. For example, Printed rows of 10.00, 20.00 and no amount give "… 3 printed and
        // not void, total 30.00".
        if (e.status == Status::Printed) {
            ++printed;
            total = total + e.amount.value_or(text::Money());
        }
    }
    lblTotals_->setText(QStringLiteral("%1 check(s) listed; %2 printed and not void, total %3")
                            .arg(shown_.size())
                            .arg(printed)
                            .arg(total.toLocaleString(locale)));
    // Reselects the previously selected entry by id. If the filters now hide it, nothing is
    // selected.
    for (int i = 0; i < shown_.size(); ++i)
        if (shown_[i].id == keep)
            selectRow(i);
    // Runs even when nothing was reselected, so the buttons are disabled after a refresh that
    // drops the selection.
    updateButtons();
}

void RegisterDialog::selectRow(int row)
{
    grid_->selectRow(row);
    updateButtons();
}

std::optional<Entry> RegisterDialog::selected() const
{
    // The row bound also covers a selection that outlives a shorter shown_.
    if (!grid_ || !grid_->selectionModel())
        return std::nullopt;
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= shown_.size())
        return std::nullopt;
    // Returned by value, so the caller's entry stays valid after a later refresh replaces shown_.
    return shown_[rows.first().row()];
}

void RegisterDialog::updateButtons()
{
    const std::optional<Entry> e = selected();
    // Void applies only to Printed entries and reprint only to Void ones; Reprinted entries allow
    // neither.
    btnVoid_->setEnabled(e && e->status == Status::Printed);
    btnReprint_->setEnabled(e && e->status == Status::Void);
}

void RegisterDialog::voidSelected()
{
    const std::optional<Entry> e = selected();
    // The status is checked again because this public method can be called without the button.
    if (!e || e->status != Status::Printed)
        return;
    std::optional<QString> reason = askVoidReason(*e);
    // Keeps asking until the reason has non-blank text or the user cancels; a reason of only
    // spaces counts as blank. The accepted reason is stored untrimmed.
    while (reason && reason->trimmed().isEmpty()) {
        messages_.warning(QStringLiteral("A check is voided with a reason."));
        reason = askVoidReason(*e);
    }
    if (!reason)
        return;
    try {
        voidEntry(db_, e->id, *reason);
    } catch (const std::exception& ex) {
        messages_.error(text::errorMessage(ex));
    }
    // Refreshes even after an error, so the list always shows what the database holds.
    refresh();
}

void RegisterDialog::reprintSelected()
{
    const std::optional<Entry> e = selected();
    if (!e || e->status != Status::Void)
        return;
    try {
        reprintAsNewRecord(db_, e->id);
        // Re-read to learn the new record's number; if the entry cannot be found, the message
        // shows an empty number.
        const std::optional<Entry> after = checkregister::find(db_, e->id);
        messages_.information(QStringLiteral("The check's data is a new check record, number %1, marked for printing.")
                                  .arg(after && after->reprintNo ? QString::number(*after->reprintNo) : QString()));
    } catch (const std::exception& ex) {
        messages_.error(text::errorMessage(ex));
    }
    refresh();
}

void RegisterDialog::exportCsv()
{
    const QString file = askSaveFile(QStringLiteral("Export the Register"), QStringLiteral("CSV Files (*.csv)"),
                                     QStringLiteral("register.csv"));
    if (file.isEmpty())
        return;
    try {
        // Exports shown_, the filtered list as displayed, not the whole register. `written` is the
        // path actually used.
        const QString written = checkregister::exportCsv(shown_, file);
        platform::Settings::rememberFolder(kGroup, QStringLiteral("ExportFolder"), written);
        messages_.information(QStringLiteral("%1 check(s) written to %2").arg(shown_.size()).arg(QDir::toNativeSeparators(written)));
    } catch (const std::exception& e) {
        messages_.error(text::errorMessage(e));
    }
}

void RegisterDialog::printReport()
{
    const QString file = askSaveFile(QStringLiteral("Register Report"), report::exportDialogFilter(),
                                     QStringLiteral("register.pdf"));
    if (file.isEmpty())
        return;
    try {
        // The format comes from the chosen extension, or the default when the extension is
        // unknown. The name is then given that format's extension, so the message and the
        // remembered folder match the file on disk.
        const report::ExportFormat format =
            report::exportFormatFromFileName(file).value_or(report::defaultExportFormat());
        const QString shown = report::withExportExtension(file, format);
        // The totals label text goes into the report, so the report's totals match what the dialog
        // shows.
        const int pages = writeRegisterReport(shown_, lblTotals_->text(), format, shown);
        platform::Settings::rememberFolder(kGroup, QStringLiteral("ExportFolder"), shown);
        messages_.information(QStringLiteral("The register report (%1 page(s)) was written to %2")
                                  .arg(pages)
                                  .arg(QDir::toNativeSeparators(shown)));
    } catch (const std::exception& e) {
        messages_.error(text::errorMessage(e));
    }
}

void RegisterDialog::positivePay()
{
    // Routed through the virtual execPositivePay so that a subclass can replace the modal dialog.
    execPositivePay();
}

std::optional<QString> RegisterDialog::askVoidReason(const Entry& entry)
{
    bool ok = false;
    // Starts empty each time. An entry without a number reads "Why is check  void?".
    const QString reason = QInputDialog::getText(
        this, QStringLiteral("Void Check"),
        QStringLiteral("Why is check %1 void?").arg(entry.checkNo ? QString::number(*entry.checkNo) : QString()),
        QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return reason;
}

QString RegisterDialog::askSaveFile(const QString& caption, const QString& filter, const QString& suggested)
{
    const QString start = platform::Settings::startFolder(kGroup, QStringLiteral("ExportFolder"));
    return QFileDialog::getSaveFileName(this, caption, QDir(start).filePath(suggested), filter);
}

void RegisterDialog::execPositivePay()
{
    PositivePayDialog dialog(db_, messages_, this);
    dialog.exec();
}

} // namespace checkregister
