// SPDX-License-Identifier: GPL-3.0-or-later
// Importing check records from CSV files: reading the file, converting the values in the user's
// locale, and the all-or-nothing rule.

#include "import_fixture.h"

#include "checkdata/check_records.h"
#include "checkdata/import_check_data.h"
#include "store/common_routines.h"
#include "store/folders.h"
#include "text/numwords.h"
#include "store/table_rows.h"
#include "text/money.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

using checkdata::ImportError;
using checkdata::ImportOptions;
using checkdata::ImportStaging;

// The date that an empty CheckDate becomes, as ISO text like the other read-back dates. It is
// computed once, when the test program starts.
const QString kToday = QDate::currentDate().toString(Qt::ISODate);

// One file, the locale its values are read in, and either the records expected back or part of the
// error expected.
struct ImportCase {
    const char* name;
    QByteArray file;
    const char* locale;
    // records() from ImportFixture writes a NULL column as "<null>". An empty text stays "".
    QStringList columns;               // the columns read back from `data`
    std::vector<QStringList> records;  // expected records, or none with an error
    QString error;                     // part of the message when the file must be refused
    // The default options are used for the cases with a line of names separated by commas.
    ImportOptions options = {};
};

class ImportCheckData : public ImportFixture {
protected:
    // Loads and imports the file the way the wizard does with every line ticked.
    int import(const QString& path, const ImportOptions& options, const QLocale& locale)
    {
        const auto staging = checkdata::loadImportFile(path, options);
        EXPECT_TRUE(staging.has_value());
        const auto imported = checkdata::importCheckData(db, *staging, locale);
        EXPECT_TRUE(imported.has_value());
        // A failed load or import shows here as -1, on top of the non-fatal checks above.
        return imported.value_or(-1);
    }
};

} // namespace

TEST_F(ImportCheckData, CasesOfFilesAndValues)
{
    const QStringList amountDate{QStringLiteral("CheckDate"), QStringLiteral("Amount")};
    const std::vector<ImportCase> cases = {
        {"print texts: beginnings of True and False in any case, empty stays empty",
         "CheckNo,Print\n1,t\n2,TRUE\n3,f\n4,\n5,fAlS\n", "en_US", {"CheckNo", "Print"},
         {{"1", "true"}, {"2", "true"}, {"3", "false"}, {"4", "<null>"}, {"5", "false"}}, {}},
        {"print text yes is refused", "CheckNo,Print\n1,t\n2,yes\n", "en_US", {}, {},
         R"(Line 3 of the file, column "Print": "yes" is not True or False)"},
        {"a lower-case column name is not imported: the record is numbered as new", "checkno,Payee1\n7,Ann\n",
         "en_US", {"CheckNo", "Payee1"}, {{"1", "Ann"}}, {}},
        {"records without a number follow the highest number of the file", "CheckNo,Payee1\n,Ann\n7,Bob\n\"\",Cy\n",
         "en_US", {"CheckNo", "Payee1"}, {{"8", "Ann"}, {"7", "Bob"}, {"9", "Cy"}}, {}},
        {"fewer fields than the first line leave the other columns empty", "CheckNo,Payee1,Memo1\n8\n", "en_US",
         {"CheckNo", "Payee1", "Memo1", "CheckDate", "Amount"}, {{"8", "", "", "<null>", "<null>"}}, {}},
        {"only the first line imports nothing", "CheckNo,Payee1\r\n", "en_US", {"CheckNo"}, {}, {}},
        {"an empty file", "", "en_US", {}, {}, "is empty"},
        {"an unclosed quote", "CheckNo,Payee1\n1,\"Ann\n", "en_US", {}, {}, "Error at 2, 4: Terminating '\"' missing"},
        {"more fields than the first line", "CheckNo,Payee1\n1,Ann\n2,Bob,extra\n", "en_US", {}, {},
         "Line 3 of the file has 3 fields, but there are only 2 columns"},
        {"a repeated column name", "Payee1,CheckNo,Payee1\n", "en_US", {}, {}, "names the column \"Payee1\" twice"},
        {"names apart only in letter case are two columns", "CheckNo,checkno\n1,2\n", "en_US", {"CheckNo"},
         {{"1"}}, {}},
        {"an empty column name", "CheckNo,,Payee1\n", "en_US", {}, {}, "Column 2 of the first line has no name"},
        {"a column named Select", "CheckNo,Select\n", "en_US", {}, {}, "\"Select\""},
        {"amounts and dates where the decimal separator is a point",
         "CheckDate,Amount\n3/5/24,\"$1,234.50\"\n2024-03-06,-12.00\n03/07/2024, 0.5 \n12/31/49,7\n1/1/50,8\n", "en_US",
         amountDate,
         {{"2024-03-05", "1234.50"},
          {"2024-03-06", "-12.00"},
          {"2024-03-07", "0.50"},
          {"2049-12-31", "7.00"},
          {"1950-01-01", "8.00"}},
         {}},
        {"amounts and dates where the decimal separator is a comma",
         "CheckDate;Amount\n05.03.24;1.234,50 €\n06.03.2024;-12,00\n2024-03-07;\"0,5\"\n", "de_DE", amountDate,
         {{"2024-03-05", "1234.50"}, {"2024-03-06", "-12.00"}, {"2024-03-07", "0.50"}}, {},
         ImportOptions{u';', true}},
        {"an empty date is today, an empty amount stays empty", "CheckNo,CheckDate,Amount\n1,,\n", "en_US",
         amountDate, {{kToday, "<null>"}}, {}},
        {"a date the short format cannot read is an error, not today", "CheckNo,CheckDate\n1,3/5/24\n2,13/5/24\n",
         "en_US", {}, {}, R"(Line 3 of the file, column "CheckDate": "13/5/24" is not a date in the form M/d/yy)"},
        {"a date with the other locale's separator is an error", "CheckDate\n05/03/2024\n", "de_DE", {}, {},
         R"("05/03/2024" is not a date)"},
        {"an amount in the other locale's form is an error", "Amount\n\"1,234.50\"\n", "de_DE", {}, {},
         R"(column "Amount": "1,234.50" is not an amount)"},
        {"a check number that is not a whole number", "CheckNo\n12a\n", "en_US", {}, {},
         R"("12a" is not a whole number)"},
        {"a check number below 1", "CheckNo,Payee1\n1,A\n-5,B\n", "en_US", {}, {},
         R"(Line 3 of the file, column "CheckNo": "-5" is not a whole number from 1 up)"},
        {"a check number of 0", "CheckNo\n0\n", "en_US", {}, {}, R"("0" is not a whole number from 1 up)"},
        {"a byte that is not UTF-8", "CheckNo,Payee1\n1,Ann\n2,Bj\xF6rn\n", "en_US", {}, {},
         "line 3, column 5: a byte that is not UTF-8 (0xf6)"},
        {"a character cut short at the end", "CheckNo,Payee1\n1,Caf\xC3", "en_US", {}, {},
         "line 2, column 6: a byte that is not UTF-8 (0xc3)"},
        {"an overlong form", "CheckNo,Payee1\n1,\xC0\xAF\n", "en_US", {}, {}, "line 2, column 3: a byte that is not UTF-8"},
        {"a NUL in a memo", QByteArray("CheckNo,Memo1\r\n1,a\0b\r\n", 22), "en_US", {}, {},
         "line 2, column 4: a NUL character"},
        {"a byte order mark and non-Latin text are fine", "\xEF\xBB\xBF" "CheckNo,Payee1\n1,\xD0\x9F\xC3\xBC\xE2\x82\xAC\n",
         "en_US", {"CheckNo", "Payee1"}, {{"1", QString::fromUtf8("\xD0\x9F\xC3\xBC\xE2\x82\xAC")}}, {}},
        {"lines are counted in the file, across blank lines and line breaks inside fields",
         "Payee1,CheckNo\n\"two\r\nlines\",1\n\n,\nthird,x\n", "en_US", {}, {},
         R"(Line 6 of the file, column "CheckNo": "x")"},
        {"blank lines carry no record", "CheckNo,Payee1\n1,A\n\n,\n2,B\n", "en_US", {"CheckNo", "Payee1"},
         {{"1", "A"}, {"2", "B"}}, {}},
        {"without a line of names the columns are those of the export",
         "5,2024-03-05,Ann,,Street 1,,Rent,,,,10.5,Ten\n", "en_US",
         {"CheckNo", "CheckDate", "Payee1", "Payee2", "Payee3", "Memo1", "Amount", "AmountInWords"},
         {{"5", "2024-03-05", "Ann", "", "Street 1", "Rent", "10.50", "Ten"}}, {}, ImportOptions{u',', false}},
        {"payee and memo lines give the calculated lines when the file has none",
         "Payee1,Payee3,Memo2\nA,B,M\n", "en_US",
         {"PayeeCalc1", "PayeeCalc2", "PayeeCalc3", "PayeeCalc4", "MemoCalc1", "MemoCalc4"},
         {{"", "", "A", "B", "", "M"}}, {}},
        {"calculated lines in the file are taken as they are", "Payee1,PayeeCalc1\nA,B\n", "en_US",
         {"PayeeCalc1", "PayeeCalc4", "MemoCalc4"}, {{"B", "<null>", "<null>"}}, {}},
        {"columns of the record's own check information are not imported",
         "DataRoutingNumber,MICR,DataID,CheckNo\nA1A,M,X,3\n", "en_US",
         {"DataRoutingNumber", "MICR", "CheckNo"}, {{"<null>", "M", "3"}}, {}},
    };

    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty table. A refused file must then leave it empty, which is
        // the all-or-nothing rule.
        db.exec(QStringLiteral("DELETE FROM data"));
        const QString path = writeFile(c.file);
        const QLocale locale(QLatin1String(c.locale));
        // Either call may throw ImportError. An unexpected error fails on the empty expected text,
        // and an expected one must contain the case's text.
        try {
            const auto staging = checkdata::loadImportFile(path, c.options);
            ASSERT_TRUE(staging);
            const auto imported = checkdata::importCheckData(db, *staging, locale);
            ASSERT_TRUE(c.error.isEmpty()) << "no error, expected: " << c.error.toStdString();
            EXPECT_EQ(imported, int(c.records.size()));
            EXPECT_EQ(records(c.columns), c.records);
        } catch (const ImportError& e) {
            EXPECT_FALSE(c.error.isEmpty()) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
            EXPECT_EQ(recordCount(), 0);
        }
    }
}

// Staging keeps the file as written. Column names keep their case, "" inside quotes becomes ", and
// the byte order mark is removed. Each line keeps its line number in the file and starts ticked.
TEST_F(ImportCheckData, StagingShowsEveryColumnAndLineAsTheFileHasThem)
{
    // Long and non-Latin texts are staged whole; the store cuts each field only to its own width.
    const QString longPayee = QString(600, u'W');
    const QString greek = QStringLiteral("Ελληνική Εταιρεία Ανώνυμη, \"Αθήνα\"");
    QByteArray file = "checkno,Payee1,Notes\n";
    file += "1,\"" + longPayee.toUtf8() + "\",\"x\"\"y\"\n";
    file += "2,\"" + QString(greek).replace(u'"', QStringLiteral("\"\"")).toUtf8() + "\",\n";
    const auto staging = checkdata::loadImportFile(writeFile("\xEF\xBB\xBF" + file), {});
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->columns, (QStringList{"checkno", "Payee1", "Notes"}));
    ASSERT_EQ(staging->lines.size(), 2u);
    EXPECT_EQ(staging->lines[0].fields, (QStringList{"1", longPayee, "x\"y"}));
    EXPECT_EQ(staging->lines[1].fields, (QStringList{"2", greek, ""}));
    EXPECT_EQ(staging->lines[1].fileLine, 3);
    EXPECT_TRUE(staging->lines[0].selected && staging->lines[1].selected);

    ASSERT_EQ(checkdata::importCheckData(db, *staging, QLocale(QLocale::English, QLocale::UnitedStates)), 2);
    const auto stored = records({"Payee1", "CheckNo"});
    ASSERT_EQ(stored.size(), 2u);
    // Staging keeps the long payee whole, and only the store cuts Payee1 to 512 characters.
    EXPECT_EQ(stored[0][0], longPayee.left(512));
    EXPECT_EQ(stored[1], (QStringList{greek, "2"}));
}

TEST_F(ImportCheckData, OnlyTickedLinesAreImportedAndAFailingLineImportsNothing)
{
    store::TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("KEEP")},
                                                          {QStringLiteral("CheckNo"), 100}});
    auto staging = checkdata::loadImportFile(writeFile("CheckNo,Amount\n1,5\n2,abc\n3,7\n"), {});
    ASSERT_TRUE(staging);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    try {
        checkdata::importCheckData(db, *staging, us);
        FAIL() << "the bad amount was imported";
    } catch (const ImportError& e) {
        EXPECT_EQ(e.message(), R"(Line 3 of the file, column "Amount": "abc" is not an amount. Nothing was imported.)");
    }
    EXPECT_EQ(records({"DataID", "CheckNo"}), (std::vector<QStringList>{{"KEEP", "100"}}));

    // Unticking the bad line lets the others in; each record gets a key of its own.
    staging->lines[1].selected = false;
    EXPECT_EQ(checkdata::importCheckData(db, *staging, us), 2);
    EXPECT_EQ(records({"CheckNo", "Amount", "Print"}),
              (std::vector<QStringList>{{"100", "<null>", "<null>"}, {"1", "5.00", "<null>"}, {"3", "7.00", "<null>"}}));
    store::Statement keys = db.prepare(QStringLiteral("SELECT COUNT(DISTINCT DataID) FROM data"));
    ASSERT_TRUE(keys.next());
    EXPECT_EQ(keys.columnInt(0), 3);

    // With every line unticked nothing is imported.
    for (auto& line : staging->lines)
        line.selected = false;
    EXPECT_EQ(checkdata::importCheckData(db, *staging, us), 0);
    EXPECT_EQ(recordCount(), 3);

    // A record without a number follows the folder's highest one.
    const auto unnumbered = checkdata::loadImportFile(writeFile("Payee1\nZed\n"), {});
    ASSERT_TRUE(unnumbered);
    EXPECT_EQ(checkdata::importCheckData(db, *unnumbered, us), 1);
    // The folder's highest number is KEEP's 100, so the record without a number gets 101.
    EXPECT_EQ(records({"CheckNo", "Payee1"}).back(), (QStringList{"101", "Zed"}));
}

TEST_F(ImportCheckData, CancellingImportsNothing)
{
    QByteArray file = "CheckNo,Payee1\n";
    // 2000 lines give the progress callback enough steps to cancel partway through.
    for (int i = 1; i <= 2000; ++i)
        file += QByteArray::number(i) + ",Payee " + QByteArray::number(i) + "\n";
    const QString path = writeFile(file);

    // Cancelled while loading: no staging.
    EXPECT_FALSE(checkdata::loadImportFile(path, {}, [](qint64 done, qint64) { return done < 1000; }));

    const auto staging = checkdata::loadImportFile(path, {});
    ASSERT_TRUE(staging);
    qint64 lastTotal = 0;
    const auto cancelHalfway = [&lastTotal](qint64 done, qint64 total) {
        lastTotal = total;
        // The total passed to the callback is the number of staged lines. Cancelling after half of
        // them must still store none.
        return done < total / 2;
    };
    EXPECT_FALSE(checkdata::importCheckData(db, *staging, QLocale::c(), cancelHalfway));
    EXPECT_EQ(lastTotal, 2000);
    EXPECT_EQ(recordCount(), 0);
}

TEST(ImportDates, ShortFormatsOfManyLocalesWithEitherYearAndIso)
{
    struct Case {
        const char* locale;
        const char* text;
        QDate expected;  // invalid: refused
    };
    // Each locale's short format is accepted with a two- or four-digit year, and ISO dates in
    // every locale. A three-digit year, a missing year, February 30, a trailing dot where the
    // format has none, a two-digit ISO year and extra text are refused.
    const std::vector<Case> cases = {
        {"en_US", "3/5/24", QDate(2024, 3, 5)},
        {"en_US", "3/5/2024", QDate(2024, 3, 5)},
        {"en_US", "13/5/2024", QDate()},
        {"en_US", "3/5/024", QDate()},
        {"en_US", "3/5", QDate()},
        {"en_US", "2/30/2024", QDate()},
        {"en_GB", "05/03/2024", QDate(2024, 3, 5)},
        {"en_GB", "5/3/99", QDate(1999, 3, 5)},
        {"de_DE", "05.03.24", QDate(2024, 3, 5)},
        {"de_DE", " 5.3.2024 ", QDate(2024, 3, 5)},
        {"de_DE", "5.3.2024.", QDate()},
        {"hu_HU", "2024. 03. 05.", QDate(2024, 3, 5)},
        {"ko_KR", "24. 3. 5.", QDate(2024, 3, 5)},
        {"bg_BG", "5.03.2024 г.", QDate(2024, 3, 5)},
        {"bg_BG", "5.03.24", QDate(2024, 3, 5)},
        {"fa_IR", "۱۴۰۳/۱/۱۵", QDate(1403, 1, 15)},
        {"C", "5 Mar 2024", QDate(2024, 3, 5)},
        {"C", "2024-03-05", QDate(2024, 3, 5)},
        {"nl_NL", "05-03-2024", QDate(2024, 3, 5)},
        {"nl_NL", "2024-03-05", QDate(2024, 3, 5)},
        {"en_US", "2024-3-5", QDate(2024, 3, 5)},
        {"en_US", "24-03-05", QDate()},
        {"en_US", "1 2/3/2024", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        const auto date = checkdata::readImportDate(QString::fromUtf8(c.text), QLocale(QLatin1String(c.locale)));
        EXPECT_EQ(date.value_or(QDate()), c.expected);
    }
}

TEST_F(ImportCheckData, AnExportReadBackGivesTheSameRecords)
{
    const QStringList fields = {"CheckNo", "CheckDate", "Payee1", "Payee2", "Payee3", "Payee4", "Memo1",
                                "Memo2",   "Memo3",     "Memo4",  "Amount", "AmountInWords"};
    const QString longText = QString(512, u'L');
    const std::vector<QVariantMap> sources = {
        {{"CheckNo", 1}, {"CheckDate", QDate(2024, 3, 5)}, {"Payee1", "Smith, Jones & Co."},
         {"Payee2", "The \"Best\" Shop"}, {"Memo1", "two\r\nlines"}, {"Memo4", "a\nb"},
         {"Amount", QVariant::fromValue(text::Money::fromUnits(12345000))}, {"AmountInWords", "One thousand"}},
        {{"CheckNo", 2}, {"CheckDate", QDate(1999, 12, 31)}, {"Payee1", "株式会社テスト"},
         {"Payee2", "Ελληνική Εταιρεία"}, {"Payee3", "Компания «Тест»"}, {"Payee4", "שלום; مرحبا"},
         {"Amount", QVariant::fromValue(text::Money::fromUnits(-725000))}, {"AmountInWords", longText}},
        {{"CheckNo", 3}, {"CheckDate", QDate(2049, 1, 2)}, {"Payee1", longText}, {"Memo2", " blanks "},
         {"Amount", QVariant::fromValue(text::Money::fromUnits(1))}},
    };
    // Export and import must agree in each locale, including the ones with a comma as the decimal
    // separator.
    for (const char* localeName : {"en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(localeName);
        const QLocale locale{QLatin1String(localeName)};
        db.exec(QStringLiteral("DELETE FROM data"));
        for (QVariantMap record : sources) {
            record.insert(QStringLiteral("DataID"), store::NewKeyText());
            store::TableRows::insert(db, QStringLiteral("data"), record);
        }
        // A file has no empty text apart from a missing one: both read back as empty.
        std::vector<QStringList> before = records(fields);
        for (QStringList& row : before)
            row.replaceInStrings(QRegularExpression(QStringLiteral("^<null>$")), QString());
        // The record whose file gives no amount in words gets them as the check record dialog writes them.
        before[2].last() = GlobalNumWords.EMoney(0.0001, store::EuroCurrency());

        const QString file = dir.filePath(QStringLiteral("export.csv"));
        // The export returns how many records it wrote, and the table is emptied before the file
        // is read back.
        ASSERT_EQ(checkdata::exportCheckData(db, file, locale), 3);
        db.exec(QStringLiteral("DELETE FROM data"));
        const auto staging = checkdata::loadImportFile(file, {});
        ASSERT_TRUE(staging);
        EXPECT_EQ(checkdata::importCheckData(db, *staging, locale), 3);
        EXPECT_EQ(records(fields), before);
        // The calculated lines are made as the page makes them.
        EXPECT_EQ(records({"PayeeCalc3", "PayeeCalc4", "MemoCalc4"})[0],
                  (QStringList{"Smith, Jones & Co.", "The \"Best\" Shop", "a\nb"}));
    }
}
