// SPDX-License-Identifier: GPL-3.0-or-later
// The register over a real data folder: runs recorded whole or with spoiled checks, voids,
// reprints, the guard against paying twice, the list's filters and its CSV export.

#include "register_fixture.h"

#include "register/check_register.h"
#include "store/table_rows.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using checkregister::RegisterError;
using checkregister::Status;
using testsupport::RegisterTest;

TEST_F(RegisterTest, RunRecordedAsPrintedClearsTheMarksOfItsRecordsOnly)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann Able"), 1000);
    addRecord(QStringLiteral("B"), 102, QStringLiteral("Ben Baker"), 2050);
    addRecord(QStringLiteral("U"), 900, QStringLiteral("Not Marked"), 777, false);
    buildDataRows();

    const checkregister::RunOutcome outcome = record();
    EXPECT_EQ(outcome.printed, 2);
    EXPECT_EQ(outcome.spoiled, 0);
    // The two records in the run lose their Print marks. U was added with false as its last
    // argument, so it was never part of the run and its 0 was never changed.
    EXPECT_EQ(dataColumn("Print"), (QStringList{"0", "0", "0"}));

    const QList<checkregister::Entry> entries = checkregister::list(db);
    ASSERT_EQ(entries.size(), 2);
    const checkregister::Entry& first = entries.first();
    EXPECT_EQ(first.checkNo, 101);
    EXPECT_EQ(first.status, Status::Printed);
    EXPECT_EQ(first.dataId, QStringLiteral("A"));
    EXPECT_EQ(first.payeeText(), QStringLiteral("Ann Able"));
    // addRecord takes cents. 1000 cents is 100000 Money units, one unit being a hundredth of a
    // cent; the CSV test below shows 123456 cents exported as 1234.56.
    EXPECT_EQ(first.amount, text::Money::fromUnits(100000));
    EXPECT_EQ(first.amountInWords, QStringLiteral("Some Dollars")); // without the asterisks of the check
    EXPECT_EQ(first.routingNumber, testsupport::kRouting);         // the account from `config`
    EXPECT_EQ(first.accountNumber, testsupport::kAccount);
    EXPECT_EQ(first.templateName, QStringLiteral("Voucher"));
    EXPECT_EQ(first.output, QStringLiteral("Office Printer"));
    EXPECT_EQ(first.printed, QDateTime(QDate(2026, 11, 2), QTime(10, 0), Qt::UTC));
    // Both entries come from one recordRun call, so they share one run id.
    EXPECT_EQ(entries[0].runId, entries[1].runId);
}

TEST_F(RegisterTest, SpoiledFromNumberNVoidsTheRestAndReprintsThemUnderTheNextNumbers)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100);
    addRecord(QStringLiteral("B"), 102, QStringLiteral("Ben"), 200);
    addRecord(QStringLiteral("C"), 103, QStringLiteral("Cy"), 300);
    addRecord(QStringLiteral("D"), 104, QStringLiteral("Dee"), 400);
    addRecord(QStringLiteral("Z"), 110, QStringLiteral("Later"), 500, false);
    buildDataRows();

    // Spoiling from 103 splits the run. 101 and 102 count as printed, and 103 and 104 count as
    // spoiled. The reprint numbers start after 110, the highest number in any record, even though
    // Z (unmarked) is not in the run. That gives 111 and 112.
    const checkregister::RunOutcome outcome = record(103, true);
    EXPECT_EQ(outcome.printed, 2);
    EXPECT_EQ(outcome.spoiled, 2);
    EXPECT_EQ(outcome.reprintNumbers, (QList<int>{111, 112})); // after the highest number anywhere
    EXPECT_EQ(statuses(), (QStringList{"101 printed", "102 printed", "103 reprinted as 111", "104 reprinted as 112"}));
    // Index 2 in list order is the entry for 103, which carries the fixed reason for spoiled
    // checks rather than a user's text.
    EXPECT_EQ(checkregister::list(db)[2].voidReason, checkregister::spoiledReason());
    // Only the records that printed lose their marks; the spoiled ones print again.
    EXPECT_EQ(dataColumn("Print"), (QStringList{"0", "0", "1", "1", "0"}));
    // The spoiled records C and D are renumbered in `data` to their reprint numbers. Z keeps its
    // 110.
    EXPECT_EQ(dataColumn("CheckNo"), (QStringList{"101", "102", "111", "112", "110"}));
    // The MICR line of C's rebuilt print row ends with its new number 111, so the row is made from
    // the renumbered record.
    EXPECT_EQ(dataColumn("MICR")[2], QStringLiteral("A021000021A  123456C  111"));

    // The reprint run goes through the guard and joins the register.
    buildDataRows();
    // The guard finds nothing here. 111 and 112 carry the same payees and amounts as 103 and 104,
    // but those entries now read "reprinted as", not printed.
    EXPECT_TRUE(checkregister::repeats(db, QDate(2026, 11, 2)).isEmpty());
    record();
    EXPECT_EQ(statuses(), (QStringList{"101 printed", "102 printed", "103 reprinted as 111", "104 reprinted as 112",
                                       "111 printed", "112 printed"}));
    // After the reprint run every record has printed, so no marks remain.
    EXPECT_EQ(dataColumn("Print"), (QStringList{"0", "0", "0", "0", "0"}));
}

TEST_F(RegisterTest, SpoiledWithoutReprintStaysVoidAndKeepsItsMarks)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100);
    addRecord(QStringLiteral("B"), 102, QStringLiteral("Ben"), 200);
    buildDataRows();
    // Spoiled from the first check without a reprint, so the whole run is void. Nothing printed,
    // so the records keep their marks and their numbers.
    record(101, false);
    EXPECT_EQ(statuses(), (QStringList{"101 void", "102 void"}));
    EXPECT_EQ(dataColumn("Print"), (QStringList{"1", "1"}));
    EXPECT_EQ(dataColumn("CheckNo"), (QStringList{"101", "102"}));
}

TEST_F(RegisterTest, SpoiledNumberOutsideTheRunIsRefusedAndNothingIsWritten)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100);
    buildDataRows();
    // 555 is not a number of this run, which holds only 101. The refusal happens before anything
    // is written: the register stays empty and A stays marked.
    EXPECT_THROW(record(555, true), RegisterError);
    EXPECT_TRUE(checkregister::list(db).isEmpty());
    EXPECT_EQ(dataColumn("Print"), (QStringList{"1"}));
}

TEST_F(RegisterTest, BlankRunIsRecordedByNumberAndItsRepeatIsCaught)
{
    // This makes three blank print rows numbered 500 to 502 with no record behind them. Their
    // entries are therefore found by number only and have an empty dataId.
    printing::PrintRows::MakeCompleteBlankRows(db, 500, 3, printing::ConfigRow::read(db));
    record();
    EXPECT_EQ(statuses(), (QStringList{"500 printed", "501 printed", "502 printed"}));
    EXPECT_TRUE(checkregister::list(db).first().dataId.isEmpty());

    printing::PrintRows::MakeCompleteBlankRows(db, 502, 2, printing::ConfigRow::read(db));
    // The second blank run covers 502 and 503. Only 502 was printed before, so exactly one repeat
    // is found.
    const QList<checkregister::Repeat> repeats = checkregister::repeats(db, QDate(2026, 11, 2));
    ASSERT_EQ(repeats.size(), 1);
    EXPECT_EQ(repeats.first().checkNo, 502);
    EXPECT_TRUE(checkregister::describe(repeats).contains(QStringLiteral("check number 502")));
}

TEST_F(RegisterTest, VoidNeedsAReasonAPrintedCheckAndTheAccountWhenSeveralIssuedIt)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100);
    buildDataRows();
    record();
    // The same number from another account.
    store::TableRows::update(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("A"),
                             {{QStringLiteral("Print"), true}, {QStringLiteral("DataAccountNumber"), QStringLiteral("999C")}});
    buildDataRows();
    // This is a second run that prints 101 again, now for account 999C. The register then holds
    // two printed 101s from different accounts.
    record();

    // A reason made only of spaces counts as no reason.
    EXPECT_THROW(checkregister::voidCheck(db, 101, QStringLiteral("  ")), RegisterError);
    // 102 was never printed, so there is nothing to void.
    EXPECT_THROW(checkregister::voidCheck(db, 102, QStringLiteral("lost")), RegisterError);
    try {
        checkregister::voidCheck(db, 101, QStringLiteral("lost"));
        ADD_FAILURE() << "two accounts printed 101";
    } catch (const RegisterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("several accounts"))) << e.what();
    }
    // Passing "999" picks the 999C entry. The account is matched without its trailing symbol, as
    // in the guard cases below.
    const checkregister::Entry voided = checkregister::voidCheck(db, 101, QStringLiteral("lost in the mail"), QStringLiteral("999"));
    EXPECT_EQ(voided.accountNumber, QStringLiteral("999C"));
    EXPECT_EQ(voided.status, Status::Void);
    EXPECT_EQ(voided.voidReason, QStringLiteral("lost in the mail"));
    EXPECT_TRUE(voided.voided.isValid());
    // A check that is already void cannot be voided again, even with a new reason.
    EXPECT_THROW(checkregister::voidCheck(db, 101, QStringLiteral("again"), QStringLiteral("999")), RegisterError);
    // Rows are never deleted.
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("register")), 2);
}

TEST_F(RegisterTest, VoidedCheckReprintsAsANewRecordUnderTheNextNumber)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann Able"), 1234);
    buildDataRows();
    record();
    const QString id = checkregister::list(db).first().id;
    // reprintAsNewRecord takes only void entries, so a printed one is refused.
    EXPECT_THROW(checkregister::reprintAsNewRecord(db, id), RegisterError); // not void yet

    checkregister::voidEntry(db, id, QStringLiteral("torn"));
    // The new record gets 102, the next number after the highest existing one (101). It is marked
    // to print and copies the payee, the amount (1234 cents, so 123400 units) and the check date
    // from the voided entry.
    const QString newId = checkregister::reprintAsNewRecord(db, id);
    const auto row = store::TableRows::find(db, QStringLiteral("data"), QStringLiteral("DataID"), newId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("CheckNo")).toInt(), 102);
    EXPECT_TRUE(row->value(QStringLiteral("Print")).toBool());
    EXPECT_EQ(row->value(QStringLiteral("Payee1")).toString(), QStringLiteral("Ann Able"));
    EXPECT_EQ(row->value(QStringLiteral("PayeeCalc4")).toString(), QStringLiteral("Ann Able"));
    EXPECT_EQ(row->value(QStringLiteral("Amount")).value<text::Money>(), text::Money::fromUnits(123400));
    EXPECT_EQ(row->value(QStringLiteral("CheckDate")).toDate(), QDate(2026, 11, 2));
    EXPECT_EQ(statuses(), (QStringList{"101 reprinted as 102"}));
    // The entry now reads "reprinted as 102", so a second reprint of it is refused.
    EXPECT_THROW(checkregister::reprintAsNewRecord(db, id), RegisterError); // only once
}

TEST_F(RegisterTest, GuardFindsRepeatedNumbersOfTheAccountAndRecentSamePayments)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann Able"), 1000);
    buildDataRows();
    record(); // printed 2026-11-02

    struct Case {
        const char* name;
        int checkNo;
        const char* payee;
        qint64 cents;
        const char* account;
        QDate today;
        int repeats;
    };
    // The cases are checked against check 101, printed on 2026-11-02 to Ann Able for 1000 cents.
    // 12-02 is exactly 30 days later and still counts, while 12-03 is 31 days later and does not.
    // The payee " ann  ABLE " matches once its case and spaces are set aside. "both" hits twice,
    // once for the number and once for the payee and amount.
    const Case cases[] = {
        {"same number, same account", 101, "Other", 5, "123456C", QDate(2026, 11, 3), 1},
        {"same number, account written without symbols", 101, "Other", 5, "123456", QDate(2026, 11, 3), 1},
        {"same number, other account", 101, "Other", 5, "777C", QDate(2026, 11, 3), 0},
        {"same payee and amount within 30 days", 150, " ann  ABLE ", 1000, "123456C", QDate(2026, 12, 2), 1},
        {"same payee and amount after 30 days", 150, "Ann Able", 1000, "123456C", QDate(2026, 12, 3), 0},
        {"same payee, other amount", 150, "Ann Able", 1001, "123456C", QDate(2026, 11, 3), 0},
        {"both", 101, "Ann Able", 1000, "123456C", QDate(2026, 11, 3), 2},
    };
    for (const Case& c : cases) {
        // Record N is removed first, so each case is checked with only its own candidate in the
        // print rows.
        store::TableRows::remove(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("N"));
        addRecord(QStringLiteral("N"), c.checkNo, QString::fromUtf8(c.payee), c.cents);
        store::TableRows::update(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("N"),
                                 {{QStringLiteral("DataAccountNumber"), QString::fromLatin1(c.account)}});
        buildDataRows();
        EXPECT_EQ(checkregister::repeats(db, c.today).size(), c.repeats) << c.name;
    }

    // A voided payment is no reason to ask.
    checkregister::voidCheck(db, 101, QStringLiteral("wrong amount"));
    store::TableRows::remove(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("N"));
    addRecord(QStringLiteral("N"), 150, QStringLiteral("Ann Able"), 1000);
    buildDataRows();
    // Once 101 is void, neither its number nor its payee and amount trigger the guard.
    EXPECT_TRUE(checkregister::repeats(db, QDate(2026, 11, 3)).isEmpty());
}

TEST_F(RegisterTest, ListFiltersByDateStatusAccountAndSearch)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("Ann"), 100, true, QDate(2026, 10, 1));
    addRecord(QStringLiteral("B"), 102, QStringLiteral("Ben"), 200, true, QDate(2026, 10, 15));
    addRecord(QStringLiteral("C"), 103, QStringLiteral("Cy"), 300, true, QDate(2026, 11, 1));
    store::TableRows::update(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("C"),
                             {{QStringLiteral("DataAccountNumber"), QStringLiteral("555C")}});
    buildDataRows();
    record();
    checkregister::voidCheck(db, 102, QStringLiteral("stolen"));

    struct Case {
        const char* name;
        checkregister::Filter filter;
        QList<int> numbers;
    };
    const auto filter = [](QDate from, QDate to, std::optional<Status> status, const char* account, const char* search) {
        return checkregister::Filter{from, to, status, QString::fromLatin1(account), QString::fromLatin1(search)};
    };
    // The dates filter on the check date with both ends included, so "from" 10-15 keeps 102. An
    // account filter matches the account without its symbol, or "routing/account" together. Search
    // ignores case and looks at payee, void reason and number.
    const Case cases[] = {
        {"everything", {}, {101, 102, 103}},
        {"from", filter(QDate(2026, 10, 15), {}, {}, "", ""), {102, 103}},
        {"to", filter({}, QDate(2026, 10, 14), {}, "", ""), {101}},
        {"void", filter({}, {}, Status::Void, "", ""), {102}},
        {"account", filter({}, {}, {}, "555", ""), {103}},
        {"routing and account", filter({}, {}, {}, "021000021/123456", ""), {101, 102}},
        {"search payee", filter({}, {}, {}, "", "ann"), {101}},
        {"search reason", filter({}, {}, {}, "", "STOLEN"), {102}},
        {"search number", filter({}, {}, {}, "", "103"), {103}},
    };
    for (const Case& c : cases) {
        QList<int> numbers;
        for (const checkregister::Entry& e : checkregister::list(db, c.filter))
            numbers << e.checkNo.value_or(-1);
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
}

TEST_F(RegisterTest, CsvExportWritesEveryFieldQuotedWhereNeededAndGuardedAgainstFormulas)
{
    addRecord(QStringLiteral("A"), 101, QStringLiteral("=Smith, Ann"), 123456);
    buildDataRows();
    record();
    // The void is given its own time. The Printed column below still shows the print time, 10:00
    // on 11-02.
    checkregister::voidCheck(db, 101, QStringLiteral("torn"), {}, QDateTime(QDate(2026, 11, 3), QTime(9, 0), Qt::UTC));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("register.csv"));
    checkregister::exportCsv(checkregister::list(db), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The payee starts with '=', so it gets a leading apostrophe. It also holds a comma, so it is
    // quoted. The amount 123456 cents is written as 1234.56, and each row ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Check Number,Routing Number,Account Number,Check Date,Payee,Amount,Amount in Words,Memo,"
                             "Template,Printed To,Printed,Status,Void Reason\r\n"
                             "101,A021000021A,123456C,2026-11-02,\"'=Smith, Ann\",1234.56,Some Dollars,,Voucher,Office Printer,"
                             "2026-11-02T10:00:00Z,void,torn\r\n"));
    // The output guard refuses a folder.
    EXPECT_ANY_THROW(checkregister::exportCsv(checkregister::list(db), out.path()));
}

} // namespace
