// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/blank_or_data_page.h"

#include "platform/page_keys.h"
#include "printing/check_numbers.h"
#include "printing/config_row.h"
#include "printing/page_buttons.h"
#include "printing/print_rows.h"

#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/page_host.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

#include <exception>

namespace printing {

namespace {

using Rule = std::optional<QString> (*)(const QString&);

// Refuses a keystroke that would make the box's text break its rule, so that a number is
// refused where it is typed and not turned into another one later.
class RuleValidator : public QValidator {
public:
    RuleValidator(Rule rule, QObject* parent) : QValidator(parent), rule_(rule) {}
    // Any reason from the rule makes the text Invalid, so the box keeps its old text and emits
    // inputRejected. With no Intermediate state the text must pass at every keystroke: in the
    // count box a leading "0" is refused, as "0" alone asks for no checks. An empty text passes
    // both rules, so a box can always be cleared.
    State validate(QString& input, int&) const override { return rule_(input) ? Invalid : Acceptable; }

private:
    Rule rule_;
};

QLineEdit* numberEdit(const QString& objectName, Rule rule, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // The validator is a child of the box and is destroyed with it.
    edit->setValidator(new RuleValidator(rule, edit));
    edit->setToolTip(hint);
    edit->setMaximumWidth(160);
    return edit;
}

} // namespace

TfrmBlankorData::TfrmBlankorData(platform::PageHost& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
{
    setObjectName(QStringLiteral("frmBlankorData"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Data or Blank"));

    auto* buttons = new printing::PageButtons(this);
    QPushButton* btnNext = buttons->add(printing::PageButtons::Kind::Next, QStringLiteral("btnNext"), QStringLiteral("Next Step|Next Step"));
    QPushButton* btnHelp = buttons->add(printing::PageButtons::Kind::Help, QStringLiteral("btnHelp"), QStringLiteral("Open Help|Open Help"));
    connect(btnNext, &QPushButton::clicked, this, &TfrmBlankorData::btnNextClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmBlankorData::btnHelpClick);

    DBRadioGroup1_ = new QGroupBox(tr("Checks to Print"), this);
    DBRadioGroup1_->setObjectName(QStringLiteral("DBRadioGroup1"));
    rbData_ = new QRadioButton(tr("Print Checks with Data"), DBRadioGroup1_);
    rbData_->setObjectName(QStringLiteral("rbPrintChecksWithData"));
    rbBlank_ = new QRadioButton(QStringLiteral("Print Blank Checks"), DBRadioGroup1_);
    rbBlank_->setObjectName(QStringLiteral("rbPrintBlankChecks"));
    auto* group = new QButtonGroup(DBRadioGroup1_);
    group->addButton(rbData_, 0);
    group->addButton(rbBlank_, 1);
    auto* groupLayout = new QVBoxLayout(DBRadioGroup1_);
    groupLayout->addWidget(rbData_);
    groupLayout->addWidget(rbBlank_);
    // toggled fires both when the blank choice is checked and when it is unchecked, so this one
    // connection follows every change of the choice.
    connect(rbBlank_, &QRadioButton::toggled, this, &TfrmBlankorData::applyVisibility);

    lblStartingCheckNo_ = new QLabel(QStringLiteral("Starting Check No."), this);
    lblStartingCheckNo_->setObjectName(QStringLiteral("lblStartingCheckNo"));
    edtStartingCheckNo_ = numberEdit(
        QStringLiteral("edtStartingCheckNo"), &printing::CheckNumbers::startProblem,
        QStringLiteral("Digits only, up to %1; empty for checks without numbers.").arg(printing::CheckNumbers::kLargest), this);
    lblStartingCheckNo_->setBuddy(edtStartingCheckNo_);
    lblNumberofChecks_ = new QLabel(QStringLiteral("Number of Checks"), this);
    lblNumberofChecks_->setObjectName(QStringLiteral("lblNumberofChecks"));
    edtNumberofChecks_ = numberEdit(QStringLiteral("edtNumberofChecks"), &printing::CheckNumbers::countProblem,
                                   QStringLiteral("Digits only, at least 1."), this);
    lblNumberofChecks_->setBuddy(edtNumberofChecks_);

    lblNumbersProblem_ = new QLabel(this);
    lblNumbersProblem_->setObjectName(QStringLiteral("lblNumbersProblem"));
    lblNumbersProblem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblNumbersProblem_->setWordWrap(true);
    // The label starts hidden; setNumbersProblem shows it only when there is a reason and blank
    // checks are chosen.
    lblNumbersProblem_->hide();
    for (QLineEdit* edit : {edtStartingCheckNo_, edtNumberofChecks_}) {
        // Both boxes share the one label, so a change of text in either box recomputes the reason
        // for that box and replaces, or clears, a reason shown for the other.
        connect(edit, &QLineEdit::inputRejected, this, [this, edit] { showNumbersProblem(edit, true); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { showNumbersProblem(edit, false); });
    }

    auto* numbers = new QGridLayout;
    numbers->addWidget(lblStartingCheckNo_, 0, 0);
    numbers->addWidget(edtStartingCheckNo_, 0, 1);
    numbers->addWidget(lblNumberofChecks_, 1, 0);
    numbers->addWidget(edtNumberofChecks_, 1, 1);
    // The reason spans all three columns; column 2 takes the spare width so the boxes stay at the
    // left.
    numbers->addWidget(lblNumbersProblem_, 2, 0, 1, 3);
    numbers->setColumnStretch(2, 1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(24, 16, 24, 16);
    content->setSpacing(12);
    DBRadioGroup1_->setMaximumWidth(420);
    content->addWidget(DBRadioGroup1_);
    content->addLayout(numbers);
    content->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons);
    layout->addLayout(content, 1);

    setTabOrder(rbData_, rbBlank_);
    setTabOrder(rbBlank_, edtStartingCheckNo_);
    setTabOrder(edtStartingCheckNo_, edtNumberofChecks_);

    // FormCreate runs only after every widget exists, since it sets the choice and the box texts
    // and applyVisibility touches all of them.
    FormCreate();
    // The focus starts on the choice the page opened with, where Tab would find it.
    platform::PageKeys::install(this, btnNext, rbBlank_->isChecked() ? static_cast<QWidget*>(rbBlank_) : rbData_);
}

void TfrmBlankorData::FormCreate()
{
    const QVariantMap config = printing::ConfigRow::read(host_.database());
    // An absent or null ConfigBlank reads as false, so a configuration without it opens on checks
    // with data.
    const bool blank = config.value(QStringLiteral("ConfigBlank")).toBool();
    (blank ? rbBlank_ : rbData_)->setChecked(true);
    // setText does not go through the validator but does emit textChanged, so a stored value the
    // rule refuses (a negative number, say) is shown as it is, with its reason.
    edtStartingCheckNo_->setText(printing::CheckNumbers::startBoxText(config.value(QStringLiteral("ConfigCheckNo"))));
    edtNumberofChecks_->setText(printing::CheckNumbers::countBoxText(config.value(QStringLiteral("ConfigNoOfChecks"))));
    // Needed here because the toggled connection fires only when rbBlank_ changes: opening on
    // checks with data leaves it unchecked as it started, and the number boxes would otherwise
    // stay visible.
    applyVisibility();
}

void TfrmBlankorData::applyVisibility()
{
    const bool blank = rbBlank_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblStartingCheckNo_), static_cast<QWidget*>(edtStartingCheckNo_),
                       static_cast<QWidget*>(lblNumberofChecks_), static_cast<QWidget*>(edtNumberofChecks_)})
        w->setVisible(blank);
    // The reason's text is kept while checks with data hide it, so switching back to blank checks
    // shows it again.
    lblNumbersProblem_->setVisible(blank && !lblNumbersProblem_->text().isEmpty());
}

std::optional<QString> TfrmBlankorData::boxProblem(QLineEdit* edit) const
{
    // Any box other than the starting number box is judged by the count rule.
    return edit == edtStartingCheckNo_ ? printing::CheckNumbers::startProblem(edit->text())
                                      : printing::CheckNumbers::countProblem(edit->text());
}

void TfrmBlankorData::setNumbersProblem(const QString& text)
{
    lblNumbersProblem_->setText(text);
    lblNumbersProblem_->setVisible(!text.isEmpty() && rbBlank_->isChecked());
}

void TfrmBlankorData::showNumbersProblem(QLineEdit* edit, bool rejected)
{
    // A refused keystroke never reached the text, so the box's rule would find nothing wrong with
    // it; the message states the rule instead.
    if (rejected) {
        // The keystroke was refused: say why by the rule of the box.
        setNumbersProblem(edit == edtStartingCheckNo_
                              ? QStringLiteral("The starting check number takes digits only, up to %1.")
                                    .arg(printing::CheckNumbers::kLargest)
                              : QStringLiteral("The number of checks takes digits only and is at least 1."));
        return;
    }
    const auto problem = boxProblem(edit);
    // No reason gives an empty text, which hides the label.
    setNumbersProblem(problem.value_or(QString()));
}

QLineEdit* TfrmBlankorData::firstBoxWithProblem()
{
    // Boxes are checked in tab order, so with both wrong the starting number's reason is the one
    // shown and its box gets the focus.
    for (QLineEdit* edit : {edtStartingCheckNo_, edtNumberofChecks_})
        if (const auto problem = boxProblem(edit)) {
            setNumbersProblem(*problem);
            return edit;
        }
    return nullptr;
}

void TfrmBlankorData::btnNextClick()
{
    try {
        store::Database& db = host_.database();
        const bool blank = rbBlank_->isChecked();
        // Numbers that cannot make the run stop here, before anything is stored.
        if (blank) {
            if (QLineEdit* wrong = firstBoxWithProblem()) {
                wrong->setFocus();
                return;
            }
            // The box passed its rule, so it holds digits up to kLargest or nothing; a zero such
            // as "000" becomes "1" here, while "007" is kept as typed and read as 7.
            const QString start = printing::CheckNumbers::normalizedStartText(edtStartingCheckNo_->text());
            // The run is checked as a whole: start 2147483000 with 1000 checks would end at
            // 2147483999, past kLargest, so the reason is shown and the focus goes to the count.
            if (const auto problem = printing::CheckNumbers::blankRunProblem(start, edtNumberofChecks_->text())) {
                setNumbersProblem(*problem);
                edtNumberofChecks_->setFocus();
                return;
            }
            // The count box has passed its rule here, so an empty box reads as 1.
            const qint64 count = printing::CheckNumbers::requestedCount(edtNumberofChecks_->text());
            // Only more than kLargeRun checks ask: 10000 goes straight on, 10001 asks, and a
            // refusal returns with nothing stored.
            if (count > printing::CheckNumbers::kLargeRun
                && !host_.messageBox().confirm(
                    QStringLiteral("%1 blank checks is a large run: it takes a while to prepare and many sheets "
                                   "of check paper to print.\n\nDo you want to make %1 checks?")
                        .arg(QLocale().toString(count))))
                return;
        }
        // Checks with data hide the boxes: a number they cannot hold keeps the stored one.
        QVariantMap values{{QStringLiteral("ConfigBlank"), blank}};
        // With checks with data chosen the boxes were never checked, so each value is stored only
        // when its box passes its rule. The normalized text goes back into the box before
        // storedCheckNo reads it: "0" is stored as 1, and an empty box as null, for unnumbered
        // checks.
        if (!boxProblem(edtStartingCheckNo_)) {
            edtStartingCheckNo_->setText(printing::CheckNumbers::normalizedStartText(edtStartingCheckNo_->text()));
            values.insert(QStringLiteral("ConfigCheckNo"), printing::CheckNumbers::storedCheckNo(edtStartingCheckNo_->text()));
        }
        // An empty count box is stored as 1, by count().
        if (!boxProblem(edtNumberofChecks_))
            values.insert(QStringLiteral("ConfigNoOfChecks"), printing::CheckNumbers::count(edtNumberofChecks_->text()));
        // The choice and numbers are written before the next page is shown or any blank rows are
        // made.
        printing::ConfigRow::write(db, values);
        if (!blank) {
            host_.ShowData();
            return;
        }
        // Blank rows are made from the box texts as just normalized and stored, so they begin
        // where ConfigCheckNo says.
        printing::PrintRows::MakeBlankRows(db, edtStartingCheckNo_->text(), edtNumberofChecks_->text());
        host_.ShowTypeOfCheck();
    } catch (const std::exception& e) {
        // An exception from reading, writing or making rows is shown, and the page stays open.
        platform::showError(host_.messageBox(), e);
    }
}

void TfrmBlankorData::btnHelpClick()
{
    host_.showHelp(kHelpTopic);
}

} // namespace printing
