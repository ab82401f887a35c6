// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the shapes users already have: the columns of spreadsheet and accounting exports mapped
// to check fields, their dates and amounts converted, saved layouts, and QIF files.

#include "import_fixture.h"

#include "checkdata/import_check_data.h"
#include "checkdata/import_layouts.h"
#include "checkdata/import_mapping.h"
#include "checkdata/qif_import.h"
#include "store/data_folder.h"
#include "text/numwords.h"

#include <QLocale>

namespace {

using namespace checkdata;

// The words of the amounts below, as the English words of the check record dialog write them.
const QString kWords1234_50 = QStringLiteral("One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents");

class Mapping : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // GlobalNumWords is shared by every test, so it is set to US English here so that the
        // AmountInWords texts of converted and QIF lines come out as the English words of
        // kWords1234_50.
        GlobalNumWords.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Writes the bytes beside the data folder under the given name and reads them with default
    // options. A file that cannot be read records a failure and yields an empty ImportStaging, so
    // the test still runs its own checks.
    ImportStaging load(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv"))
    {
        const auto staging = loadImportFile(writeFile(bytes, name), {});
        EXPECT_TRUE(staging);
        return staging.value_or(ImportStaging());
    }
};

} // namespace

// Each row pairs a file header with the field that propose gives each column, where an empty field
// means the column is not imported. "Name" goes to Payee2 when "payee1" is also present. Where two
// columns could fill one field, only one gets it: "Date" wins over "Check Date", and "Amount" wins
// over "Total".
TEST(ImportProposals, HeadersOfSpreadsheetAndAccountingExports)
{
    const struct {
        const char* source;
        QStringList header;
        QStringList fields;
    } cases[] = {
        {"a spreadsheet", {"Date", "Payee", "Amount", "Memo"}, {"CheckDate", "Payee1", "Amount", "Memo1"}},
        {"an accounting program's check register",
         {"Type", "Date", "Num", "Name", "Memo", "Account", "Amount"},
         {"", "CheckDate", "CheckNo", "Payee1", "Memo1", "", "Amount"}},
        {"a payroll run", {"Employee", "Check Date", "Check No.", "Net Pay", "Description"},
         {"Payee1", "CheckDate", "CheckNo", "Amount", "Memo1"}},
        {"accounts payable", {"CHECK_NUMBER", "Pay To", "Total", "Memo", "Description", "Invoice"},
         {"CheckNo", "Payee1", "Amount", "Memo1", "Memo2", ""}},
        {"a rent roll of no known names", {"Tenant", "Unit", "Rent"}, {"", "", ""}},
        {"the program's names in any case, with others around them", {"Name", "payee1", "AMOUNT", "Number", "memo 2"},
         {"Payee2", "Payee1", "Amount", "CheckNo", "Memo2"}},
        {"a second column for one field is not imported; the program's own name wins", {"Date", "Check Date", "Total", "Amount"},
         {"CheckDate", "", "", "Amount"}},
        {"routing and account numbers, but not a ledger account", {"Routing Number", "Bank Account Number", "Account"},
         {"DataRoutingNumber", "DataAccountNumber", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(ImportMap::propose(c.header), c.fields);
        // None of these headers counts as the program's own, not even the row that has "payee1"
        // and "AMOUNT" among other names. The header of exact field names on the last line does.
        EXPECT_FALSE(ImportMap::isProgramHeader(c.header));
    }
    EXPECT_TRUE(ImportMap::isProgramHeader({"CheckNo", "Payee1", "MICR"}));
}

TEST(ImportConversions, DatesAndAmountsInTheFormsChosen)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Builds a mapping that sets only the date form and pattern. The amount settings keep their
    // defaults.
    auto form = [](DateForm d, const char* pattern = "") {
        ImportMapping m;
        m.dateForm = d;
        m.datePattern = QLatin1String(pattern);
        return m;
    };
    const struct {
        const char* text;
        ImportMapping mapping;
        QLocale locale;
        const char* date; // yyyy-mm-dd, or empty when refused
    } dates[] = {
        {"3/5/2024", form(DateForm::MonthDayYear), us, "2024-03-05"},
        {"3/5/2024", form(DateForm::DayMonthYear), us, "2024-05-03"},
        {"05.03.24", form(DateForm::DayMonthYear), us, "2024-03-05"},
        {"1/ 5'24", form(DateForm::MonthDayYear), us, "2024-01-05"},
        {"12/31/99", form(DateForm::MonthDayYear), us, "1999-12-31"},
        {"2024-03-05", form(DateForm::MonthDayYear), us, "2024-03-05"},
        {"2024/3/5", form(DateForm::YearMonthDay), us, "2024-03-05"},
        {"24/3/5", form(DateForm::YearMonthDay), us, ""},
        {"13/1/2024", form(DateForm::MonthDayYear), us, ""},
        {"3/5", form(DateForm::MonthDayYear), us, ""},
        {"5/3/2024", form(DateForm::YearMonthDay), us, ""},
        {"05.03.2024", form(DateForm::Pattern, "dd.MM.yyyy"), us, "2024-03-05"},
        {"5 Mar 2024", form(DateForm::Pattern, "d MMM yyyy"), us, "2024-03-05"},
        {"5. März 2024", form(DateForm::Pattern, "d. MMMM yyyy"), de, "2024-03-05"},
        {"05/03/24", form(DateForm::Pattern, "dd/MM/yy"), us, "2024-03-05"},
        {"3/5/24", form(DateForm::Locale), us, "2024-03-05"},
        {"05.03.24", form(DateForm::Locale), de, "2024-03-05"},
        {"3/5/24", form(DateForm::Locale), de, ""},
    };
    // An empty expected text stands for readDate returning no value. Examples: "12/31/99" reads as
    // 1999 while "24" reads as 2024, ISO text is accepted under any form, a two-digit year is
    // refused in year-first form, and month 13 or a missing year is refused.
    for (const auto& c : dates) {
        SCOPED_TRACE(c.text);
        const auto date = ImportMap::readDate(QString::fromUtf8(c.text), c.mapping, c.locale);
        EXPECT_EQ(date ? date->toString(Qt::ISODate) : QString(), QLatin1String(c.date));
    }

    // Builds a mapping that sets only the decimal form and the currency sign.
    auto amounts = [](DecimalForm d, const char* sign = "") {
        ImportMapping m;
        m.decimal = d;
        m.currencySign = QLatin1String(sign);
        return m;
    };
    const struct {
        const char* text;
        ImportMapping mapping;
        QLocale locale;
        const char* amount; // or empty when refused
    } values[] = {
        {"(1,234.50)", amounts(DecimalForm::Point), de, "-1234.50"},
        {"$1,234.50", amounts(DecimalForm::Point), de, "1234.50"},
        {"-7.25", amounts(DecimalForm::Point), de, "-7.25"},
        {"7.25-", amounts(DecimalForm::Point), de, "-7.25"},
        {"1.234,50 €", amounts(DecimalForm::Comma), us, "1234.50"},
        {"(12,00)", amounts(DecimalForm::Comma), us, "-12.00"},
        {"£ 0,5", amounts(DecimalForm::Comma), us, "0.50"},
        {"1,234.50", amounts(DecimalForm::Comma), us, ""},
        {"12,50", amounts(DecimalForm::Point), us, ""},
        {"USD 1,000.00", amounts(DecimalForm::Point, "USD"), us, "1000.00"},
        {"1000 usd", amounts(DecimalForm::Point, "USD"), us, "1000.00"},
        {"(1,234.50)", amounts(DecimalForm::Locale), us, "-1234.50"},
        {"1.234,50", amounts(DecimalForm::Locale), de, "1234.50"},
        {"12.5.3", amounts(DecimalForm::Point), us, ""},
        {"ten", amounts(DecimalForm::Point), us, ""},
    };
    // An explicit Point or Comma form ignores the locale passed. For example, "(1,234.50)" reads
    // as -1234.50 even with the German locale. Parentheses and a trailing minus both make the
    // amount negative. $, € and £ are dropped without a currency sign being set. A set sign such
    // as "USD" is matched in any case, before or after the number. The result always has two
    // decimals, so "£ 0,5" gives "0.50".
    for (const auto& c : values) {
        SCOPED_TRACE(c.text);
        const auto amount = ImportMap::readAmount(QString::fromUtf8(c.text), c.mapping, c.locale);
        EXPECT_EQ(amount ? amount->toString() : QString(), QLatin1String(c.amount));
    }
}

TEST_F(Mapping, ASpreadsheetFileBecomesCompleteRecords)
{
    const ImportStaging raw = load("Date,Payee,Amount,Memo,Ref\n"
                                   "3/5/2024,Ann Smith,\"$1,234.50\",Rent March,paid early\n"
                                   "3/6/2024,Bob Jones,,Gas,\n");
    ImportMapping mapping;
    // For this header propose gives CheckDate, Payee1, Amount and Memo1, and an empty target for
    // Ref. notImported then lists just the columns whose target is empty.
    mapping.targets = ImportMap::propose(raw.columns);
    mapping.dateForm = DateForm::MonthDayYear;
    mapping.decimal = DecimalForm::Point;
    EXPECT_EQ(ImportMap::notImported(raw.columns, mapping), QStringList{"Ref"});

    // Convert is given the German locale, but the explicit MonthDayYear and Point forms decide the
    // reading, so "3/5/2024" is March 5 and "$1,234.50" is 1234.50.
    const ImportStaging converted = ImportMap::convert(raw, mapping, QLocale(QLocale::German, QLocale::Germany));
    // The converted columns are not in the file's order: Memo1 comes before Amount here.
    // AmountInWords is added at the end, and Ref is dropped.
    EXPECT_EQ(converted.columns, (QStringList{"CheckDate", "Payee1", "Memo1", "Amount", "AmountInWords"}));
    ASSERT_EQ(converted.lines.size(), 2u);
    EXPECT_EQ(converted.lines[0].fields, (QStringList{"2024-03-05", "Ann Smith", "Rent March", "1234.50", kWords1234_50}));
    // An empty amount stays empty, and so do its words.
    EXPECT_EQ(converted.lines[1].fields, (QStringList{"2024-03-06", "Bob Jones", "Gas", "", ""}));
    EXPECT_EQ(converted.lines[1].fileLine, 3);

    // Written in the German locale all the same: the converted values carry no locale.
    EXPECT_EQ(importCheckData(db, converted, QLocale(QLocale::German, QLocale::Germany)), 2);
    // Each record gets its payee copied to PayeeCalc4. The empty amount is stored as null, while
    // its words are stored as empty text.
    EXPECT_EQ(records({"CheckDate", "Payee1", "PayeeCalc4", "Memo1", "Amount", "AmountInWords"}),
              (std::vector<QStringList>{{"2024-03-05", "Ann Smith", "Ann Smith", "Rent March", "1234.50", kWords1234_50},
                                        {"2024-03-06", "Bob Jones", "Bob Jones", "Gas", "<null>", ""}}));
}

TEST_F(Mapping, WhatCannotBeConvertedImportsNothing)
{
    const ImportStaging raw = load("Date,Payee,Amount\n3/5/2024,Ann,10\n31/5/2024,Bob,11\n");
    const struct {
        const char* name;
        QStringList targets;
        DateForm dates;
        QString message;
    } cases[] = {
        {"a date of another form", {"CheckDate", "Payee1", "Amount"}, DateForm::MonthDayYear,
         R"(Line 3 of the file, column "Date": "31/5/2024" is not a date in the form m/d/yyyy. Nothing was imported.)"},
        {"no column mapped", {"", "", ""}, DateForm::MonthDayYear, "No column of the file is mapped to a check field"},
        {"two columns to one field", {"Payee1", "Payee1", "Amount"}, DateForm::MonthDayYear,
         R"(The columns "Date" and "Payee" are both mapped to the payee line 1.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportMapping mapping;
        mapping.targets = c.targets;
        mapping.dateForm = c.dates;
        // Every case must throw ImportError from convert. Only the start of its message is
        // compared, so text after it, such as "Nothing was imported.", may vary.
        try {
            ImportMap::convert(raw, mapping, QLocale::c());
            ADD_FAILURE() << "converted";
        } catch (const ImportError& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
    }
    // Without a mapping, a file of no check field makes no blank records either.
    EXPECT_THROW(importCheckData(db, load("Tenant,Rent\nAnn,10\n"), QLocale::c()), ImportError);
    // importCheckData threw before writing, so the data table stays empty.
    EXPECT_EQ(recordCount(), 0);
}

TEST(ImportMaps, TheCommandLinesMapText)
{
    const QStringList columns{"Date", "Payee", "Amount", "Memo", "Notes"};
    // Column and field names in the map match in any case ("payee", "memo1"), and "Notes=" leaves
    // that column out. Amount is not named yet maps to Amount. Leaving out Memo and Notes, in the
    // first refused map below, is an error.
    const ImportMapping full = ImportMap::parse(QStringLiteral("Date=CheckDate, payee=Payee1,Memo=memo1,Notes="), columns);
    EXPECT_EQ(full.targets, (QStringList{"CheckDate", "Payee1", "Amount", "Memo1", ""}));
    // format writes a map that parse reads back into an equal mapping.
    EXPECT_EQ(ImportMap::parse(ImportMap::format(columns, full), columns), full);
    // "-" and "skip" also leave a column out, like an empty field.
    EXPECT_EQ(ImportMap::parse(QStringLiteral("Date=CheckDate,Payee=Payee1,Memo=-,Notes=skip"), columns).targets,
              (QStringList{"CheckDate", "Payee1", "Amount", "", ""}));
    const struct {
        const char* map;
        const char* message;
    } refused[] = {
        {"Date=CheckDate,Payee=Payee1", R"(The map does not say where the column(s) "Memo", "Notes" go.)"},
        {"Date=When,Payee=Payee1,Memo=Memo1,Notes=", R"(The map names "When", which is no check field)"},
        {"Dated=CheckDate", R"(The map names the column "Dated", which the file does not have)"},
        {"Date=CheckDate,date=Memo1", R"(The map names the column "Date" twice.)"},
        {"Date", R"("Date" in the map is not COLUMN=FIELD.)"},
    };
    // Each map must throw ImportError from parse, and its message must start with the expected
    // text.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.map);
        try {
            ImportMap::parse(QLatin1String(c.map), columns);
            ADD_FAILURE() << "parsed";
        } catch (const ImportError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
}

TEST_F(Mapping, LayoutsAreSavedReplacedAndProposedForTheirColumns)
{
    // A fresh data folder holds no layouts.
    EXPECT_TRUE(ImportLayouts::load(db).empty());
    ImportLayout rent{QStringLiteral("Rent roll"), {"Pay To", "When", "Total"}, {}};
    rent.mapping.targets = {"Payee1", "CheckDate", "Amount"};
    rent.mapping.dateForm = DateForm::Pattern;
    rent.mapping.datePattern = QStringLiteral("dd.MM.yyyy");
    rent.mapping.decimal = DecimalForm::Comma;
    rent.mapping.currencySign = QStringLiteral("CHF");
    ImportLayouts::save(db, rent);
    ImportLayout payroll{QStringLiteral("Payroll"), {"Employee", "Net Pay"}, {}};
    payroll.mapping.targets = {"Payee1", "Amount"};
    ImportLayouts::save(db, payroll);
    rent.mapping.targets[1] = QString();
    // Saving under " rent ROLL " replaces "Rent roll" rather than adding a third layout. The name
    // is trimmed and compared without case, and the new spelling is kept. The mapping saved is the
    // one whose second target was just cleared.
    ImportLayouts::save(db, {QStringLiteral(" rent ROLL "), rent.columns, rent.mapping});

    const std::vector<ImportLayout> layouts = ImportLayouts::load(db);
    ASSERT_EQ(layouts.size(), 2u);
    // The replaced layout keeps its place before Payroll in load order.
    EXPECT_EQ(layouts[0].name, "rent ROLL");
    EXPECT_EQ(layouts[0].mapping, rent.mapping);
    EXPECT_EQ(layouts[1].name, "Payroll");

    // A file of the same columns, written in other case and blanks, gets its layout.
    const auto found = ImportLayouts::matching(layouts, {"PAY TO", "when", "Total"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "rent ROLL");
    // A file that lacks one of the layout's columns gets no layout.
    EXPECT_FALSE(ImportLayouts::matching(layouts, {"Pay To", "When"}));
    // apply maps each column by its name wherever it stands, so the reordered Total and Pay To
    // keep their fields. A column the layout does not know gets an empty target, and
    // unknownColumns lists it.
    EXPECT_EQ(ImportLayouts::apply(*found, {"Total", "Pay To", "Extra"}).targets, (QStringList{"Amount", "Payee1", ""}));
    EXPECT_EQ(ImportLayouts::unknownColumns(*found, {"Total", "Pay To", "Extra"}), QStringList{"Extra"});
    // A name of blanks only is refused.
    EXPECT_THROW(ImportLayouts::save(db, {QStringLiteral(" "), {}, {}}), ImportError);

    // remove matches the name without case. It returns true once, then false when nothing is left
    // to remove.
    EXPECT_TRUE(ImportLayouts::remove(db, QStringLiteral("payroll")));
    EXPECT_FALSE(ImportLayouts::remove(db, QStringLiteral("payroll")));
    EXPECT_EQ(ImportLayouts::load(db).size(), 1u);
}

namespace {

class OlderFolderLayouts : public ImportFixture {
protected:
    // The data folder for these tests is created at the Release20 schema version instead of the
    // fixture's default.
    store::SchemaVersion version() const override { return store::SchemaVersion::Release20; }
};

} // namespace

// On a folder of that version, layouts start empty and a saved one loads back with its targets.
TEST_F(OlderFolderLayouts, AreSavedOnceTheColumnIsAddedAsTheStartUpAddsIt)
{
    EXPECT_TRUE(ImportLayouts::load(db).empty());
    ImportLayout layout{QStringLiteral("Bills"), {"Payee"}, {}};
    layout.mapping.targets = {"Payee1"};
    ImportLayouts::save(db, layout);
    ASSERT_EQ(ImportLayouts::load(db).size(), 1u);
    EXPECT_EQ(ImportLayouts::load(db)[0].mapping.targets, QStringList{"Payee1"});
}

TEST_F(Mapping, QifTransactionsBecomeOneCheckEach)
{
    // The AutoSwitch account list and the category list hold no transactions. "!Type:Bank " is
    // accepted with its trailing blank. The first transaction has split lines (S, E, $) and six
    // address lines, the last one empty. The ATM line has only a U amount, DEP is a deposit, and
    // the CCard section adds a fourth transaction.
    const QString path = writeFile("!Option:AutoSwitch\r\n"
                                   "!Account\r\nNChecking\r\nTBank\r\n^\r\n"
                                   "!Clear:AutoSwitch\r\n"
                                   "!Type:Bank \r\n"
                                   "D1/ 5'24\r\nT-1,234.50\r\nU-1,234.50\r\nCX\r\nN1001\r\nPAcme Supply\r\n"
                                   "AAcme Supply\r\nA12 Main St\r\nASuite 4\r\nASpringfield\r\nAUSA\r\nA\r\n"
                                   "MInvoice 77\r\nLOffice\r\n"
                                   "SOffice:Paper\r\nEpaper\r\n$-1,000.00\r\nSOffice:Ink\r\n$-234.50\r\n^\r\n"
                                   "D12/31/99\r\nNATM\r\nPCash\r\nU-40.00\r\n^\r\n"
                                   "D2/1/2024\r\nNDEP\r\nPPayroll deposit\r\nT2,500.00\r\n^\r\n"
                                   "!Type:CCard\r\nD02/03'24\r\nN0\r\nPBook shop\r\nT-12.00\r\n^\r\n"
                                   "!Type:Cat\r\nNOffice\r\nE\r\n^\r\n",
                                   QStringLiteral("export.qif"));
    const QifFile qif = Qif::load(path, {});
    // Only the positive DEP transaction counts as a deposit.
    EXPECT_EQ(qif.deposits, 1);
    const ImportStaging& s = qif.staging;
    ASSERT_EQ(s.lines.size(), 4u);
    // Fields run CheckNo, CheckDate, Payee1, three address lines, memo, amount, words and kind.
    // The first A line repeats the payee and is dropped. The last two non-empty lines join as
    // "Springfield, USA". The amount loses its minus sign.
    EXPECT_EQ(s.lines[0].fields, (QStringList{"1001", "2024-01-05", "Acme Supply", "12 Main St", "Suite 4",
                                              "Springfield, USA", "Invoice 77", "1234.50", kWords1234_50, "Payment"}));
    EXPECT_EQ(s.lines[0].fileLine, 8);
    // "ATM" and, below, "N0" give no check number. Without a T line, the U amount 40.00 is used.
    EXPECT_EQ(s.lines[1].fields.mid(0, 3), (QStringList{"", "1999-12-31", "Cash"}));
    EXPECT_EQ(s.lines[1].fields[7], "40.00");
    EXPECT_EQ(s.lines[2].fields.last(), "Deposit");
    // Deposits are unticked by default, so importCheckData below writes three of the four lines.
    EXPECT_FALSE(s.lines[2].selected);
    EXPECT_EQ(s.lines[3].fields.mid(0, 3), (QStringList{"", "2024-02-03", "Book shop"}));

    EXPECT_EQ(importCheckData(db, s, QLocale::c()), 3);
    // PayeeCalc1 gets the payee, and PayeeCalc4 gets the last joined address line.
    EXPECT_EQ(records({"CheckNo", "Payee1", "PayeeCalc1", "PayeeCalc4", "Amount", "AmountInWords"})[0],
              (QStringList{"1001", "Acme Supply", "Acme Supply", "Springfield, USA", "1234.50", kWords1234_50}));

    // The deposits when asked.
    QifOptions options;
    options.includeDeposits = true;
    EXPECT_TRUE(Qif::load(path, options).staging.lines[2].selected);
    // Day-first dates, and amounts with a decimal comma, as programs of other countries write them.
    options.dayFirst = true;
    options.decimal = DecimalForm::Comma;
    const QifFile dayFirst = Qif::load(writeFile("!Type:Bank\nD05/01'24\nT-1.234,50\n^\n", QStringLiteral("eu.qif")), options);
    ASSERT_EQ(dayFirst.staging.lines.size(), 1u);
    EXPECT_EQ(dayFirst.staging.lines[0].fields[1], "2024-01-05");
    EXPECT_EQ(dayFirst.staging.lines[0].fields[7], "1234.50");
}

TEST_F(Mapping, QifFilesThatCannotBeImportedNameTheirLine)
{
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"a bad amount", "!Type:Bank\nD1/5'24\nPAnn\nT-10.00\n^\nD1/6'24\nPBob\nT-1O.00\n^\n",
         R"(Line 8 of the file, field "T": "-1O.00" is not an amount with "." decimals. Nothing was imported.)"},
        {"a bad date", "!Type:Bank\nD13/45'24\nT-1.00\n^\n", R"(Line 2 of the file, field "D": "13/45'24" is not a date)"},
        {"no amount", "!Type:Cash\nD1/5'24\nPAnn\n^\n", "The transaction at line 2 of the file has no amount"},
        {"an investment account", "!Type:Invst\nD1/5'24\nT-1.00\n^\n", R"(Line 1 of the file: the transactions of "!Type:Invst")"},
        {"no header", "D1/5'24\nT-1.00\n^\n", "it does not begin with !Type:Bank"},
        {"lists alone", "!Type:Cat\nNRent\n^\n", "holds no transactions of a bank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const QifFile qif = Qif::load(writeFile(c.file, QStringLiteral("bad.qif")), {});
            importCheckData(db, qif.staging, QLocale::c());
            ADD_FAILURE() << "imported";
        } catch (const ImportError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
        }
    }
    // No case wrote anything.
    EXPECT_EQ(recordCount(), 0);
}
