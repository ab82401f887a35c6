// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_record_dialog.h"

#include "checkdata/check_records.h"
#include "checkdata/record_entry.h"
#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "printing/check_numbers.h"
#include "report/micr_font.h"
#include "report/micr_line.h"
#include "report/micr_validator.h"
#include "store/folders.h"
#include "text/money.h"
#include "text/numwords.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <exception>

namespace checkdata {

namespace {

// "Number of Checks": any count of digits may be typed; more than the most checks is taken as
// the most, rather than refusing the last keystroke.
class NumberOfChecksBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Blank text is Intermediate, so the box can be emptied while typing. Any other text is
    // Acceptable only when RecordEntry::numberOfChecks reads a count from it; otherwise the
    // keystroke is refused.
    QValidator::State validate(QString& input, int&) const override
    {
        if (input.trimmed().isEmpty())
            return QValidator::Intermediate;
        return RecordEntry::numberOfChecks(input) ? QValidator::Acceptable : QValidator::Invalid;
    }
    // Uses the same fallback of 1 as fixup, so the value the spin box reports matches the text
    // fixup leaves behind.
    int valueFromText(const QString& text) const override { return RecordEntry::numberOfChecks(text).value_or(1); }
    // Runs when editing ends on text that validate did not accept, such as blank text. The text is
    // replaced by the count numberOfChecks reads, or by 1 if it reads none, so a blank box ends up
    // showing "1".
    void fixup(QString& input) const override
    {
        input = QString::number(RecordEntry::numberOfChecks(input).value_or(1));
    }
};

// The new line edit is owned by parent and carries an object name. QLineEdit cuts any text longer
// than maxLength, including text set from a stored record.
QLineEdit* edit(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

// The check number column holds digits up to the largest check number; a keystroke past that is
// refused where it is typed.
class CheckNoValidator : public QValidator {
public:
    using QValidator::QValidator;
    // There is no Intermediate state. Whatever startProblem objects to is Invalid, so QLineEdit
    // drops the keystroke and emits inputRejected, which the constructor turns into the problem
    // label's message.
    State validate(QString& input, int&) const override
    {
        return printing::CheckNumbers::startProblem(input) ? Invalid : Acceptable;
    }
};

// Problem labels start hidden and take no room until showProblem gives them text. They wrap so
// that long messages stay within the form's column.
QLabel* problemLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: #b00000;"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// Empty text hides the label, so showProblem(label, {}) is how a shown problem is cleared.
void showProblem(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The MICR font is loaded before its family name is asked for. The size is one and a half times
// the dialog's font, so 10 pt becomes 15 pt.
QFont micrFont(const QFont& base)
{
    report::loadMicrFont();
    QFont f(report::micrFontFamily());
    f.setPointSizeF(base.pointSizeF() * 1.5);
    return f;
}

// A missing key gives an invalid QVariant, which reads as an empty string.
QString fieldText(const QVariantMap& record, const QString& name)
{
    return record.value(name).toString();
}

} // namespace

// Builds two tabs of boxes and an OK/Cancel row. The payee and memo pick buttons only emit signals
// with the current lines, and accept checks every box before the dialog closes.
TfrmDataDlg::TfrmDataDlg(platform::MessageBox& messages, const QLocale& locale, QWidget* parent)
    : QDialog(parent), messages_(messages), locale_(locale)
{
    setObjectName(QStringLiteral("frmDataDlg"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Check Data"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgcDataDlg"));

    // Tab "Check Data".
    auto* page1 = new QWidget(tabs);
    auto* form = new QGridLayout(page1);
    int row = 0;
    // Captures row by reference, so it labels whatever row is current. Each caller adds the label
    // first and advances row only with the last widget of that row.
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page1);
        l->setBuddy(buddy);
        form->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };

    edtDate_ = edit(QStringLiteral("edtDate"), 20, page1);
    // The placeholder shows the same date format that the problem message asks for.
    edtDate_->setPlaceholderText(checkdata::ExportDateFormat(locale_));
    btnDate_ = new QToolButton(page1);
    btnDate_->setObjectName(QStringLiteral("btnDate"));
    btnDate_->setText(QStringLiteral("..."));
    btnDate_->setToolTip(QStringLiteral("Pick the date from a calendar"));
    label(QStringLiteral("Date:"), edtDate_);
    form->addWidget(edtDate_, row, 1);
    form->addWidget(btnDate_, row++, 2);
    lblDateProblem_ = problemLabel(QStringLiteral("lblDateProblem"), page1);
    form->addWidget(lblDateProblem_, row++, 1);
    connect(btnDate_, &QToolButton::clicked, this, &TfrmDataDlg::btnDateClick);
    // Any keystroke clears the problem reported when editing last finished.
    connect(edtDate_, &QLineEdit::textEdited, this, [this] { showProblem(lblDateProblem_, {}); });
    connect(edtDate_, &QLineEdit::editingFinished, this, [this] {
        // A date that reads is shown in full; one that does not is left as typed, with the reason.
        const auto date = RecordEntry::parseDate(edtDate_->text(), locale_);
        // parseDate gives three cases. A valid date is rewritten in full. No value gets the
        // problem message. A value that is not a valid date is left silent here, and readBoxes
        // later asks for a date.
        if (date && date->isValid())
            edtDate_->setText(RecordEntry::dateText(*date, locale_));
        else if (!date)
            showProblem(lblDateProblem_, QStringLiteral("\"%1\" is not a date; type it as %2.")
                                             .arg(edtDate_->text(), checkdata::ExportDateFormat(locale_)));
    });

    // Eleven characters at most. CheckNoValidator also refuses anything past
    // printing::CheckNumbers::kLargest.
    edtCheckNo_ = edit(QStringLiteral("edtCheckNo"), 11, page1);
    edtCheckNo_->setValidator(new CheckNoValidator(edtCheckNo_));
    edtCheckNo_->setToolTip(QStringLiteral("Digits only, up to %1.").arg(printing::CheckNumbers::kLargest));
    label(QStringLiteral("Starting Check No.:"), edtCheckNo_);
    form->addWidget(edtCheckNo_, row++, 1);
    lblCheckNoProblem_ = problemLabel(QStringLiteral("lblCheckNoProblem"), page1);
    form->addWidget(lblCheckNoProblem_, row++, 1);
    // inputRejected fires only for a keystroke the validator refused, so the message explains why
    // nothing appeared.
    connect(edtCheckNo_, &QLineEdit::inputRejected, this, [this] {
        showProblem(lblCheckNoProblem_,
                    QStringLiteral("The check number takes digits only, up to %1.").arg(printing::CheckNumbers::kLargest));
    });
    // Fires on any change, including setText from setRecord, so a stale message never outlives the
    // text it described.
    connect(edtCheckNo_, &QLineEdit::textChanged, this, [this] { showProblem(lblCheckNoProblem_, {}); });

    edtNumberChecks_ = new NumberOfChecksBox(page1);
    edtNumberChecks_->setObjectName(QStringLiteral("edtNumberChecks"));
    // The range is 1 to RecordEntry::kMostChecks. This count is not part of the record, and
    // setRecord leaves it alone.
    edtNumberChecks_->setRange(1, RecordEntry::kMostChecks);
    edtNumberChecks_->setValue(1);
    // Out of range clamps to the nearest end; a text that is no number counts as 1.
    edtNumberChecks_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    label(QStringLiteral("Number of Checks:"), edtNumberChecks_);
    form->addWidget(edtNumberChecks_, row++, 1);

    auto* btnPayee = new QPushButton(QStringLiteral("..."), page1);
    btnPayee->setObjectName(QStringLiteral("btnPayee"));
    btnPayee->setToolTip(QStringLiteral("Pick a payee"));
    auto* btnMemo = new QPushButton(QStringLiteral("..."), page1);
    btnMemo->setObjectName(QStringLiteral("btnMemo"));
    btnMemo->setToolTip(QStringLiteral("Pick a memo"));
    // Four payee lines, each on its own row. Only the first line carries the label and the pick
    // button in column 2.
    for (int i = 0; i < 4; ++i) {
        edtPayee_[i] = edit(QStringLiteral("edtPayee%1").arg(i + 1), 512, page1);
        if (i == 0)
            label(QStringLiteral("Payee:"), edtPayee_[i]);
        form->addWidget(edtPayee_[i], row, 1);
        if (i == 0)
            form->addWidget(btnPayee, row, 2);
        ++row;
    }
    for (int i = 0; i < 4; ++i) {
        edtMemo_[i] = edit(QStringLiteral("edtMemo%1").arg(i + 1), 512, page1);
        if (i == 0)
            label(QStringLiteral("Memo:"), edtMemo_[i]);
        form->addWidget(edtMemo_[i], row, 1);
        if (i == 0)
            form->addWidget(btnMemo, row, 2);
        ++row;
    }
    edtAmount_ = edit(QStringLiteral("edtAmount"), 40, page1);
    label(QStringLiteral("Amount:"), edtAmount_);
    form->addWidget(edtAmount_, row++, 1);
    lblAmountProblem_ = problemLabel(QStringLiteral("lblAmountProblem"), page1);
    form->addWidget(lblAmountProblem_, row++, 1);
    connect(edtAmount_, &QLineEdit::textEdited, this, [this] { showProblem(lblAmountProblem_, {}); });
    // Runs when Return is pressed or focus leaves. The words are reconsidered only when the amount
    // differs from the amount they were last settled for. The result of amountChanged is not used
    // here.
    connect(edtAmount_, &QLineEdit::editingFinished, this, [this] {
        if (edtAmount_->text().trimmed() != wordsAmount_)
            amountChanged();
    });
    auto* btnCreate = new QPushButton(QStringLiteral("Create Amount In Words"), page1);
    btnCreate->setObjectName(QStringLiteral("btnCreateAmountInWords"));
    form->addWidget(btnCreate, row++, 1, Qt::AlignLeft);
    edtAmountInWords_ = edit(QStringLiteral("edtAmountInWords"), 512, page1);
    label(QStringLiteral("Amount In Words:"), edtAmountInWords_);
    // The words box spans columns 1 and 2 because no button sits beside it.
    form->addWidget(edtAmountInWords_, row++, 1, 1, 2);
    chkPrint_ = new QCheckBox(page1);
    chkPrint_->setObjectName(QStringLiteral("chkPrint"));
    label(QStringLiteral("Print:"), chkPrint_);
    form->addWidget(chkPrint_, row++, 1);
    form->setColumnStretch(1, 1);
    // The empty row after the last widget takes the spare height, which keeps the fields packed at
    // the top.
    form->setRowStretch(row, 1);
    tabs->addTab(page1, QStringLiteral("Check Data"));

    // Tab "Additional Check Information".
    auto* page2 = new QWidget(tabs);
    auto* form2 = new QGridLayout(page2);
    // The second tab reuses row, restarting at 0, with its own label helper bound to page2.
    row = 0;
    auto label2 = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page2);
        l->setBuddy(buddy);
        form2->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };
    for (int i = 0; i < 4; ++i) {
        edtPersonalInfo_[i] = edit(QStringLiteral("edtPersonalInfo%1").arg(i + 1), 200, page2);
        edtPersonalInfo_[i]->setAccessibleName(QStringLiteral("Personal Info, line %1").arg(i + 1));
        if (i == 0)
            label2(QStringLiteral("Personal Info:"), edtPersonalInfo_[i]);
        form2->addWidget(edtPersonalInfo_[i], row++, 1, 1, 2);
    }
    for (int i = 0; i < 4; ++i) {
        edtBankingInfo_[i] = edit(QStringLiteral("edtBankingInfo%1").arg(i + 1), 200, page2);
        edtBankingInfo_[i]->setAccessibleName(QStringLiteral("Banking Info, line %1").arg(i + 1));
        if (i == 0)
            label2(QStringLiteral("Banking Info:"), edtBankingInfo_[i]);
        form2->addWidget(edtBankingInfo_[i], row++, 1, 1, 2);
    }
    // One MICR font is shared by the routing box, the account box and the legend's symbols.
    const QFont micr = micrFont(font());
    edtRoutingNumber_ = edit(QStringLiteral("edtRoutingNumber"), 20, page2);
    edtRoutingNumber_->setFont(micr);
    label2(QStringLiteral("Routing Number:"), edtRoutingNumber_);
    // Remembers the routing row, so the legend can span four rows from there in column 2.
    const int legendRow = row;
    // A wrong check digit is only warned about: the box serves the numbers of other countries too.
    auto* routingRow = new QHBoxLayout;
    routingRow->setContentsMargins(0, 0, 0, 0);
    routingRow->addWidget(edtRoutingNumber_, 1);
    lblRoutingWarning_ = new QLabel(page2);
    lblRoutingWarning_->setObjectName(QStringLiteral("lblRoutingWarning"));
    lblRoutingWarning_->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblRoutingWarning_->setWordWrap(true);
    lblRoutingWarning_->hide();
    routingRow->addWidget(lblRoutingWarning_, 1);
    form2->addLayout(routingRow, row++, 1);
    // The warning follows every change, including text loaded by setRecord. An empty warning hides
    // the label.
    connect(edtRoutingNumber_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString warning = report::Micr::routingWarning(text);
        lblRoutingWarning_->setText(warning);
        lblRoutingWarning_->setVisible(!warning.isEmpty());
    });
    edtAccountNumber_ = edit(QStringLiteral("edtAccountNumber"), 20, page2);
    edtAccountNumber_->setFont(micr);
    label2(QStringLiteral("Account Number:"), edtAccountNumber_);
    form2->addWidget(edtAccountNumber_, row++, 1);
    auto* legend = new QWidget(page2);
    auto* legendLayout = new QGridLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    const QString letters = QStringLiteral("ABCD");
    // Each letter A to D is shown plainly, then again in the MICR font beside it.
    for (int i = 0; i < 4; ++i) {
        legendLayout->addWidget(new QLabel(QStringLiteral("%1 = ").arg(letters[i]), legend), i, 0);
        auto* symbol = new QLabel(QString(letters[i]), legend);
        symbol->setFont(micr);
        legendLayout->addWidget(symbol, i, 1);
    }
    form2->addWidget(legend, legendRow, 2, 4, 1, Qt::AlignTop);
    edtFractional_ = edit(QStringLiteral("edtFractional"), 20, page2);
    label2(QStringLiteral("Fractional Number:"), edtFractional_);
    form2->addWidget(edtFractional_, row++, 1);
    // Only what the MICR line (or, for the fractional number, the line above it) can print.
    lblMicrProblem_ = problemLabel(QStringLiteral("lblMicrRule"), page2);
    form2->addWidget(lblMicrProblem_, row++, 1);
    // Each MICR box is paired with the rule that is shown when its validator refuses a keystroke.
    // All three boxes report into the single lblMicrProblem_.
    const std::pair<QLineEdit*, QString> micrBoxes[] = {
        {edtRoutingNumber_, QStringLiteral("The routing number only takes digits, blanks and the letters A, B, C and D.")},
        {edtAccountNumber_, QStringLiteral("The account number only takes digits, blanks and the letters A, B, C and D.")},
        {edtFractional_, QStringLiteral("The fractional number only takes digits, blanks, \"-\" and \"/\".")}};
    for (const auto& [box, rule] : micrBoxes) {
        // The fractional number gets its own validator. The routing and account numbers share
        // report::Micr::Validator.
        if (box == edtFractional_)
            box->setValidator(new report::Micr::FractionalValidator(box));
        else
            box->setValidator(new report::Micr::Validator(box));
        box->setToolTip(rule);
        connect(box, &QLineEdit::inputRejected, this, [this, rule] { showProblem(lblMicrProblem_, rule); });
    }
    form2->setColumnStretch(1, 1);
    // Stretch goes to a row below the last widget, leaving the spare height under the boxes.
    form2->setRowStretch(row + 2, 1);
    tabs->addTab(page2, QStringLiteral("Additional Check Information"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    // OK is the default button, so Return in a line edit triggers accept and all of its checks.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDataDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDataDlg::reject);
    connect(btnPayee, &QPushButton::clicked, this, &TfrmDataDlg::btnPayeeClick);
    connect(btnMemo, &QPushButton::clicked, this, &TfrmDataDlg::btnMemoClick);
    connect(btnCreate, &QPushButton::clicked, this, &TfrmDataDlg::btnCreateAmountInWordsClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
    resize(560, 520);
}

void TfrmDataDlg::setRecord(const QVariantMap& record)
{
    // The whole record is kept, so readBoxes overwrites only the keys this dialog edits and any
    // other keys survive the round trip.
    record_ = record;
    edtDate_->setText(RecordEntry::dateText(record.value(QStringLiteral("CheckDate")).toDate(), locale_));
    edtCheckNo_->setText(fieldText(record, QStringLiteral("CheckNo")));
    setPayeeLines({fieldText(record, "Payee1"), fieldText(record, "Payee2"), fieldText(record, "Payee3"),
                   fieldText(record, "Payee4")});
    setMemoLines({fieldText(record, "Memo1"), fieldText(record, "Memo2"), fieldText(record, "Memo3"),
                  fieldText(record, "Memo4")});
    const QVariant amount = record.value(QStringLiteral("Amount"));
    // A null amount leaves the box blank. Otherwise the stored text::Money is formatted in the
    // dialog's locale.
    edtAmount_->setText(amount.isNull() ? QString() : amount.value<text::Money>().toLocaleString(locale_));
    edtAmountInWords_->setText(fieldText(record, QStringLiteral("AmountInWords")));
    // Stored words count as written for the stored amount when they are what the words service
    // writes for it; other words were typed by hand.
    wordsAmount_ = edtAmount_->text().trimmed();
    writtenWords_.clear();
    if (!amount.isNull() && !edtAmountInWords_->text().isEmpty()) {
        try {
            const QString words = GlobalNumWords.EMoney(amount.value<text::Money>().toDouble(), store::EuroCurrency());
            if (words == edtAmountInWords_->text())
                writtenWords_ = words;
        } catch (const std::exception&) {
            // Checked again when the amount changes, with the error shown then.
        }
    }
    // A missing Print key reads as false, leaving the box unchecked.
    chkPrint_->setChecked(record.value(QStringLiteral("Print")).toBool());
    for (int i = 0; i < 4; ++i) {
        edtPersonalInfo_[i]->setText(fieldText(record, QStringLiteral("DataPersonalInfo%1").arg(i + 1)));
        edtBankingInfo_[i]->setText(fieldText(record, QStringLiteral("DataBankingInfo%1").arg(i + 1)));
    }
    edtRoutingNumber_->setText(fieldText(record, QStringLiteral("DataRoutingNumber")));
    edtAccountNumber_->setText(fieldText(record, QStringLiteral("DataAccountNumber")));
    edtFractional_->setText(fieldText(record, QStringLiteral("DataFractional")));
}

int TfrmDataDlg::numberOfChecks() const
{
    // Holds the typed count only after interpretText, which accept calls first.
    return edtNumberChecks_->value();
}

QStringList TfrmDataDlg::payeeLines() const
{
    // Always four entries, in box order, including blank ones.
    QStringList out;
    for (QLineEdit* e : edtPayee_)
        out << e->text();
    return out;
}

QStringList TfrmDataDlg::memoLines() const
{
    QStringList out;
    for (QLineEdit* e : edtMemo_)
        out << e->text();
    return out;
}

void TfrmDataDlg::setPayeeLines(const QStringList& lines)
{
    // QStringList::value gives an empty string past the end, so a shorter list clears the
    // remaining boxes. Lines past the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        edtPayee_[i]->setText(lines.value(i));
}

void TfrmDataDlg::setMemoLines(const QStringList& lines)
{
    for (int i = 0; i < 4; ++i)
        edtMemo_[i]->setText(lines.value(i));
}

void TfrmDataDlg::btnPayeeClick()
{
    // The dialog only announces the current lines; it does not pick a payee itself.
    emit payeePickRequested(payeeLines());
}

void TfrmDataDlg::btnMemoClick()
{
    emit memoPickRequested(memoLines());
}

void TfrmDataDlg::btnCreateAmountInWordsClick()
{
    // Writes fresh words for the typed amount with no question asked, replacing any words typed by
    // hand.
    writeWords(edtAmount_->text().trimmed());
}

// Returns true only when words were written. An empty amount is written as a default-constructed
// text::Money. When the text is not an amount, wordsAmount_ stays unchanged, so the same text is
// looked at again next time.
bool TfrmDataDlg::writeWords(const QString& typed)
{
    const auto amount = typed.isEmpty() ? std::optional<text::Money>(text::Money()) : text::Money::parseLocale(typed, locale_);
    if (!amount) {
        messages_.error(QStringLiteral("\"%1\" is not a valid amount.").arg(typed));
        edtAmount_->setFocus();
        return false;
    }
    try {
        // On success, both the words and the amount they belong to are recorded. Later edits to
        // the words box then count as typed by hand.
        const QString words = GlobalNumWords.EMoney(amount->toDouble(), store::EuroCurrency());
        edtAmountInWords_->setText(words);
        writtenWords_ = words;
        wordsAmount_ = typed;
        return true;
    } catch (const std::exception& e) {
        // The words service's message is no amount in words: the box never takes it, nor keeps
        // words written for another amount.
        if (!writtenWords_.isEmpty() && edtAmountInWords_->text() == writtenWords_)
            edtAmountInWords_->clear();
        // wordsAmount_ takes the failed text, so leaving the box again with the same amount does
        // not repeat the error. The cleared writtenWords_ makes any remaining words count as typed
        // by hand.
        writtenWords_.clear();
        wordsAmount_ = typed;
        platform::showError(messages_, e);
        return false;
    }
}

// Gives RecordEntry::wordsOnAmountChange three facts: whether the amount differs from the words'
// amount, whether the words box is empty, and whether its words are not the service's last words.
// Returns false only when writeWords fails.
bool TfrmDataDlg::amountChanged()
{
    const QString typed = edtAmount_->text().trimmed();
    const QString words = edtAmountInWords_->text();
    const bool byHand = words != writtenWords_;
    switch (RecordEntry::wordsOnAmountChange(typed != wordsAmount_, words.isEmpty(), byHand)) {
    case RecordEntry::WordsOnAmountChange::Keep:
        return true;
    case RecordEntry::WordsOnAmountChange::Ask:
        if (!messages_.confirm(QStringLiteral("The amount is now %1, but the amount in words was typed by hand:\n\n%2\n\n"
                                              "Write the amount in words for the new amount?")
                                   .arg(typed, words))) {
            // Declining settles the words for this amount, so the same amount is not asked about
            // again.
            wordsAmount_ = typed;
            return true;
        }
        [[fallthrough]];
    case RecordEntry::WordsOnAmountChange::Write:
        // An empty or unreadable amount gets no words. Its text is still recorded, so the check is
        // not repeated on each focus change.
        if (typed.isEmpty() || !text::Money::parseLocale(typed, locale_)) {
            wordsAmount_ = typed;
            return true;  // the amount's own problem is told when the record is saved
        }
        return writeWords(typed);
    }
    return true;
}

void TfrmDataDlg::btnDateClick()
{
    // The calendar is a popup deleted when it closes. It opens on the typed date if that reads as
    // a valid date, otherwise on today.
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calDate"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const auto typed = RecordEntry::parseDate(edtDate_->text(), locale_);
    calendar->setSelectedDate(typed && typed->isValid() ? *typed : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& date) {
        edtDate_->setText(RecordEntry::dateText(date, locale_));
        showProblem(lblDateProblem_, {});
        calendar->close();
    });
    // Placed just below the date box, in global coordinates, as a popup requires.
    calendar->move(edtDate_->mapToGlobal(QPoint(0, edtDate_->height())));
    calendar->show();
}

bool TfrmDataDlg::readBoxes()
{
    // Checks run in order: check number, date, routing and account numbers, amount. The first
    // failure shows its label, takes focus and returns false before record_ is touched.
    const QString checkNo = edtCheckNo_->text().trimmed();
    const QString checkNoProblem = RecordEntry::checkNoProblem(checkNo);
    if (!checkNoProblem.isEmpty()) {
        showProblem(lblCheckNoProblem_, checkNoProblem);
        edtCheckNo_->setFocus();
        return false;
    }
    // Safe to read once checkNoProblem is empty. Leading zeros are lost, so "00123" is stored as
    // 123.
    const int number = checkNo.toInt();
    const auto date = RecordEntry::parseDate(edtDate_->text(), locale_);
    if (!date || !date->isValid()) {
        showProblem(lblDateProblem_, date ? QStringLiteral("Enter the date of the check.")
                                          : QStringLiteral("\"%1\" is not a date; type it as %2.")
                                                .arg(edtDate_->text(), checkdata::ExportDateFormat(locale_)));
        edtDate_->setFocus();
        return false;
    }
    // Numbers read from a file or an older record may hold what the boxes refuse to take.
    const std::pair<QLineEdit*, QString> micrBoxes[] = {{edtRoutingNumber_, QStringLiteral("routing number")},
                                                        {edtAccountNumber_, QStringLiteral("account number")}};
    for (const auto& [box, name] : micrBoxes) {
        // The fractional number is not checked here; only the routing and account numbers are.
        const QString problem = report::Micr::boxProblem(box->text(), name);
        if (!problem.isEmpty()) {
            showProblem(lblMicrProblem_, problem);
            // The MICR boxes sit on the second tab, index 1, which is found by its object name and
            // brought forward so the focused box is visible.
            if (auto* tabs = findChild<QTabWidget*>(QStringLiteral("pgcDataDlg")))
                tabs->setCurrentIndex(1);
            box->setFocus();
            return false;
        }
    }
    const QString amountText = edtAmount_->text().trimmed();
    const QString amountProblem = RecordEntry::amountProblem(amountText, locale_);
    if (!amountProblem.isEmpty()) {
        showProblem(lblAmountProblem_, amountProblem);
        edtAmount_->setFocus();
        return false;
    }
    // The dereference below relies on amountProblem having accepted this same text.
    const auto amount = text::Money::parseLocale(amountText, locale_);
    // Every edited field is written only after all checks have passed, so a refused OK leaves
    // record_ as it was.
    record_.insert(QStringLiteral("CheckDate"), *date);
    record_.insert(QStringLiteral("CheckNo"), number);
    const QStringList payees = payeeLines();
    const QStringList memos = memoLines();
    for (int i = 0; i < 4; ++i) {
        record_.insert(QStringLiteral("Payee%1").arg(i + 1), payees[i]);
        record_.insert(QStringLiteral("Memo%1").arg(i + 1), memos[i]);
        record_.insert(QStringLiteral("DataPersonalInfo%1").arg(i + 1), edtPersonalInfo_[i]->text());
        record_.insert(QStringLiteral("DataBankingInfo%1").arg(i + 1), edtBankingInfo_[i]->text());
    }
    record_.insert(QStringLiteral("Amount"), QVariant::fromValue(*amount));
    record_.insert(QStringLiteral("AmountInWords"), edtAmountInWords_->text());
    record_.insert(QStringLiteral("Print"), chkPrint_->isChecked());
    record_.insert(QStringLiteral("DataRoutingNumber"), edtRoutingNumber_->text());
    record_.insert(QStringLiteral("DataAccountNumber"), edtAccountNumber_->text());
    record_.insert(QStringLiteral("DataFractional"), edtFractional_->text());
    return true;
}

void TfrmDataDlg::accept()
{
    // Commits a count typed but not yet taken by the spin box, so numberOfChecks sees it.
    edtNumberChecks_->interpretText();
    // An amount typed without leaving its box still gets its words.
    if (edtAmount_->text().trimmed() != wordsAmount_ || edtAmountInWords_->text().isEmpty())
        amountChanged();
    if (!readBoxes())
        return;
    // A routing number the report code questions needs the user's consent. Declining keeps the
    // dialog open on that box, though readBoxes has already updated record_.
    const QString question = report::Micr::routingQuestion(edtRoutingNumber_->text());
    if (!question.isEmpty() && !messages_.confirm(question)) {
        edtRoutingNumber_->setFocus();
        return;
    }
    // Only here does the dialog close as accepted. Every earlier return keeps it open.
    QDialog::accept();
}

} // namespace checkdata
