// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a check may print, over the print rows of a data folder as the pages and the command
// line build them: every rule found with its check and field, and a clean run without any.

#include "printing/check_table_rows.h"
#include "printing/print_problems.h"
#include "printing/print_rows.h"
#include "printing_fixture.h"
#include "report/definition.h"
#include "report/template_check.h"
#include "text/money.h"
#include "text/numwords.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The same spelling fills AmountInWords in the records and is handed to the rules as
// options.words, so a sound record's words match what the rules expect.
QString usWords(double amount)
{
    TNumWords words(QLocale(QLocale::English, QLocale::UnitedStates));
    return words.EMoney(amount, false);
}

// Builds data records, turns them into print rows and runs the check rules over those rows against
// a loaded template.
class CheckRulesFolder : public PrintingFixture {
protected:
    report::Definition blankStock()
    {
        return report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
    }

    // A record that may print: the fields of `values` replace the sound ones.
    void addCheck(int checkNo, const QVariantMap& values = {})
    {
        // Every field is filled so that, unchanged, the record raises no problem. Money units are
        // ten-thousandths of a dollar here, so 12345600 units are 1234.56, matching the words.
        QVariantMap record{{QStringLiteral("CheckNo"), checkNo},
                           {QStringLiteral("CheckDate"), QDate(2025, 12, 16)},
                           {QStringLiteral("Payee1"), QStringLiteral("Jane Payee")},
                           {QStringLiteral("PayeeCalc4"), QStringLiteral("Jane Payee")},
                           {QStringLiteral("Memo1"), QStringLiteral("Rent")},
                           {QStringLiteral("MemoCalc4"), QStringLiteral("Rent")},
                           {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(12345600))},
                           {QStringLiteral("AmountInWords"), usWords(1234.56)}};
        // QVariantMap::insert replaces a key already present, so each override takes the place of
        // the sound value instead of sitting beside it.
        for (auto it = values.begin(); it != values.end(); ++it)
            record.insert(it.key(), it.value());
        // The data ID is "D" plus the number, for example D1001.
        addData(QStringLiteral("D%1").arg(checkNo), record);
    }

    // withData false is used where the rows are blank checks with no record data behind them.
    // CheckTableRows reads the print rows from db, so they must have been built first.
    std::vector<report::CheckProblem> problems(bool withData = true)
    {
        report::CheckRuleOptions options;
        options.withData = withData;
        options.words = usWords;
        const printing::CheckTableRows rows(db);
        return report::findCheckProblems(definition_, rows, options);
    }

    report::Definition definition_;
};

TEST_F(CheckRulesFolder, EveryProblemIsFoundWithItsCheckAndField)
{
    using F = report::CheckField;
    using K = report::CheckProblem::Kind;
    // The routing number is wrapped in A symbols and the account number ends in C, the forms the
    // MICR rules accept; cases 1012 and 1014 strip these symbols to raise problems.
    setConfig({{QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
               {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C")}});
    // Converts cents to Money units at 100 units a cent, so money(-25075) is -250.75.
    const auto money = [](qint64 cents) { return QVariant::fromValue(text::Money::fromUnits(cents * 100)); };
    // A null QString stands for an empty field.
    const QString null;
    struct Case {
        int checkNo;
        QVariantMap values;
        F field;
        K kind;
        const char* reason;
    };
    // Each case breaks one field of an otherwise sound record and names the problem it must raise.
    // For example, 1006 changes the amount to 4321.09 while the words still say 1234.56.
    const Case cases[] = {
        {1002, {{"CheckDate", QVariant(QMetaType::fromType<QDate>())}}, F::Date, K::Data, "no date"},
        {1003, {{"Payee1", null}, {"PayeeCalc4", null}}, F::Payee, K::Data, "no payee"},
        {1004, {{"Amount", money(-25075)}, {"AmountInWords", usWords(-250.75)}}, F::Amount, K::Data,
         "not greater than zero"},
        {1005, {{"Amount", QVariant()}}, F::Amount, K::Data, "no amount"},
        {1006, {{"Amount", money(432109)}}, F::Words, K::Data, "does not match the amount"},
        {1007, {{"AmountInWords", null}}, F::Words, K::Data, "no amount in words"},
        {1008, {{"AmountInWords", QStringLiteral("Currency support not yet included")}}, F::Words, K::Data,
         "does not match"},
        {1009, {{"Amount", money(9999999999999999)}, {"AmountInWords", QStringLiteral("Many Dollars")}}, F::Words,
         K::Data, "cannot be written"},
        {1010, {{"PayeeCalc4", QString(121, u'W')}, {"Payee1", QString(121, u'W')}}, F::Payee, K::Data,
         "does not fit its box"},
        {1011, {{"MemoCalc4", QString(200, u'm')}, {"Memo1", QString(200, u'm')}}, F::Memo, K::Warning, "is cut"},
        {1012, {{"DataRoutingNumber", QStringLiteral("021000021")}, {"DataAccountNumber", QStringLiteral("123456789")}},
         F::Micr, K::Micr, "no transit symbols"},
        {1013, {{"DataRoutingNumber", QStringLiteral("A021000022A")}}, F::Micr, K::Micr, "fails its check digit"},
        {1014, {{"DataAccountNumber", QStringLiteral("123456789")}}, F::Micr, K::Micr, "no on-us symbol"},
        {1015, {{"DataAccountNumber", QStringLiteral("12-34C")}}, F::Micr, K::Micr, "not an E-13B"},
    };
    // The sound record is the baseline: it must come through with no problem at all.
    addCheck(1001);  // sound
    for (const Case& c : cases)
        addCheck(c.checkNo, c.values);
    // Print rows are built from all data records before the rules read them.
    printing::PrintRows::Build(db);
    definition_ = blankStock();
    const std::vector<report::CheckProblem> found = problems();

    // Problems are grouped by their check label, of the form "check 1001".
    std::map<QString, std::vector<report::CheckProblem>> byCheck;
    for (const report::CheckProblem& p : found)
        byCheck[p.check].push_back(p);
    EXPECT_EQ(byCheck.count(QStringLiteral("check 1001")), 0u) << "the sound check has no problem";
    for (const Case& c : cases) {
        const QString check = QStringLiteral("check %1").arg(c.checkNo);
        SCOPED_TRACE(check.toStdString());
        const auto& list = byCheck[check];
        // A case passes when any one of its check's problems has the expected field, kind and
        // reason fragment; other problems on the same check are allowed.
        const bool hit = std::any_of(list.begin(), list.end(), [&](const report::CheckProblem& p) {
            return p.field == c.field && p.kind == c.kind && p.reason.contains(QLatin1String(c.reason));
        });
        EXPECT_TRUE(hit) << report::describeCheckProblems(list).toStdString();
        // Data and MICR problems stop printing, while a Warning, such as the cut memo of 1011,
        // does not.
        EXPECT_EQ(list.front().stopsPrinting(), c.kind != K::Warning);
    }

    // The personal check's amount box is too small for the largest amounts, even at its smallest
    // size: the figures would be cut.
    definition_ = report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/personal_with_stub.json"));
    // The same print rows are checked against the personal template, where the amount of 1009 is
    // expected to be refused as too large for its box.
    const std::vector<report::CheckProblem> personal = problems();
    EXPECT_TRUE(std::any_of(personal.begin(), personal.end(), [](const report::CheckProblem& p) {
        return p.check == QLatin1String("check 1009") && p.field == F::Amount && p.reason.contains(QLatin1String("does not fit"));
    })) << report::describeCheckProblems(personal, 100).toStdString();
}

TEST_F(CheckRulesFolder, CleanRunHasNone)
{
    setConfig({{QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
               {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C")}});
    // Five sound records, 2001 to 2005, must give no problem, and beforeOutput then decides Go.
    for (int n = 2001; n <= 2005; ++n)
        addCheck(n);
    printing::PrintRows::Build(db);
    definition_ = blankStock();
    const auto found = problems();
    EXPECT_TRUE(found.empty()) << report::describeCheckProblems(found).toStdString();
    EXPECT_EQ(printing::PrintProblems::beforeOutput(found, true).decision, printing::PrintProblems::Decision::Go);
}

TEST_F(CheckRulesFolder, BlankChecksAnswerOnlyToTheMicrRules)
{
    // No routing or account number: every blank check would leave without a MICR line.
    printing::PrintRows::MakeCompleteBlankRows(db, 5001, 2, printing::ConfigRow::read(db));
    // The rows here are blank checks 5001 and 5002, made while no routing or account number is
    // configured, so only MICR problems can arise.
    definition_ = blankStock();
    const auto found = problems(false);
    // Exactly one problem for each of the two blank checks.
    ASSERT_EQ(found.size(), 2u) << report::describeCheckProblems(found).toStdString();
    for (const report::CheckProblem& p : found) {
        EXPECT_EQ(p.field, report::CheckField::Micr);
        EXPECT_TRUE(p.reason.contains(QLatin1String("MICR line is empty")) || p.reason.contains(QLatin1String("transit")))
            << p.reason.toStdString();
    }
    EXPECT_EQ(found[0].check, QStringLiteral("check 5001"));
    // MICR problems on blank checks make beforeOutput refuse output.
    EXPECT_EQ(printing::PrintProblems::beforeOutput(found, false).decision, printing::PrintProblems::Decision::Refuse);

    setConfig({{QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
               {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C")}});
    // Once both numbers are configured, remaking the same blank rows leaves no problem.
    printing::PrintRows::MakeCompleteBlankRows(db, 5001, 2, printing::ConfigRow::read(db));
    EXPECT_TRUE(problems(false).empty());
}

} // namespace
