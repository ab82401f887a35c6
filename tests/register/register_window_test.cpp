// SPDX-License-Identifier: GPL-3.0-or-later
// The register's windows through real widgets: the questions around a print run (the guard, "Did
// every check print correctly?", the first spoiled check) and the register dialog.

#include "register_fixture.h"

#include "platform/scripted_message_box.h"
#include "register/pay_layout_dialog.h"
#include "register/positive_pay_dialog.h"
#include "register/print_run_questions.h"
#include "register/register_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using checkregister::Status;
using platform::MessageBox;

// Replaces the number question with a scripted answer. It keeps the numbers it was offered, and
// returns `firstSpoiled`; a null value acts as Cancel, so nothing is entered.
class ScriptedQuestions : public checkregister::PrintRunQuestions {
public:
    std::optional<int> firstSpoiled;
    QList<int> offered;

protected:
    std::optional<int> askFirstSpoiled(QWidget*, const QList<int>& numbers) override
    {
        offered = numbers;
        return firstSpoiled;
    }
};

// Every test starts with three marked records: 101 Ann 1.00, 102 Ben 2.00 and 103 Cy 3.00, with
// their print rows already built.
class RegisterWindowTest : public testsupport::RegisterTest {
protected:
    void SetUp() override
    {
        // Settings are cleared before the base SetUp, so each test starts from cleared settings.
        QSettings().clear();
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100);
        addRecord(QStringLiteral("B"), 102, QStringLiteral("Ben"), 200);
        addRecord(QStringLiteral("C"), 103, QStringLiteral("Cy"), 300);
        buildDataRows();
    }

    // Answers are queued in order and consumed one per message shown. `shown()` keeps every
    // message, in order, for the checks.
    platform::ScriptedMessageBox messages;
    ScriptedQuestions questions;
};

TEST_F(RegisterWindowTest, EveryCheckPrintedRecordsTheRunAndCancelRecordsNothing)
{
    // Cancel on "Did every check print correctly?" records nothing and leaves every Print mark
    // set.
    messages.answer(MessageBox::Button::Cancel);
    // The last argument is false: the run went to a printer, so the question is asked without any
    // setting.
    questions.afterPrint(nullptr, messages, db, QStringLiteral("Office"), false);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, QStringLiteral("Did every check print correctly?"));
    EXPECT_TRUE(checkregister::list(db).isEmpty());
    EXPECT_EQ(dataColumn("Print"), (QStringList{"1", "1", "1"}));

    // Yes enters all three as printed, keeps the output name given, and clears the marks so the
    // same records are not printed again.
    messages.answerYes();
    questions.afterPrint(nullptr, messages, db, QStringLiteral("Office"), false);
    EXPECT_EQ(statuses(), (QStringList{"101 printed", "102 printed", "103 printed"}));
    EXPECT_EQ(checkregister::list(db).first().output, QStringLiteral("Office"));
    EXPECT_EQ(dataColumn("Print"), (QStringList{"0", "0", "0"}));
}

TEST_F(RegisterWindowTest, SpoiledChecksAreVoidedAndReprintedUnderTheNextNumbers)
{
    // No, then Cancel on the number: nothing is entered.
    messages.answerNo();
    questions.afterPrint(nullptr, messages, db, QStringLiteral("Office"), false);
    EXPECT_EQ(questions.offered, (QList<int>{101, 102, 103}));
    EXPECT_TRUE(checkregister::list(db).isEmpty());

    // With 102 as the first spoiled, 101 stays printed while 102 and 103 get 104 and 105. Only
    // their marks are set again, and the last message names the new numbers.
    questions.firstSpoiled = 102;
    messages.answerNo();
    messages.answerYes(); // print them again under the next numbers
    questions.afterPrint(nullptr, messages, db, QStringLiteral("Office"), false);
    EXPECT_EQ(statuses(), (QStringList{"101 printed", "102 reprinted as 104", "103 reprinted as 105"}));
    EXPECT_EQ(dataColumn("Print"), (QStringList{"0", "1", "1"}));
    EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("104, 105"))) << messages.shown().last().text.toStdString();
}

TEST_F(RegisterWindowTest, RunsToAFileEnterOnlyWhenTheSettingAsks)
{
    // True means the run went to a file. While the setting is off, nothing is asked and nothing is
    // entered.
    questions.afterPrint(nullptr, messages, db, QStringLiteral("/out/run.pdf"), true);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(checkregister::list(db).isEmpty());

    // With the setting on, the same file run asks the question, and Yes enters all three checks.
    checkregister::PrintRunQuestions::setRecordsExports(true);
    messages.answerYes();
    questions.afterPrint(nullptr, messages, db, QStringLiteral("/out/run.pdf"), true);
    EXPECT_EQ(checkregister::list(db).size(), 3);
}

TEST_F(RegisterWindowTest, GuardAsksAboutARepeatedNumberAndARepeatedPayment)
{
    // An empty register has nothing to repeat, so the guard lets the print go ahead without a
    // message.
    EXPECT_TRUE(questions.beforePrint(nullptr, messages, db));
    EXPECT_TRUE(messages.shown().isEmpty()) << "nothing to ask about";

    messages.answerYes();
    questions.afterPrint(nullptr, messages, db, QStringLiteral("Office"), false);
    messages.clear();
    // The same records again: their numbers and their payments are in the register.
    db.exec(QStringLiteral("UPDATE data SET Print = 1"));
    buildDataRows();
    // No refuses the print. The single message names both the repeated number and the repeated
    // payment, with Ann's 100 cents shown as 1.00; Yes then allows it.
    messages.answerNo();
    EXPECT_FALSE(questions.beforePrint(nullptr, messages, db));
    ASSERT_EQ(messages.shown().size(), 1);
    const QString asked = messages.shown().first().text;
    EXPECT_TRUE(asked.contains(QStringLiteral("check number 101"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Ann was paid 1.00"))) << asked.toStdString();
    messages.answerYes();
    EXPECT_TRUE(questions.beforePrint(nullptr, messages, db));
}

// Replaces the dialog's two questions with scripted ones. Void reasons are taken in order, and an
// empty queue returns null as Cancel; every save question returns `file`.
class ScriptedRegisterDialog : public checkregister::RegisterDialog {
public:
    using RegisterDialog::RegisterDialog;
    QList<std::optional<QString>> reasons;
    QString file;

protected:
    std::optional<QString> askVoidReason(const checkregister::Entry&) override
    {
        return reasons.isEmpty() ? std::nullopt : reasons.takeFirst();
    }
    QString askSaveFile(const QString&, const QString&, const QString&) override { return file; }
};

TEST_F(RegisterWindowTest, DialogListsFiltersVoidsWithAReasonReprintsAndExports)
{
    // All three checks are entered as printed before the dialog opens.
    record();
    ScriptedRegisterDialog dialog(db, messages);
    EXPECT_EQ(dialog.shown().size(), 3);
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("lblTotals"))->text().contains(QStringLiteral("3 printed")));

    // The lower-case search "ben" still finds Ben, and the list narrows to that one row.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->setText(QStringLiteral("ben"));
    ASSERT_EQ(dialog.shown().size(), 1);
    dialog.selectRow(0);
    auto* btnVoid = dialog.findChild<QPushButton*>(QStringLiteral("btnVoid"));
    auto* btnReprint = dialog.findChild<QPushButton*>(QStringLiteral("btnReprint"));
    // A printed check can be voided but not reprinted. Reprint becomes available only once the
    // check is void.
    EXPECT_TRUE(btnVoid->isEnabled());
    EXPECT_FALSE(btnReprint->isEnabled());

    // Cancel voids nothing; an empty reason is asked again.
    btnVoid->click();
    EXPECT_EQ(dialog.shown().first().status, Status::Printed);
    // The empty reason is refused and asked again. The second answer, "jammed", voids the check.
    dialog.reasons = {QString(), QStringLiteral("jammed")};
    btnVoid->click();
    EXPECT_EQ(dialog.shown().first().status, Status::Void);
    EXPECT_EQ(dialog.shown().first().voidReason, QStringLiteral("jammed"));
    EXPECT_TRUE(btnReprint->isEnabled());

    // The reprint takes the next number after the highest, 103, so it is 104. Ben's record, the
    // last data row, gets that number and its Print mark back.
    btnReprint->click();
    EXPECT_EQ(dialog.shown().first().statusText(), QStringLiteral("reprinted as 104"));
    EXPECT_EQ(dataColumn("CheckNo").last(), QStringLiteral("104"));
    EXPECT_EQ(dataColumn("Print").last(), QStringLiteral("1"));

    auto* status = dialog.findChild<QComboBox*>(QStringLiteral("cmbStatus"));
    // With the search cleared and "printed" chosen, 101 and 103 remain. 102 now shows as reprinted
    // and drops out of the list.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->clear();
    status->setCurrentIndex(status->findText(QStringLiteral("printed")));
    EXPECT_EQ(dialog.shown().size(), 2);

    QTemporaryDir out;
    dialog.file = out.filePath(QStringLiteral("register.csv"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnExportCsv"))->click();
    QFile csv(dialog.file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Each CSV line ends in CRLF, so three of them mean the title line plus the two listed checks.
    EXPECT_EQ(csv.readAll().count("\r\n"), 3); // the title line and the two listed checks

    // The report of the checks listed, laid out by the report engine.
    dialog.file = out.filePath(QStringLiteral("report.txt"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnReport"))->click();
    QFile report(dialog.file);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << messages.shown().last().text.toStdString();
    const QString reportText = QString::fromUtf8(report.readAll());
    // The total 4.00 is 1.00 for 101 plus 3.00 for 103. Ben's reprinted check is left out because
    // the report covers only the rows listed.
    EXPECT_TRUE(reportText.contains(QStringLiteral("Printed and not void: 2 check(s), total 4.00"))) << reportText.toStdString();
    EXPECT_FALSE(reportText.contains(QStringLiteral("Ben"))) << "only the checks listed";

    auto* recordExports = dialog.findChild<QCheckBox*>(QStringLiteral("chkRecordExports"));
    // The checkbox writes the same setting that `recordsExports` reads back.
    recordExports->setChecked(true);
    EXPECT_TRUE(checkregister::PrintRunQuestions::recordsExports());
}

TEST_F(RegisterWindowTest, PositivePayDialogWritesTheFileAndShowsCountAndTotal)
{
    // The date range covers every check, which is dated November 2. `write` refuses while the file
    // field is empty.
    record();
    checkregister::PositivePayDialog dialog(db, messages);
    QTemporaryDir out;
    dialog.findChild<QDateEdit*>(QStringLiteral("dteFrom"))->setDate(QDate(2026, 11, 1));
    dialog.findChild<QDateEdit*>(QStringLiteral("dteTo"))->setDate(QDate(2026, 11, 30));
    auto* format = dialog.findChild<QComboBox*>(QStringLiteral("cmbFormat"));
    format->setCurrentIndex(format->findText(QStringLiteral("fixed width 80")));
    EXPECT_FALSE(dialog.write()); // no file chosen
    dialog.findChild<QLineEdit*>(QStringLiteral("edtFile"))->setText(out.filePath(QStringLiteral("issue.txt")));
    ASSERT_TRUE(dialog.write()) << messages.shown().last().text.toStdString();
    // The message starts with the count and the total: 1.00 + 2.00 + 3.00 = 6.00.
    EXPECT_TRUE(messages.shown().last().text.startsWith(QStringLiteral("3 check(s), total 6.00"))) << messages.shown().last().text.toStdString();
    QFile file(out.filePath(QStringLiteral("issue.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The fixed width 80 file for the three checks has five CRLF-ended lines.
    EXPECT_EQ(file.readAll().count("\r\n"), 5);
}

TEST_F(RegisterWindowTest, UserLayoutIsDefinedFromAShippedOneSavedAndOfferedForTheFile)
{
    record();
    {
        // The scope ends the dialog before the saved layouts are read back from the database.
        checkregister::PayLayoutDialog dialog(db, messages);
        // Starting from a copy of "plain CSV" fills the grid with its six fields, at rows 0 to 5.
        dialog.findChild<QComboBox*>(QStringLiteral("cmbCopyOf"))->setCurrentText(QStringLiteral("plain CSV"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnNewLayout"))->click();
        dialog.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Semicolons"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtSeparator"))->setText(QStringLiteral(";"));
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("gridFields"));
        ASSERT_EQ(grid->rowCount(), 6); // the fields of the plain CSV layout
        // The amount in cents, and a trailer with the count.
        grid->item(3, checkregister::PayLayoutDialog::Amount)->setText(QStringLiteral("cents"));
        dialog.addField();
        // The added row 6 becomes a trailer field counting the checks, which gives the final "3"
        // line.
        grid->item(6, checkregister::PayLayoutDialog::Section)->setText(QStringLiteral("trailer"));
        grid->item(6, checkregister::PayLayoutDialog::Kind)->setText(QStringLiteral("count"));

        // A field of no known kind is refused, and nothing is saved.
        dialog.addField();
        // Row 7 is reported as "Field 8", counting from one. The unknown kind blocks the save, so
        // no user format exists yet.
        grid->item(7, checkregister::PayLayoutDialog::Kind)->setText(QStringLiteral("colour"));
        EXPECT_FALSE(dialog.save());
        EXPECT_TRUE(messages.shown().last().text.contains(QStringLiteral("Field 8"))) << messages.shown().last().text.toStdString();
        EXPECT_TRUE(checkregister::userFormats(db).isEmpty());
        // Removing the bad row leaves the seven valid fields, and the save then succeeds.
        grid->setCurrentCell(7, 0);
        dialog.findChild<QPushButton*>(QStringLiteral("btnRemoveField"))->click();
        ASSERT_TRUE(dialog.save()) << messages.shown().last().text.toStdString();
    }
    // The layout saved as "Semicolons" is found under the lower-case name "semicolons".
    const auto saved = checkregister::findFormat(db, QStringLiteral("semicolons"));
    ASSERT_TRUE(saved);
    const QList<checkregister::Entry> checks =
        checkregister::positivePayChecks(db, QDate(2026, 11, 1), QDate(2026, 11, 30)).checks;
    EXPECT_EQ(QString::fromUtf8(checkregister::positivePayFile(*saved, checks, QDate(2026, 11, 30)).bytes),
              QStringLiteral("Account;Check Number;Issue Date;Amount;Payee;Status\r\n"
                             "123456;101;2026-11-02;100;Ann;I\r\n"
                             "123456;102;2026-11-02;200;Ben;I\r\n"
                             "123456;103;2026-11-02;300;Cy;I\r\n"
                             "3\r\n"));

    // The positive pay dialog offers it.
    checkregister::PositivePayDialog pay(db, messages);
    // A positive pay dialog opened after the save lists the new layout among its formats.
    EXPECT_GE(pay.findChild<QComboBox*>(QStringLiteral("cmbFormat"))->findText(QStringLiteral("Semicolons")), 0);
}

} // namespace
