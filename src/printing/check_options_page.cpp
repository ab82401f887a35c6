// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/check_options_page.h"

#include "platform/page_keys.h"
#include "printing/config_row.h"
#include "printing/micr_text.h"
#include "printing/page_buttons.h"
#include "printing/print_rows.h"
#include "printing/print_template.h"

#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/page_host.h"
#include "report/fonts.h"
#include "report/micr_font.h"
#include "report/micr_line.h"
#include "report/micr_validator.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace printing {

namespace {

// Field names that single out the two MICR boxes among edits_.
const QString kRouting = QStringLiteral("ConfigRoutingNumber");
const QString kAccount = QStringLiteral("ConfigAccountNumber");

// The standing rule shown under the numbers; a refused keystroke replaces it with a reason in red.
const QString kMicrRule =
    QStringLiteral("Routing and account numbers take digits, blanks and the letters A, B, C and D for the MICR symbols.");

QLabel* fieldLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

} // namespace

TfrmCheckOptions::TfrmCheckOptions(platform::PageHost& host, QWidget* parent)
    : QWidget(parent)
    , host_(host)
{
    setObjectName(QStringLiteral("frmCheckOptions"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Additional Check Information"));

    auto* buttons = new printing::PageButtons(this);
    using Kind = printing::PageButtons::Kind;
    QPushButton* btnBack = buttons->add(Kind::Back, QStringLiteral("btnBack"), QStringLiteral("Previous Step | Previous Step"));
    QPushButton* btnNext = buttons->add(Kind::Next, QStringLiteral("btnNext"), QStringLiteral("Next Step|Next Step"));
    QPushButton* btnHelp = buttons->add(Kind::Help, QStringLiteral("btnHelp"), QStringLiteral("Open Help|Open Help"));
    connect(btnBack, &QPushButton::clicked, this, &TfrmCheckOptions::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmCheckOptions::btnNextClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmCheckOptions::btnHelpClick);

    // The boxes are made in the order of the tab chain.
    // One caption stands over each block of four lines: each line still has a name of its own for
    // screen readers.
    for (int i = 1; i <= 4; ++i)
        addEdit(QStringLiteral("edtConfigPersonalInfo%1").arg(i), QStringLiteral("ConfigPersonalInfo%1").arg(i), 200)
            ->setAccessibleName(QStringLiteral("Personal Info, line %1").arg(i));
    for (int i = 1; i <= 4; ++i)
        addEdit(QStringLiteral("edtConfigBankingInfo%1").arg(i), QStringLiteral("ConfigBankingInfo%1").arg(i), 200)
            ->setAccessibleName(QStringLiteral("Banking Info, line %1").arg(i));
    // edits_ now holds, in this order, four Personal Info lines (0–3), four Banking Info lines
    // (4–7), then routing, account and fractional; the layout, tab order and storage all follow
    // these indices.
    QLineEdit* routing = addEdit(QStringLiteral("edtRoutingNumber"), kRouting, 20);
    QLineEdit* account = addEdit(QStringLiteral("edtAccountNumber"), kAccount, 20);
    QLineEdit* fractional = addEdit(QStringLiteral("edtConfigFractional"), QStringLiteral("ConfigFractional"), 20);
    // edits_.front() is the first Personal Info line, the first box made above.
    platform::PageKeys::install(this, btnNext, edits_.front().edit);

    // Tahoma is not on every system: the report's stand-in keeps the pages and the checks alike.
    QFont textFont = font();
    textFont.setFamily(report::resolvedFamily(QStringLiteral("Tahoma")));
    // The MICR font is loaded before its family is asked for on the next line.
    report::loadMicrFont();
    QFont micrFont(report::micrFontFamily());
    // pointSizeF() is -1 when a font's size is set in pixels, so the size starts from at least 9:
    // an 8-point or -1 text size gives 14-point MICR, and an 11-point one gives 16.
    micrFont.setPointSizeF(qMax(textFont.pointSizeF(), 9.0) + 5.0);
    for (const BoundEdit& b : edits_)
        b.edit->setFont(b.edit == routing || b.edit == account ? micrFont : textFont);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(4);
    QLabel* lblPersonal = fieldLabel(QStringLiteral("Personal Info:"), QStringLiteral("lblPersonalInfo"), this);
    QLabel* lblBanking = fieldLabel(QStringLiteral("Banking Info:"), QStringLiteral("lblBankingInfo"), this);
    // Each caption leads to the first line of its block, indices 0 and 4.
    lblPersonal->setBuddy(edits_[0].edit);
    lblBanking->setBuddy(edits_[4].edit);
    form->addWidget(lblPersonal, 0, 0);
    for (int i = 0; i < 4; ++i)
        form->addWidget(edits_[size_t(i)].edit, 1 + i, 0);
    form->addWidget(lblBanking, 0, 1);
    for (int i = 0; i < 4; ++i)
        form->addWidget(edits_[size_t(4 + i)].edit, 1 + i, 1);
    // Row 5 stays empty: a 12-pixel gap between the info lines and the numbers grid.
    form->setRowMinimumHeight(5, 12);

    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(12);
    const std::pair<const char*, const char*> numberLabels[] = {
        {"Routing Number:", "lblRoutingNumber"}, {"Account Number:", "lblAccountNumber"},
        {"Fractional Number:", "lblFractional"}};
    QLineEdit* numberEdits[] = {routing, account, fractional};
    // Rows 0–2 hold routing, account and fractional; only routing gets a row with its warning
    // label beside it.
    for (int i = 0; i < 3; ++i) {
        QLabel* label = fieldLabel(QString::fromLatin1(numberLabels[i].first), QString::fromLatin1(numberLabels[i].second), this);
        label->setBuddy(numberEdits[i]);
        numbers->addWidget(label, i, 0);
        numberEdits[i]->setMinimumWidth(220);
        if (numberEdits[i] != routing) {
            numbers->addWidget(numberEdits[i], i, 1);
            continue;
        }
        // A wrong check digit is only warned about: the box serves the numbers of other countries too.
        auto* routingRow = new QHBoxLayout;
        routingRow->setContentsMargins(0, 0, 0, 0);
        routingRow->addWidget(routing, 1);
        lblRoutingWarning_ = fieldLabel(QString(), QStringLiteral("lblRoutingWarning"), this);
        lblRoutingWarning_->setStyleSheet(QStringLiteral("color: #b00000;"));
        lblRoutingWarning_->setWordWrap(true);
        lblRoutingWarning_->hide();
        routingRow->addWidget(lblRoutingWarning_, 1);
        numbers->addLayout(routingRow, i, 1);
        // The warning follows every change of the routing text, including setText from loadConfig
        // and offerMicrSymbols.
        connect(routing, &QLineEdit::textChanged, this, &TfrmCheckOptions::showRoutingWarning);
    }

    for (QLineEdit* edit : {routing, account}) {
        edit->setValidator(new report::Micr::Validator(edit));
        // The box is named by its objectName; the reason and its red colour stay until another
        // refusal replaces them.
        connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
            lblMicrRule_->setText(QStringLiteral("%1 only takes digits, blanks and the letters A, B, C and D.")
                                      .arg(edit->objectName() == QLatin1String("edtRoutingNumber")
                                               ? QStringLiteral("The routing number")
                                               : QStringLiteral("The account number")));
            lblMicrRule_->setStyleSheet(QStringLiteral("color: #b00000;"));
        });
    }
    // The fractional number prints in the ordinary font above the MICR line: "11-35/1210".
    fractional->setValidator(new report::Micr::FractionalValidator(fractional));
    fractional->setToolTip(QStringLiteral("Digits, blanks, \"-\" and \"/\", as in 11-35/1210."));
    connect(fractional, &QLineEdit::inputRejected, this, [this] {
        lblMicrRule_->setText(QStringLiteral("The fractional number only takes digits, blanks, \"-\" and \"/\"."));
        lblMicrRule_->setStyleSheet(QStringLiteral("color: #b00000;"));
    });
    // The lambdas above use lblMicrRule_ only on user input, which comes after the constructor has
    // made it here.
    lblMicrRule_ = fieldLabel(kMicrRule, QStringLiteral("lblMicrRule"), this);
    lblMicrRule_->setWordWrap(true);
    // Row 3, under the three numbers, across the label and box columns.
    numbers->addWidget(lblMicrRule_, 3, 0, 1, 2);

    // The letters the user types for the four MICR symbols, each drawn in the MICR font.
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(2);
    legend->setVerticalSpacing(2);
    QFont legendSymbol = micrFont;
    const QString letters = QStringLiteral("ABCD");
    // Each letter appears twice: plain in "A = ", then in the MICR font beside it.
    for (int i = 0; i < letters.size(); ++i) {
        const QString letter = letters.mid(i, 1);
        QLabel* name = fieldLabel(letter + QStringLiteral(" = "), QStringLiteral("lblLegend") + letter, this);
        QLabel* symbol = fieldLabel(letter, QStringLiteral("lblLegendSymbol") + letter, this);
        symbol->setFont(legendSymbol);
        legend->addWidget(name, i, 0);
        legend->addWidget(symbol, i, 1);
    }
    legend->setColumnStretch(2, 1);
    // The legend takes column 2 beside all four rows of the numbers grid, kept to the top; column
    // 3 takes the spare width.
    numbers->addLayout(legend, 0, 2, 4, 1, Qt::AlignTop);
    numbers->setColumnMinimumWidth(2, 80);
    numbers->setColumnStretch(3, 1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(24, 16, 24, 16);
    content->addLayout(form);
    content->addLayout(numbers);
    content->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons);
    layout->addLayout(content, 1);

    // The tab order follows edits_ index by index.
    for (size_t i = 1; i < edits_.size(); ++i)
        setTabOrder(edits_[i - 1].edit, edits_[i].edit);

    loadConfig();
    // Called directly so that the warning matches the loaded routing text whether or not loading
    // changed the box.
    showRoutingWarning(routing->text());
}

void TfrmCheckOptions::showRoutingWarning(const QString& text)
{
    const QString warning = report::Micr::routingWarning(text);
    lblRoutingWarning_->setText(warning);
    // An empty warning hides the label.
    lblRoutingWarning_->setVisible(!warning.isEmpty());
}

bool TfrmCheckOptions::routingNumberAccepted()
{
    for (const BoundEdit& b : edits_) {
        if (b.field != kRouting)
            continue;
        // A routing number that raises a question (a non-empty routingQuestion) must be confirmed;
        // declining puts the focus in the box and stops Next.
        const QString question = report::Micr::routingQuestion(b.edit->text());
        if (!question.isEmpty() && !host_.messageBox().confirm(question)) {
            b.edit->setFocus();
            return false;
        }
    }
    return true;
}

QLineEdit* TfrmCheckOptions::addEdit(const QString& objectName, const QString& field, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    // The order of calls to addEdit is the order of edits_.
    edits_.push_back({edit, field});
    return edit;
}

void TfrmCheckOptions::loadConfig()
{
    const QVariantMap config = printing::ConfigRow::read(host_.database());
    // Each box takes its field's text through ConfigRow::text, the same reading hasUnpostedInput
    // compares against.
    for (const BoundEdit& b : edits_)
        b.edit->setText(printing::ConfigRow::text(config, b.field));
}

void TfrmCheckOptions::post()
{
    QVariantMap values;
    for (const BoundEdit& b : edits_)
        values.insert(b.field, b.edit->text().isEmpty() ? QVariant() : QVariant(b.edit->text()));
    printing::ConfigRow::write(host_.database(), values);
}

bool TfrmCheckOptions::hasUnpostedInput()
{
    // Reads the stored row afresh and compares each box with the text loadConfig would have put
    // there.
    const QVariantMap config = printing::ConfigRow::read(host_.database());
    for (const BoundEdit& b : edits_)
        if (b.edit->text() != printing::ConfigRow::text(config, b.field))
            return true;
    return false;
}

void TfrmCheckOptions::closeEvent(QCloseEvent* event)
{
    // Back and Next post before they leave; only closing the window can drop what was typed.
    bool leave = true;
    try {
        if (hasUnpostedInput()) {
            // Yes saves only when both MICR numbers can print; otherwise the window stays open
            // with the focus on the box that cannot print. No leaves without saving, and any other
            // answer keeps the window open.
            switch (host_.messageBox().ask(QStringLiteral("Save changes?"))) {
            case platform::MessageBox::Button::Yes:
                leave = micrNumbersPrintable();
                if (leave) {
                    post();
                    // The row is read back after posting, so the data rows get the MICR numbers as
                    // stored.
                    const QVariantMap config = printing::ConfigRow::read(host_.database());
                    printing::PrintRows::RewriteDataMicr(host_.database(), printing::ConfigRow::text(config, kRouting),
                                                         printing::ConfigRow::text(config, kAccount));
                }
                break;
            case platform::MessageBox::Button::No: break;
            default: leave = false; break;
            }
        }
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
        // An error while reading, saving or rewriting keeps the window open.
        leave = false;
    }
    if (leave)
        event->accept();
    else
        event->ignore();
}

bool TfrmCheckOptions::micrNumbersPrintable()
{
    // Routing comes before account in edits_, so with both wrong only the routing number's problem
    // is shown.
    for (const BoundEdit& b : edits_) {
        const QString box = b.field == kRouting ? QStringLiteral("routing number")
                            : b.field == kAccount ? QStringLiteral("account number")
                                                  : QString();
        if (box.isEmpty())
            continue;
        const QString problem = report::Micr::boxProblem(b.edit->text(), box);
        if (!problem.isEmpty()) {
            host_.messageBox().error(problem);
            b.edit->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCheckOptions::btnBackClick()
{
    // Back posts and rewrites the data rows' MICR numbers, but unlike Next it neither offers the
    // MICR symbols nor asks about the routing number.
    if (!micrNumbersPrintable())
        return;
    try {
        post();
        const QVariantMap config = printing::ConfigRow::read(host_.database());
        printing::PrintRows::RewriteDataMicr(host_.database(), printing::ConfigRow::text(config, kRouting),
                                             printing::ConfigRow::text(config, kAccount));
        host_.ShowDesigner();
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
    }
}

void TfrmCheckOptions::btnNextClick()
{
    if (!micrNumbersPrintable())
        return;
    // The symbols are offered before the routing question, so the question sees the text as it
    // will be posted.
    offerMicrSymbols();
    if (!routingNumberAccepted())
        return;
    try {
        // What the user typed is kept even when there is nothing to print with yet.
        post();
        // With no template for the current ID the values stay posted, but no rows are built.
        if (!printing::PrintTemplate::definition(host_.database(), host_.CurrentTemplateID())) {
            host_.messageBox().error(QStringLiteral("No check template is chosen. Go Back to the template list and "
                                                    "choose or add a check template."));
            return;
        }
        // Rows are built before they are counted; with none, the preview is not shown.
        printing::PrintRows::Build(host_.database());
        if (printing::PrintRows::Count(host_.database()) > 0)
            host_.ShowPreview();
        else
            host_.messageBox().error(QStringLiteral("No check records to print"));
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
    }
}

void TfrmCheckOptions::offerMicrSymbols()
{
    QLineEdit* routing = nullptr;
    QLineEdit* account = nullptr;
    for (const BoundEdit& b : edits_) {
        if (b.field == kRouting)
            routing = b.edit;
        else if (b.field == kAccount)
            account = b.edit;
    }
    if (!routing || !account)
        return;
    // MicrSymbolsAdded gives nothing when there is nothing to add, and then the user is not asked.
    const auto numbers = printing::MicrSymbolsAdded(routing->text(), account->text());
    if (!numbers)
        return;
    if (host_.messageBox().confirm(
            QStringLiteral("A bank's reader finds the routing and account numbers by their MICR symbols. Add them?\n\n"
                           "Routing number: %1\nAccount number: %2")
                .arg(numbers->routing, numbers->account))) {
        // setText fires textChanged, so the routing warning follows the new text; declining keeps
        // both texts as typed.
        routing->setText(numbers->routing);
        account->setText(numbers->account);
    }
}

void TfrmCheckOptions::btnHelpClick()
{
    host_.showHelp(kHelpTopic);
}

} // namespace printing
