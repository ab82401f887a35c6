// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_records.h"

#include "printing/printing_fixture.h"
#include "text/money.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace checkdata;

namespace {

class CheckRecordsTest : public PrintingFixture {
protected:
    // Check numbers of `data` in check-number order; "-" for none.
    QStringList numbers()
    {
        QStringList out;
        // SQLite sorts NULL first, so unnumbered rows lead as "-". rowid breaks ties between equal
        // numbers.
        store::Statement q = db.prepare(QStringLiteral("SELECT CheckNo FROM data ORDER BY CheckNo, rowid"));
        while (q.next())
            out << (q.isNull(0) ? QStringLiteral("-") : q.columnText(0));
        return out;
    }

    QVariantMap record(const QString& id) { return FindRecord(db, id); }

    // Starts from the defaults NewRecord gives, including its new DataID, and overwrites only the
    // given fields.
    QVariantMap typed(QVariantMap values)
    {
        QVariantMap r = NewRecord(db);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            r.insert(it.key(), it.value());
        return r;
    }

    // Exports to out.csv in the fixture folder and returns the raw bytes, BOM and line endings
    // included. The default locale is US English.
    QByteArray exported(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        exportCheckData(db, path, locale);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

} // namespace

TEST(CheckRecords, CalculatedLinesCloseUpAtTheBottom)
{
    const struct {
        QStringList lines, calc;
    } cases[] = {
        {{"A", "", "B", ""}, {"", "", "A", "B"}},
        {{"", "A", "", "B"}, {"", "", "A", "B"}},
        {{"", "", "", ""}, {"", "", "", ""}},
        {{"1", "2", "3", "4"}, {"1", "2", "3", "4"}},
        {{" ", "", "", "Zoë Ωmega"}, {"", "", " ", "Zoë Ωmega"}}, // blanks count as text
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculatedLines(c.lines), c.calc) << c.lines.join(u'|').toStdString();
}

TEST_F(CheckRecordsTest, AddWithCopiesNumbersFromTheHighestNumber)
{
    const struct {
        const char* name;
        QList<int> existing;   // check numbers already in the table
        QVariant checkNo;      // the dialog's number
        int count;
        QStringList expected;  // every number afterwards, in order
    } cases[] = {
        {"numbered", {}, 100, 3, {"100", "101", "102"}},
        {"highest already 100", {100}, 100, 3, {"100", "100", "101", "102"}},
        {"higher number in the table", {500}, 120, 2, {"120", "500", "501"}},
        {"unnumbered", {}, QVariant(), 3, {"-", "-", "-"}},
        {"one check", {7}, 8, 1, {"7", "8"}},
    };
    // Each case starts from an empty table. Tracing "higher number in the table": the record keeps
    // the dialog's 120, and the one copy follows the highest number, 500, as 501. With count 1,
    // SaveRecord adds no copy and returns an empty list.
    for (const auto& c : cases) {
        db.exec(QStringLiteral("DELETE FROM data"));
        int n = 0;
        for (int no : c.existing)
            addData(QStringLiteral("E%1").arg(n++), {{QStringLiteral("CheckNo"), no}});
        QVariantMap r = typed({{QStringLiteral("CheckNo"), c.checkNo},
                               {QStringLiteral("DataRoutingNumber"), QStringLiteral("A123456789A")},
                               {QStringLiteral("DataAccountNumber"), QStringLiteral("0001234C")},
                               {QStringLiteral("Payee2"), QStringLiteral("Ann")},
                               {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(125000))}});
        const QStringList copies = SaveRecord(db, r, c.count);
        EXPECT_EQ(numbers(), c.expected) << c.name;
        ASSERT_EQ(copies.size(), c.count - 1) << c.name;
        for (const QString& id : copies) {
            const QVariantMap copy = record(id);
            const QString no = copy.value(QStringLiteral("CheckNo")).isNull() ? QString() : copy.value(QStringLiteral("CheckNo")).toString();
            // MICR is the routing number, two spaces, the account number, two spaces and the check
            // number. An unnumbered copy therefore ends in two spaces.
            EXPECT_EQ(copy.value(QStringLiteral("MICR")).toString(), QStringLiteral("A123456789A  0001234C  ") + no) << c.name;
            EXPECT_EQ(copy.value(QStringLiteral("Print")).toBool(), true);
            EXPECT_EQ(copy.value(QStringLiteral("PayeeCalc4")).toString(), QStringLiteral("Ann")) << c.name;
            EXPECT_EQ(copy.value(QStringLiteral("Amount")).value<text::Money>(), text::Money::fromUnits(125000));
        }
        // The record itself carries its calculated lines.
        EXPECT_EQ(record(r.value(QStringLiteral("DataID")).toString()).value(QStringLiteral("PayeeCalc4")).toString(),
                  QStringLiteral("Ann"));
    }
}

TEST_F(CheckRecordsTest, AddOfTheMostChecksIsOneTransaction)
{
    // A failure at the 8,999th copy leaves nothing behind, not even the record itself.
    addData(QStringLiteral("K"), {{QStringLiteral("CheckNo"), 1}});
    // The trigger aborts any insert of CheckNo 9000. Record 2 plus copies 3 to 10000 would reach
    // it, so the whole save must roll back, leaving only row K.
    db.exec(QStringLiteral("CREATE TRIGGER data.refuse BEFORE INSERT ON data WHEN NEW.CheckNo = 9000 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(SaveRecord(db, typed({{QStringLiteral("CheckNo"), 2}}), 9999), std::exception);
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("data")), 1);
    db.exec(QStringLiteral("DROP TRIGGER data.refuse"));
    // Without the trigger, K, the record and 9,998 copies make 10,000 rows. Their numbers sort
    // numerically to end at 10000.
    SaveRecord(db, typed({{QStringLiteral("CheckNo"), 2}}), 9999);
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("data")), 10000);
    EXPECT_EQ(numbers().last(), QStringLiteral("10000"));
}

TEST_F(CheckRecordsTest, EditKeepsTheKeyAndRefillsTheCalculatedLines)
{
    QVariantMap r = typed({{QStringLiteral("Payee1"), QStringLiteral("A")}});
    SaveRecord(db, r);
    r.insert(QStringLiteral("Payee1"), QString());
    r.insert(QStringLiteral("Payee3"), QStringLiteral("B"));
    SaveRecord(db, r);
    const QVariantMap stored = record(r.value(QStringLiteral("DataID")).toString());
    EXPECT_EQ(stored.value(QStringLiteral("PayeeCalc3")).toString(), QString());
    EXPECT_EQ(stored.value(QStringLiteral("PayeeCalc4")).toString(), QStringLiteral("B"));
}

TEST_F(CheckRecordsTest, CopiesTakeEveryValueANewKeyAndTheNextNumber)
{
    addData(QStringLiteral("N"), {{QStringLiteral("CheckNo"), 40}, {QStringLiteral("Print"), false},
                                  {QStringLiteral("MICR"), QStringLiteral("A1A  2C  40")},
                                  {QStringLiteral("AmountInWords"), QStringLiteral("Forty")}});
    addData(QStringLiteral("U"), {{QStringLiteral("Payee1"), QStringLiteral("Unnumbered")}});
    addData(QStringLiteral("H"), {{QStringLiteral("CheckNo"), 90}});
    // H holds the highest number, 90, so N's copy gets 91. Print is set on the copy although N had
    // it off. MICR and AmountInWords are copied as stored, not rebuilt. U's copy stays unnumbered,
    // and all five keys differ.
    const QStringList copies = CopyRecords(db, {QStringLiteral("N"), QStringLiteral("U")});
    ASSERT_EQ(copies.size(), 2);
    const QVariantMap n = record(copies[0]);
    EXPECT_EQ(n.value(QStringLiteral("CheckNo")).toInt(), 91);
    EXPECT_TRUE(n.value(QStringLiteral("Print")).toBool());
    EXPECT_EQ(n.value(QStringLiteral("MICR")).toString(), QStringLiteral("A1A  2C  40"));
    EXPECT_EQ(n.value(QStringLiteral("AmountInWords")).toString(), QStringLiteral("Forty"));
    const QVariantMap u = record(copies[1]);
    EXPECT_TRUE(u.value(QStringLiteral("CheckNo")).isNull());
    EXPECT_EQ(u.value(QStringLiteral("Payee1")).toString(), QStringLiteral("Unnumbered"));
    EXPECT_EQ(QSet<QString>({copies[0], copies[1], "N", "U", "H"}).size(), 5);
}

TEST_F(CheckRecordsTest, DeletesAndMarks)
{
    for (const char* id : {"A", "B", "C"})
        addData(QString::fromLatin1(id), {{QStringLiteral("Print"), false}});
    // SetPrint changes only the listed rows; SetPrintAll sets every row. DeleteRecords returns the
    // number actually removed: "gone" matches no row, and an empty list returns 0.
    SetPrint(db, {QStringLiteral("A"), QStringLiteral("C")}, true);
    EXPECT_EQ(column(QStringLiteral("Print"), QStringLiteral("data")), QStringList({"1", "0", "1"}));
    SetPrintAll(db, false);
    EXPECT_EQ(column(QStringLiteral("Print"), QStringLiteral("data")), QStringList({"0", "0", "0"}));
    SetPrintAll(db, true);
    EXPECT_EQ(column(QStringLiteral("Print"), QStringLiteral("data")), QStringList({"1", "1", "1"}));
    EXPECT_EQ(DeleteRecords(db, {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("gone")}), 2);
    EXPECT_EQ(column(QStringLiteral("DataID"), QStringLiteral("data")), QStringList({"B"}));
    EXPECT_EQ(DeleteRecords(db, {}), 0);
}

TEST_F(CheckRecordsTest, ExportWritesQuotedUtf8LinesThatReadBack)
{
    // An empty table still gives the UTF-8 BOM and the quoted header line ending in CR LF.
    EXPECT_EQ(exported(), QByteArray("\xEF\xBB\xBF\"CheckNo\",\"CheckDate\",\"Payee1\",\"Payee2\",\"Payee3\",\"Payee4\","
                                     "\"Memo1\",\"Memo2\",\"Memo3\",\"Memo4\",\"Amount\",\"AmountInWords\"\r\n"));
    // Rows are inserted B, A, C but exported in check-number order 3, 12, 30. Money is in
    // ten-thousandths: 1000000 units is "100", -125000 is "-12.5", 123456 is "12.3456". Embedded
    // quotes are doubled.
    addData(QStringLiteral("B"), {{QStringLiteral("CheckNo"), 12},
                                  {QStringLiteral("CheckDate"), QDate(2049, 12, 31)},
                                  {QStringLiteral("Payee1"), QStringLiteral("Ann \"Nan\" O'Brien, Jr.")},
                                  {QStringLiteral("Payee2"), QStringLiteral("Łódź 東京")},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(1000000))},
                                  {QStringLiteral("AmountInWords"), QStringLiteral("One Hundred")}});
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 3},
                                  {QStringLiteral("CheckDate"), QDate(1950, 1, 2)},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(-125000))}});
    addData(QStringLiteral("C"), {{QStringLiteral("CheckNo"), 30},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(123456))}});
    const QByteArray english = exported();
    const QList<QByteArray> lines = english.split('\n');
    ASSERT_EQ(lines.size(), 5); // three records, the header and nothing after the last CR LF
    EXPECT_EQ(lines[1], QByteArray("\"3\",\"1/2/1950\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"-12.5\",\"\"\r"));
    EXPECT_EQ(lines[2], QString::fromUtf8("\"12\",\"12/31/2049\",\"Ann \"\"Nan\"\" O'Brien, Jr.\",\"Łódź 東京\",\"\",\"\","
                                          "\"\",\"\",\"\",\"\",\"100\",\"One Hundred\"\r").toUtf8());
    EXPECT_EQ(lines[3], QByteArray("\"30\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"12.3456\",\"\"\r"));
    EXPECT_TRUE(lines[4].isEmpty());
    // German: the decimal comma and the day first.
    const QList<QByteArray> german = exported(QLocale(QLocale::German, QLocale::Germany)).split('\n');
    // In German the date is day first with dots, and amounts use a decimal comma.
    EXPECT_TRUE(german[1].startsWith("\"3\",\"02.01.1950\"")) << german[1].constData();
    EXPECT_TRUE(german[1].contains("\"-12,5\"")) << german[1].constData();
}

TEST_F(CheckRecordsTest, ExportThatFailsLeavesTheEarlierFile)
{
    const QString path = dir.filePath(QStringLiteral("old.csv"));
    auto write = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    };
    auto read = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    write();
    // A folder that refuses new files: the rename never happens (root may write anyway).
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool refused = false;
    try {
        exportCheckData(db, path, QLocale::c());
    } catch (const std::exception&) {
        refused = true;
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refused) {
        EXPECT_EQ(read(), QByteArray("earlier"));
    }
    write();
    // A database that fails half-way through the records.
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 1}});
    // Dropping the attached data table makes the export throw after output has begun. The earlier
    // file must keep its bytes, and no other file whose name contains old.csv may be left beside
    // it.
    db.exec(QStringLiteral("DROP TABLE data.data"));
    EXPECT_THROW(exportCheckData(db, path, QLocale::c()), std::exception);
    EXPECT_EQ(read(), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("old.csv")), QStringList({"old.csv"}));
}

TEST(CheckRecords, ExportNamesAndDateForms)
{
    const struct {
        const char* chosen;
        int filter;
        const char* written;
    } cases[] = {
        {"/d/checks", 0, "/d/checks.csv"}, {"/d/checks", 1, "/d/checks.txt"},
        {"/d/checks.txt", 0, "/d/checks.txt"}, {"/d/checks.csv", 1, "/d/checks.csv"},
        {"/d/my.checks/list", 0, "/d/my.checks/list.csv"},
    };
    // With no extension, filter 0 adds .csv and filter 1 adds .txt. A .txt or .csv the user typed
    // is kept whatever the filter, and a dot in a folder name is not taken as an extension.
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(QString::fromLatin1(c.chosen), c.filter), QString::fromLatin1(c.written));
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Japanese, QLocale::Japan)}) {
        // For each locale, ExportDateFormat must write a date that the same format reads back
        // unchanged.
        const QDate d(2031, 7, 4);
        EXPECT_EQ(QDate::fromString(d.toString(ExportDateFormat(l)), ExportDateFormat(l)), d) << l.name().toStdString();
    }
}
