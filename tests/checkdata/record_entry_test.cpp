// SPDX-License-Identifier: GPL-3.0-or-later
// The date box and the other boxes of the check record dialog: typed dates in the locale's short
// format, the number of checks, and the amount in words that follows the amount.

#include "checkdata/check_record_dialog.h"
#include "checkdata/record_entry.h"
#include "platform/message_box.h"
#include "text/money.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using checkdata::RecordEntry::parseDate;

// Fixed locales, so the parsing checks do not depend on the machine's locale.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Answers every question with `answer` and keeps the texts.
class Answers : public platform::MessageBox {
public:
    // With the default, every question is answered Yes.
    explicit Answers(bool answer = true) : answer_(answer) {}
    // Keeps the question text and answers Yes or No from answer_; the kind and buttons are
    // ignored.
    Button show(const QString& text, Kind, Buttons) override
    {
        texts << text;
        return answer_ ? Button::Yes : Button::No;
    }
    // Error texts go into the same list, and the detail is dropped.
    void errorWithDetail(const QString& text, const QString&) override { texts << text; }
    QStringList texts;

private:
    bool answer_;
};

} // namespace

TEST(DateBox, TypedDatesInTheLocalesShortFormat)
{
    struct Case {
        QLocale locale;
        const char* typed;
        QDate date;    // invalid: an empty box
        bool reads;    // false: no date
    };
    // Two-digit years are read per the table: 49 gives 2049, 50 gives 1950 and 99 gives 1999.
    // Blank or empty text reads as an empty date (an invalid QDate). A bad day or month, a
    // three-digit year, missing separators or a word gives no value at all.
    const Case cases[] = {
        {kUs, "12/16/2025", QDate(2025, 12, 16), true},
        {kUs, "1/2/2026", QDate(2026, 1, 2), true},
        {kUs, "12/16/25", QDate(2025, 12, 16), true},
        {kUs, "3/5/49", QDate(2049, 3, 5), true},
        {kUs, "3/5/50", QDate(1950, 3, 5), true},
        {kUs, "3/5/99", QDate(1999, 3, 5), true},
        {kUs, "  ", QDate(), true},
        {kUs, "", QDate(), true},
        {kUs, "2/30/2025", QDate(), false},
        {kUs, "13/1/2025", QDate(), false},
        {kUs, "12/16/202", QDate(), false},
        {kUs, "12162025", QDate(), false},
        {kUs, "tomorrow", QDate(), false},
        {kGerman, "16.12.2025", QDate(2025, 12, 16), true},
        {kGerman, "16.12.25", QDate(2025, 12, 16), true},
        {kGerman, "5.3.49", QDate(2049, 3, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto date = parseDate(QString::fromLatin1(c.typed), c.locale);
        ASSERT_EQ(date.has_value(), c.reads);
        if (c.reads) {
            EXPECT_EQ(*date, c.date);
        }
    }
    // The US short format writes the year with four digits, and the dialog below shows the month
    // without a leading zero, as in 1/31/2024.
    EXPECT_EQ(checkdata::RecordEntry::dateText(QDate(2025, 12, 16), kUs), QStringLiteral("12/16/2025"));
}

TEST(RecordDialog, TypedDateOvertypedDateAndEmptyDate)
{
    Answers answers;
    checkdata::TfrmDataDlg dialog(answers, kUs);
    dialog.setRecord({{QStringLiteral("CheckNo"), 7}, {QStringLiteral("CheckDate"), QDate(2024, 1, 31)}});
    auto* date = dialog.findChild<QLineEdit*>(QStringLiteral("edtDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), QStringLiteral("1/31/2024"));
    auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("edtAmount"));
    amount->setText(QStringLiteral("12.50"));
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPayee1"))->setText(QStringLiteral("Jane"));

    // Overtyping every character: the new date, nothing of the old one.
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("2/3/25"));
    // With a check number, a date, an amount and a payee filled in, accept() passes its checks.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.record().value(QStringLiteral("CheckDate")).toDate(), QDate(2025, 2, 3));

    // An empty date, or one that is no date, keeps the dialog open with the reason at the box.
    checkdata::TfrmDataDlg again(answers, kUs);
    again.setRecord({{QStringLiteral("CheckNo"), 8}, {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromWhole(5))}});
    // Here the record has an amount but no usable date, so the date is the only reason the dialog
    // is refused.
    again.findChild<QLineEdit*>(QStringLiteral("edtDate"))->clear();
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_FALSE(again.findChild<QLabel*>(QStringLiteral("lblDateProblem"))->isHidden());
    // In the US format 31 is no month, so this text is refused as not a date.
    again.findChild<QLineEdit*>(QStringLiteral("edtDate"))->setText(QStringLiteral("31/12/2025"));
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.findChild<QLabel*>(QStringLiteral("lblDateProblem"))->text().contains(QLatin1String("is not a date")));
}

TEST(RecordDialog, CheckNumberAmountAndNumberOfChecks)
{
    Answers answers;
    checkdata::TfrmDataDlg dialog(answers, kUs);
    // Check number 0 is refused, and the problem shows beside the box.
    dialog.setRecord({{QStringLiteral("CheckNo"), 0}, {QStringLiteral("CheckDate"), QDate(2025, 1, 1)}});
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblCheckNoProblem"))->isHidden());
    dialog.findChild<QLineEdit*>(QStringLiteral("edtCheckNo"))->setText(QStringLiteral("12"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "no amount";
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblAmountProblem"))->isHidden());

    // Typing 12000 into the count box is expected to end at 9999; interpretText commits the typed
    // text before the value is read.
    auto* count = dialog.findChild<QSpinBox*>(QStringLiteral("edtNumberChecks"));
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("12000"));
    count->interpretText();
    EXPECT_EQ(dialog.numberOfChecks(), 9999);
}

TEST(RecordDialog, WordsFollowTheAmountUnlessTypedByHand)
{
    // Every question here is answered No.
    Answers no(false);
    checkdata::TfrmDataDlg dialog(no, kUs);
    dialog.setRecord({{QStringLiteral("CheckNo"), 5}, {QStringLiteral("CheckDate"), QDate(2025, 1, 1)}});
    auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("edtAmount"));
    auto* words = dialog.findChild<QLineEdit*>(QStringLiteral("edtAmountInWords"));
    amount->setText(QStringLiteral("1234.56"));
    dialog.findChild<QPushButton*>(QStringLiteral("btnCreateAmountInWords"))->click();
    const QString first = words->text();
    ASSERT_FALSE(first.isEmpty());
    amount->setText(QStringLiteral("4321.09"));
    // setText does not emit editingFinished, so the test emits it itself. Words the dialog wrote
    // are rewritten for the new amount without asking.
    emit amount->editingFinished();
    EXPECT_NE(words->text(), first) << "written again for the new amount";
    EXPECT_TRUE(no.texts.isEmpty());

    // Typed by hand, then the amount changes: asked, and No keeps the typed words.
    words->setText(QStringLiteral("Forty-three hundred twenty-one and 09/100"));
    amount->setText(QStringLiteral("50"));
    emit amount->editingFinished();
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_EQ(words->text(), QStringLiteral("Forty-three hundred twenty-one and 09/100"));
}
