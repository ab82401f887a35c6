// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing_fixture.h"

#include "printing/print_error.h"
#include "printing/print_rows.h"
#include "text/money.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace PrintRows = printing::PrintRows;

namespace {

// Asterisk run added after the amount in words: 62 pairs of a star and a space, 124 characters in
// all, so with the joining space a padded text grows by 125 characters before any cut.
const QString kStars = QStringLiteral("* ").repeated(62);

QVariantMap holderConfig()
{
    QVariantMap c;
    for (int i = 1; i <= 4; ++i) {
        c.insert(QStringLiteral("ConfigPersonalInfo%1").arg(i), QStringLiteral("Holder line %1").arg(i));
        c.insert(QStringLiteral("ConfigBankingInfo%1").arg(i), QStringLiteral("Bank line %1").arg(i));
    }
    c.insert(QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A"));
    c.insert(QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C"));
    c.insert(QStringLiteral("ConfigFractional"), QStringLiteral("1-2/210"));
    return c;
}

// Each test gets the fixture's database with the holder config already stored; config() reads it
// back as the map the PrintRows builders take, so a test can change its own copy without touching
// the stored config.
class PrintRowsTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        setConfig(holderConfig());
    }
    QVariantMap config() { return printing::ConfigRow::read(db); }
};

} // namespace

TEST_F(PrintRowsTest, BlankRowsAreNumberedFromTheStartOrUnnumbered)
{
    struct Case {
        const char* name;
        QString start, count;
        QStringList checkNos;
    };
    // Start and count go in as text: an empty or unreadable count still makes one row, an empty
    // start leaves CheckNo null (shown by the column helper as "<null>"), and a count of zero
    // makes no rows at all.
    const Case cases[] = {
        {"numbered", "1001", "3", {"1001", "1002", "1003"}},
        {"empty count makes one", "7", "", {"7"}},
        {"unreadable count makes one", "7", "x", {"7"}},
        {"no start: unnumbered", "", "2", {"<null>", "<null>"}},
        {"zero count makes none", "5", "0", {}},
        {"last possible number", "2147483647", "1", {"2147483647"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 1 to 4 are written first in every case, so each expectation also shows that a new
        // run replaces the earlier rows rather than adding to them; the zero-count case ends with
        // an empty table.
        PrintRows::MakeBlankRows(db, QStringLiteral("1"), QStringLiteral("4")); // rows of a previous run
        PrintRows::MakeBlankRows(db, c.start, c.count);
        EXPECT_EQ(column(QStringLiteral("CheckNo")), c.checkNos);
        EXPECT_EQ(column(QStringLiteral("Print")), QStringList(c.checkNos.size(), QStringLiteral("1")));
        const QStringList ids = column(QStringLiteral("DataID"));
        // Comparing the set size with the list size catches any duplicate key; each key must also
        // be 32 uppercase hexadecimal characters.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << "keys are new and distinct";
        for (const QString& id : ids)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch()) << id.toStdString();
        // Blank rows carry nothing else until the check information page completes them.
        EXPECT_EQ(column(QStringLiteral("DataPersonalInfo1")), QStringList(c.checkNos.size(), QStringLiteral("<null>")));
    }
}

TEST_F(PrintRowsTest, BlankNumbersThatWouldOverflowFailAndKeepTheOldRows)
{
    PrintRows::MakeBlankRows(db, 10, 2);
    // Starting at the largest 32-bit int, the second check number would be 2147483648, past the
    // int range; the call must throw PrintError and leave rows 10 and 11 from the first call in
    // place.
    EXPECT_THROW(PrintRows::MakeBlankRows(db, 2147483647, 2), printing::PrintError);
    EXPECT_EQ(column(QStringLiteral("CheckNo")), (QStringList{"10", "11"}));
}

TEST_F(PrintRowsTest, CompletingBlankRowsWritesConfigUnconditionallyAndComposesMicr)
{
    PrintRows::MakeBlankRows(db, 1001, 2);
    // A config with gaps: empty values overwrite whatever the rows held.
    QVariantMap c = holderConfig();
    // An invalid QVariant here and an empty QString on the next line both end as null in the rows,
    // overwriting the 'stale' values written just before.
    c.insert(QStringLiteral("ConfigPersonalInfo2"), QVariant());
    c.insert(QStringLiteral("ConfigBankingInfo4"), QString());
    db.exec(QStringLiteral("UPDATE \"check\" SET DataPersonalInfo2 = 'stale', DataBankingInfo4 = 'stale'"));

    PrintRows::CompleteBlankRows(db, c);
    EXPECT_EQ(column(QStringLiteral("DataPersonalInfo1")), (QStringList{"Holder line 1", "Holder line 1"}));
    EXPECT_EQ(column(QStringLiteral("DataPersonalInfo2")), (QStringList{"<null>", "<null>"}));
    EXPECT_EQ(column(QStringLiteral("DataBankingInfo4")), (QStringList{"<null>", "<null>"}));
    EXPECT_EQ(column(QStringLiteral("DataBankingInfo1")), (QStringList{"Bank line 1", "Bank line 1"}));
    EXPECT_EQ(column(QStringLiteral("DataRoutingNumber")), (QStringList{"A021000021A", "A021000021A"}));
    EXPECT_EQ(column(QStringLiteral("DataAccountNumber")), (QStringList{"123456789C", "123456789C"}));
    EXPECT_EQ(column(QStringLiteral("DataFractional")), (QStringList{"1-2/210", "1-2/210"}));
    // MICR is routing number, two spaces, account number, two spaces, check number, built per row
    // so each row carries its own number.
    EXPECT_EQ(column(QStringLiteral("MICR")),
              (QStringList{"A021000021A  123456789C  1001", "A021000021A  123456789C  1002"}));
    EXPECT_EQ(column(QStringLiteral("AmountInWords")), (QStringList{"<null>", "<null>"})) << "no asterisks on blank checks";
}

TEST_F(PrintRowsTest, UnnumberedBlankRowsOrMissingNumbersGiveNoMicr)
{
    // With no start number the rows carry no CheckNo, so MICR stays null even with a full config.
    PrintRows::MakeBlankRows(db, std::nullopt, 2);
    PrintRows::CompleteBlankRows(db, config());
    EXPECT_EQ(column(QStringLiteral("MICR")), (QStringList{"<null>", "<null>"}));

    // This call replaces the two unnumbered rows with one numbered row; removing only the account
    // number from the config is then enough to leave MICR null.
    PrintRows::MakeBlankRows(db, 5, 1);
    QVariantMap c = config();
    c.insert(QStringLiteral("ConfigAccountNumber"), QVariant());
    PrintRows::CompleteBlankRows(db, c);
    EXPECT_EQ(column(QStringLiteral("MICR")), QStringList{"<null>"});
}

TEST_F(PrintRowsTest, DataRowsCopyMarkedRecordsWholeAndFillBlankLinesFromConfig)
{
    addData(QStringLiteral("K1"), {{QStringLiteral("CheckNo"), 2001},
                                   {QStringLiteral("CheckDate"), QDate(2024, 3, 5)},
                                   {QStringLiteral("Payee1"), QStringLiteral("Jane Smith")},
                                   {QStringLiteral("PayeeCalc4"), QStringLiteral("Jane Smith")},
                                   {QStringLiteral("Memo2"), QStringLiteral("Rent")},
                                   {QStringLiteral("MemoCalc4"), QStringLiteral("Rent")},
                                   {QStringLiteral("Amount"), QVariant::fromValue(store::Money::fromUnits(12345678))},
                                   {QStringLiteral("AmountInWords"), QStringLiteral("One thousand")},
                                   {QStringLiteral("DataPersonalInfo1"), QStringLiteral("Own line 1")},
                                   {QStringLiteral("DataPersonalInfo3"), QStringLiteral("   ")},
                                   {QStringLiteral("DataBankingInfo2"), QStringLiteral("Own bank 2")},
                                   {QStringLiteral("DataRoutingNumber"), QStringLiteral("A111111111A")},
                                   {QStringLiteral("DataFractional"), QStringLiteral("9/99")},
                                   {QStringLiteral("MICR"), QStringLiteral("stale")}});
    addData(QStringLiteral("K2"), {{QStringLiteral("Print"), false}, {QStringLiteral("CheckNo"), 2002}});
    addData(QStringLiteral("K3"), {{QStringLiteral("CheckNo"), 2003}, {QStringLiteral("DataAccountNumber"), QStringLiteral("  ")}});
    addData(QStringLiteral("K4"), {{QStringLiteral("Print"), QVariant()}});

    PrintRows::MakeDataRows(db, config());
    // Rows follow the records' order and DataID keeps each record's key instead of a new one.
    EXPECT_EQ(column(QStringLiteral("DataID")), (QStringList{"K1", "K3"})) << "only the marked records, keys kept";

    const QVariantMap k1 = checkRow(QStringLiteral("K1"));
    EXPECT_EQ(k1.value("Print").toBool(), true);
    EXPECT_EQ(k1.value("CheckNo").toInt(), 2001);
    EXPECT_EQ(k1.value("CheckDate").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(k1.value("Payee1").toString(), "Jane Smith");
    EXPECT_EQ(k1.value("PayeeCalc4").toString(), "Jane Smith");
    EXPECT_EQ(k1.value("Memo2").toString(), "Rent");
    EXPECT_EQ(k1.value("MemoCalc4").toString(), "Rent");
    EXPECT_EQ(k1.value("Amount").value<store::Money>(), store::Money::fromUnits(12345678));
    // Twelve letters, one space and the 124-character run make 137 characters, well under the cut,
    // so the run is kept whole.
    EXPECT_EQ(k1.value("AmountInWords").toString(), "One thousand " + kStars);
    // Each line falls back on its own; a line of blanks counts as empty.
    EXPECT_EQ(k1.value("DataPersonalInfo1").toString(), "Own line 1");
    EXPECT_EQ(k1.value("DataPersonalInfo2").toString(), "Holder line 2");
    EXPECT_EQ(k1.value("DataPersonalInfo3").toString(), "Holder line 3");
    EXPECT_EQ(k1.value("DataBankingInfo1").toString(), "Bank line 1");
    EXPECT_EQ(k1.value("DataBankingInfo2").toString(), "Own bank 2");
    EXPECT_EQ(k1.value("DataFractional").toString(), "9/99");
    // Own routing number, account number from config: the MICR text is composed from both.
    EXPECT_EQ(k1.value("DataRoutingNumber").toString(), "A111111111A");
    EXPECT_EQ(k1.value("DataAccountNumber").toString(), "123456789C");
    EXPECT_EQ(k1.value("MICR").toString(), "A111111111A  123456789C  2001");

    // K3's account number of two blanks counts as empty and is taken from config, as is its
    // fractional number, so its MICR uses config's routing and account numbers with 2003.
    const QVariantMap k3 = checkRow(QStringLiteral("K3"));
    EXPECT_EQ(k3.value("DataAccountNumber").toString(), "123456789C");
    EXPECT_EQ(k3.value("DataFractional").toString(), "1-2/210");
    EXPECT_EQ(k3.value("AmountInWords").toString(), " " + kStars) << "an empty amount in words still gets its line";
    EXPECT_EQ(k3.value("MICR").toString(), "A021000021A  123456789C  2003");

    // The records themselves are left alone.
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")).first(), "stale");
}

TEST_F(PrintRowsTest, DataRowsWithoutCheckNumberOrNumbersGetNoMicr)
{
    // The record has no CheckNo, so its copy gets no MICR although config supplies routing and
    // account numbers.
    addData(QStringLiteral("NoNumber"));
    PrintRows::MakeDataRows(db, config());
    // The copy is read after the first build; only its routing number is cleared before the second
    // build.
    QVariantMap c = config();
    EXPECT_EQ(column(QStringLiteral("MICR")), QStringList{"<null>"});

    addData(QStringLiteral("NoRouting"), {{QStringLiteral("CheckNo"), 5}});
    c.insert(QStringLiteral("ConfigRoutingNumber"), QVariant());
    // The second build copies both marked records again: NoNumber still lacks a number and
    // NoRouting has a number but no routing number, so both MICR values are null.
    PrintRows::MakeDataRows(db, c);
    EXPECT_EQ(column(QStringLiteral("MICR")), (QStringList{"<null>", "<null>"}));
}

TEST_F(PrintRowsTest, AsteriskRunIsCutAtTheColumnWidth)
{
    struct Case {
        int wordsLength;
        int starsKept; // characters of the added " * * ..." that survive
    };
    // The padded text is cut at 512 characters: 387 letters plus the 125 added make exactly 512,
    // so all are kept; 388 loses one star; 500 keeps 12; 511 keeps only the space; 512 letters
    // leave nothing added.
    const Case cases[] = {{0, 125}, {387, 125}, {388, 124}, {500, 12}, {511, 1}, {512, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wordsLength);
        const QString words(c.wordsLength, u'w');
        // Each case checks the same text twice: straight from PaddedAmountInWords, and in the
        // check row after a full MakeDataRows copy.
        const QString expected = (words + u' ' + kStars).left(512);
        EXPECT_EQ(PrintRows::PaddedAmountInWords(words), expected);
        EXPECT_EQ(expected.size() - c.wordsLength, c.starsKept);

        // Records are cleared every round so the copied table holds just the record W.
        db.exec(QStringLiteral("DELETE FROM data"));
        addData(QStringLiteral("W"), {{QStringLiteral("AmountInWords"), words}});
        PrintRows::MakeDataRows(db, config());
        EXPECT_EQ(column(QStringLiteral("AmountInWords")), QStringList{expected});
    }
}

TEST_F(PrintRowsTest, DataModeWithNothingMarkedEmptiesTheRows)
{
    // Three blank rows exist first; a data build whose only record is unmarked leaves the table
    // empty instead of keeping them.
    PrintRows::MakeBlankRows(db, 1, 3);
    addData(QStringLiteral("Off"), {{QStringLiteral("Print"), false}});
    PrintRows::MakeDataRows(db, config());
    EXPECT_EQ(PrintRows::Count(db), 0);
}

TEST_F(PrintRowsTest, BuildFollowsConfigBlank)
{
    addData(QStringLiteral("D1"), {{QStringLiteral("CheckNo"), 77}});
    PrintRows::MakeBlankRows(db, 500, 2);

    setConfig({{QStringLiteral("ConfigBlank"), true}});
    PrintRows::Build(db);
    EXPECT_EQ(column(QStringLiteral("CheckNo")), (QStringList{"500", "501"}));
    EXPECT_EQ(column(QStringLiteral("DataPersonalInfo4")), (QStringList{"Holder line 4", "Holder line 4"}));

    setConfig({{QStringLiteral("ConfigBlank"), false}});
    // In data mode the same Build drops the blank rows and copies the one marked record, D1.
    PrintRows::Build(db);
    EXPECT_EQ(column(QStringLiteral("DataID")), QStringList{"D1"});
}

TEST_F(PrintRowsTest, RewriteDataMicrUsesThePageNumbersForEveryRecord)
{
    // A has its own routing and account numbers, B is unmarked and C has no check number; the
    // rewrite still covers all three records.
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 12},
                                  {QStringLiteral("DataRoutingNumber"), QStringLiteral("OWN")},
                                  {QStringLiteral("DataAccountNumber"), QStringLiteral("OWN")}});
    addData(QStringLiteral("B"), {{QStringLiteral("Print"), false}, {QStringLiteral("CheckNo"), 13}});
    addData(QStringLiteral("C"), {});

    // Empty routing and account numbers still give both separators, so A's own numbers are
    // ignored, A and B get four spaces before their numbers, and C gets four spaces alone.
    PrintRows::RewriteDataMicr(db, QString(), QString());
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")), (QStringList{"    12", "    13", "    "}));

    PrintRows::RewriteDataMicr(db, QStringLiteral("A021000021A"), QStringLiteral("987C"));
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")),
              (QStringList{"A021000021A  987C  12", "A021000021A  987C  13", "A021000021A  987C  "}));

    // 20 + 2 + 20 + 2 characters leave room for six digits of a seven-digit number.
    db.exec(QStringLiteral("UPDATE data SET CheckNo = 1234567"));
    const QString r20(20, u'1');
    // The rewritten value is 50 characters long, so the last digit, 7, of 1234567 is dropped.
    PrintRows::RewriteDataMicr(db, r20, QString(20, u'2'));
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")).first(), r20 + "  " + QString(20, u'2') + "  123456");
}

TEST_F(PrintRowsTest, AFailedRebuildLeavesTheOldRowsWhole)
{
    // State to compare against: three completed blank rows with their keys and MICR values, plus
    // five records numbered 100 to 104 for the data-mode cases.
    PrintRows::MakeBlankRows(db, 1, 3);
    PrintRows::CompleteBlankRows(db, config());
    const QStringList before = column(QStringLiteral("DataID"));
    const QStringList micrBefore = column(QStringLiteral("MICR"));
    for (int i = 0; i < 5; ++i)
        addData(QStringLiteral("D%1").arg(i), {{QStringLiteral("CheckNo"), 100 + i}});

    struct Case {
        const char* name;
        const char* trigger;
        std::function<void()> rebuild;
    };
    // Each trigger aborts at a chosen point: the second blank insert, the copy of the fourth
    // record (103), the copy of the last one (104), or the update of blank row 2 while completing
    // with an empty config.
    const Case cases[] = {
        {"insert fails midway through blank rows",
         "CREATE TRIGGER \"check\".fail AFTER INSERT ON \"check\" WHEN (SELECT count(*) FROM \"check\") >= 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [this] { PrintRows::MakeBlankRows(db, 50, 4); }},
        {"insert fails while copying records",
         "CREATE TRIGGER \"check\".fail AFTER INSERT ON \"check\" WHEN NEW.CheckNo = 103 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [this] { PrintRows::MakeDataRows(db, config()); }},
        {"insert fails at the last record",
         "CREATE TRIGGER \"check\".fail AFTER INSERT ON \"check\" WHEN NEW.CheckNo = 104 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [this] { PrintRows::MakeDataRows(db, config()); }},
        {"update fails while completing blank rows",
         "CREATE TRIGGER \"check\".fail AFTER UPDATE ON \"check\" WHEN NEW.CheckNo = 2 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         [this] { PrintRows::CompleteBlankRows(db, QVariantMap()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger lives in the attached "check" schema and is dropped after each case, so the
        // next rebuild starts without it.
        db.exec(QString::fromLatin1(c.trigger));
        try {
            c.rebuild();
            ADD_FAILURE() << "the rebuild did not fail";
        } catch (const store::StoreError& e) {
            // The detail must be the RAISE message, so the error is the one from the aborted
            // statement.
            EXPECT_EQ(e.detail(), QLatin1String("disk full")) << e.what();
        }
        db.exec(QStringLiteral("DROP TRIGGER \"check\".fail"));
        // Keys and MICR must equal the state before any case: a statement failing at any point of
        // a rebuild must leave no row of it behind and none of the old rows lost.
        EXPECT_EQ(column(QStringLiteral("DataID")), before);
        EXPECT_EQ(column(QStringLiteral("MICR")), micrBefore);
    }
}

TEST_F(PrintRowsTest, ACheckTableMissingAColumnFailsWithoutHarm)
{
    PrintRows::MakeBlankRows(db, 1, 2);
    // A `check` table one column short, as an old or damaged folder may have.
    QStringList columns = store::Schema::table(QStringLiteral("check")).columnNames();
    columns.removeAll(QStringLiteral("DataFractional"));
    db.exec(QStringLiteral("CREATE TABLE \"check\".keep AS SELECT %1 FROM \"check\"; DROP TABLE \"check\".\"check\";"
                           "ALTER TABLE \"check\".keep RENAME TO \"check\"")
                .arg(columns.join(u',')));
    addData(QStringLiteral("D"), {{QStringLiteral("CheckNo"), 9}});
    // Copying a record into the narrower table fails with StoreError, and the two earlier rows
    // remain.
    EXPECT_THROW(PrintRows::MakeDataRows(db, config()), store::StoreError);
    EXPECT_EQ(column(QStringLiteral("CheckNo")), (QStringList{"1", "2"}));
}

TEST_F(PrintRowsTest, RecordsAreCopiedByColumnNameWhateverTheColumnOrder)
{
    // `check` with its columns in reverse order: a copy by position would shuffle the values.
    QStringList reversed = store::Schema::table(QStringLiteral("check")).columnNames();
    // The table is recreated empty from data with WHERE 0, so it has the same column names in
    // reverse order and no rows.
    std::reverse(reversed.begin(), reversed.end());
    db.exec(QStringLiteral("DROP TABLE \"check\".\"check\"; CREATE TABLE \"check\".\"check\" AS SELECT %1 FROM data WHERE 0")
                .arg(reversed.join(u',')));
    addData(QStringLiteral("R"), {{QStringLiteral("CheckNo"), 31},
                                  {QStringLiteral("Payee1"), QStringLiteral("Payee")},
                                  {QStringLiteral("DataFractional"), QStringLiteral("5/5")}});
    PrintRows::MakeDataRows(db, config());
    // Each value is read by column name from the copied row, so it lands in its own column
    // whatever the table's order.
    const QVariantMap row = checkRow(QStringLiteral("R"));
    EXPECT_EQ(row.value("CheckNo").toInt(), 31);
    EXPECT_EQ(row.value("Payee1").toString(), "Payee");
    EXPECT_EQ(row.value("DataFractional").toString(), "5/5");
}
