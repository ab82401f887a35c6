// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold before a check leaves the program: a MICR line of E-13B characters that stays out
// of the bank's positions, and expressions that parse and name real fields.
#include "report/layout.h"
#include "report/micr_font.h"
#include "report/micr_line.h"
#include "report/template_check.h"
#include "report_support.h"

#include <gtest/gtest.h>

using namespace report;
using reporttest::textElement;

namespace {

// The MICR line of the blank-stock template: first character in position 43 of an 8.5 in check.
Definition micrCheck()
{
    // Tests the rules that guard printing: MICR text against the E-13B characters and the position
    // limits, the routing check digit, the structure of a whole MICR line, template expressions
    // that fail to parse or name unknown fields, and how payee lines run on or are flagged.
    // micrCheck() and micrRows() build a one-element template and matching rows for the layout
    // engine. The engine marks bad text on the items it emits, while findCheckProblems and
    // checkTemplate list the problems by check or by element. In every case table, an empty
    // problem string means the input must pass.
    Definition d;
    d.band(BandKind::Detail) = Band{true, 3.5};
    // The box's left edge is 2.8125 = 8.5 − 5.6875 in, which is the left edge of position 43
    // according to the positionAt check below. Its right edge is 8.1875 in.
    Element micr = textElement(QStringLiteral("MICR"), ElementKind::Expression, BandKind::Detail,
                               QStringLiteral("Check.MICR"), QRectF(2.8125, 3.125, 5.375, 1.0 / 6.0));
    // The MICR family only prints as E-13B after loadMicrFont(), which is why the layout test
    // asserts it first.
    micr.style.font.family = QStringLiteral("GnuMICR");
    micr.style.font.pointSize = 12;
    d.addElement(micr);
    return d;
}

TableRowSource micrRows(const QStringList& lines)
{
    // Starts from the shared check rows, one per line, and overwrites only the MICR value of each.
    TableRowSource rows = reporttest::checkRows(int(lines.size()));
    const int column = rows.columnIndex(QStringLiteral("MICR"));
    for (int i = 0; i < lines.size(); ++i)
        rows.setValue(i, column, lines[i]);
    return rows;
}

} // namespace

TEST(MicrLine, OnlyE13BCharactersInPositionsFourteenAndUp)
{
    // foreign is the index of the first character outside the E-13B set, or nullopt when there is
    // none. Positions count down as characters go right, so 30 characters starting at 43 end at 43
    // − 29 = 14 and pass, while 31 end at 13 and are reported.
    const struct {
        const char* name;
        QString text;
        std::optional<qsizetype> foreign;
        const char* problem;  // part of the message; empty: printable
    } cases[] = {
        {"digits, symbols, blanks", QStringLiteral("A021000021A  0012345C  1001"), std::nullopt, ""},
        {"Unicode symbols", QStringLiteral("\u2446021000021\u2446 \u2448\u2449"), std::nullopt, ""},
        {"dash typed", QStringLiteral("0210-0021"), 4, "\"-\" (the 5th character)"},
        {"lower-case symbol", QStringLiteral("a021000021a"), 0, "\"a\" (the 1st character)"},
        {"tab", QStringLiteral("12\t3"), 2, "U+0009 (the 3rd character)"},
        {"letter after D", QStringLiteral("12E"), 2, "\"E\""},
        {"30 characters reach position 14", QString(30, u'1'), std::nullopt, ""},
        {"31 characters reach position 13", QString(31, u'1'), std::nullopt, "reach position 13"},
        {"50 characters", QString(50, u'1'), std::nullopt, "past the check's right edge"},
        {"empty", QString(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Micr::firstForeignCharacter(c.text), c.foreign);
        const QString problem = Micr::problem(c.text);
        // An empty problem fragment means the message must be empty; otherwise the message must
        // contain the fragment.
        if (*c.problem)
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
        else
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // Positions from the geometry: the left edge of position 43 is 5.6875 in from the right edge.
    EXPECT_EQ(Micr::positionAt(8.5 - 5.6875, 8.5), 43);
    // Positions are numbered from the right edge in 1/8 in steps. An x 0.06 in right of position
    // 43's left edge is still inside that slot but is reported as 42.
    EXPECT_EQ(Micr::positionAt(8.5 - 5.6875 + 0.06, 8.5), 42) << "between two positions counts as the lower";
    // 8.5 − 0.3125 − 0.125 = 8.0625 in is position 1. That is 5.25 in, or 42 eighths, right of
    // position 43's edge at 2.8125 in.
    EXPECT_EQ(Micr::positionAt(8.5 - 5.0 / 16 - 0.125, 8.5), 1);
    // boxProblem puts the given field label in its message for a foreign character such as the
    // dash, and returns nothing for symbol letters.
    EXPECT_TRUE(Micr::boxProblem(QStringLiteral("12-3"), QStringLiteral("routing number")).contains(QLatin1String("routing number")));
    EXPECT_TRUE(Micr::boxProblem(QStringLiteral("A12C"), QStringLiteral("routing number")).isEmpty());
}

// Weights 3, 7, 1: 021000021 sums to 30, 021000022 to 31. Only a nine-digit number is checked;
// the transit symbols around it are not digits.
TEST(MicrLine, RoutingCheckDigitIsCheckedOnlyOnNineDigitNumbers)
{
    using Micr::RoutingCheck;
    const struct {
        const char* name;
        QString text;
        RoutingCheck expected;
    } cases[] = {
        {"valid", QStringLiteral("021000021"), RoutingCheck::Valid},
        {"valid, other weights used", QStringLiteral("122105155"), RoutingCheck::Valid},
        {"valid, all zero", QStringLiteral("000000000"), RoutingCheck::Valid},
        {"last digit off by one", QStringLiteral("021000022"), RoutingCheck::Invalid},
        {"two digits swapped", QStringLiteral("201000021"), RoutingCheck::Invalid},
        {"first digit wrong", QStringLiteral("921000021"), RoutingCheck::Invalid},
        {"transit symbols as letters", QStringLiteral("A021000021A"), RoutingCheck::Valid},
        {"transit symbols as Unicode", QStringLiteral("\u2446021000022\u2446"), RoutingCheck::Invalid},
        {"blanks around", QStringLiteral("  021000022 "), RoutingCheck::Invalid},
        {"short", QStringLiteral("02100002"), RoutingCheck::NotChecked},
        {"long", QStringLiteral("0210000210"), RoutingCheck::NotChecked},
        {"Canadian transit and institution", QStringLiteral("A12345D001A"), RoutingCheck::NotChecked},
        {"on-us symbol inside", QStringLiteral("0210C0021"), RoutingCheck::NotChecked},
        {"dash symbol inside", QStringLiteral("021D00021"), RoutingCheck::NotChecked},
        {"blank inside", QStringLiteral("0210 00021"), RoutingCheck::NotChecked},
        {"letters", QStringLiteral("O21OOOO21"), RoutingCheck::NotChecked},
        {"non-ASCII digits", QStringLiteral("\u0660\u0662\u0661\u0660\u0660\u0660\u0660\u0662\u0661"), RoutingCheck::NotChecked},
        {"only symbols", QStringLiteral("AA"), RoutingCheck::NotChecked},
        {"empty", QString(), RoutingCheck::NotChecked},
    };
    // The cases show that transit symbols, as letters or Unicode, and surrounding blanks are
    // dropped before the nine-digit test. Any other character inside the number, including
    // non-ASCII digits, gives NotChecked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Micr::checkRoutingNumber(c.text), c.expected);
        // Only Invalid yields a warning; NotChecked is silent.
        EXPECT_EQ(Micr::routingWarning(c.text).isEmpty(), c.expected != RoutingCheck::Invalid);
    }
    // The question quotes the nine digits without the transit symbols around them.
    EXPECT_EQ(Micr::routingQuestion(QStringLiteral("A021000022A")),
              QStringLiteral("The routing number 021000022 fails its check digit. Print anyway?"));
    EXPECT_TRUE(Micr::routingQuestion(QStringLiteral("021000021")).isEmpty());
}

TEST(MicrLine, LayoutAndCheckMarkLinesABankCouldNotRead)
{
    ASSERT_TRUE(loadMicrFont());
    const Definition d = micrCheck();
    // Row one is printable, row two reaches position 13, and row three holds a dash and a
    // lower-case c.
    const TableRowSource rows = micrRows({QString(30, u'1'), QString(31, u'1'), QStringLiteral("A0210-21A  c77")});
    PageCollector pages;
    LayoutEngine(d, rows).run(pages);
    ASSERT_EQ(pages.pages.size(), 1u);
    std::vector<const TextItem*> lines;
    // Each row prints its own detail band, and the MICR element is the only item in it.
    for (const PrintedBand& band : pages.pages[0].bands)
        lines.push_back(&std::get<TextItem>(band.items.at(0)));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0]->error) << lines[0]->problem.toStdString();
    EXPECT_TRUE(lines[1]->error);
    EXPECT_TRUE(lines[1]->problem.contains(QLatin1String("position 13")));
    EXPECT_TRUE(lines[2]->error);
    EXPECT_TRUE(lines[2]->problem.contains(QLatin1String("\"-\"")));
    // Characters the font does not have are left blank, so the others stay on the 1/8 in grid.
    EXPECT_EQ(lines[2]->text, QStringLiteral("A0210 21A   77"));

    // The printable line of digits alone is still no MICR line a reader can use.
    const std::vector<CheckProblem> problems = findCheckProblems(d, rows);
    // All three rows are MICR problems, including the printable line of ones, which lacks a
    // transit field.
    ASSERT_EQ(problems.size(), 3u);
    for (const CheckProblem& p : problems)
        EXPECT_EQ(p.kind, CheckProblem::Kind::Micr);
    // The checks are named by their numbers from the shared rows, 1001 to 1003 here.
    EXPECT_EQ(problems[0].check, QStringLiteral("check 1001"));
    EXPECT_TRUE(problems[0].reason.contains(QLatin1String("transit"))) << problems[0].reason.toStdString();
    EXPECT_EQ(problems[1].check, QStringLiteral("check 1002"));
    EXPECT_EQ(problems[2].check, QStringLiteral("check 1003"));
    // describe() joins the check, the field, the element name and the reason into one message.
    EXPECT_TRUE(problems[2].describe().startsWith(QLatin1String("check 1003, MICR line (element \"MICR\"): MICR line: \"-\"")))
        << problems[2].describe().toStdString();
}

TEST(TemplateCheck, ListsEveryExpressionThatCannotPrint)
{
    // Good names a real field, Typo an unknown one, and Broken does not parse. Label carries the
    // same broken text but is not parsed because it is a label, so three problems are expected.
    Definition d;
    using B = BandKind;
    d.addElement(textElement(QStringLiteral("Good"), ElementKind::Expression, B::Detail, QStringLiteral("Check.Amount")));
    d.addElement(textElement(QStringLiteral("Typo"), ElementKind::Expression, B::Detail, QStringLiteral("Check.Ammount")));
    d.addElement(textElement(QStringLiteral("Broken"), ElementKind::Expression, B::Detail, QStringLiteral("Amount +")));
    d.addElement(textElement(QStringLiteral("Label"), ElementKind::Label, B::Detail, QStringLiteral("Amount +")));
    d.dataset.filter = QStringLiteral("Prnt = True");

    const std::vector<TemplateProblem> problems = checkTemplate(d);
    // Element problems come first in order of addition, and the dataset filter comes last,
    // reported under the name Filter.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].element, QStringLiteral("Typo"));
    EXPECT_TRUE(problems[0].reason.contains(QLatin1String("Ammount")));
    EXPECT_EQ(problems[1].element, QStringLiteral("Broken"));
    EXPECT_EQ(problems[2].element, QStringLiteral("Filter"));
    EXPECT_TRUE(describeTemplateProblems(problems).startsWith(QLatin1String("element \"Typo\": ")));

    // With data: the first failing check is named, unnumbered checks by their row.
    d.dataset.filter.clear();
    // Only Good, Label and Zero remain. Zero fails in each row, which gives two problems.
    d.removeElement(d.findElement(QStringLiteral("Typo"))->id);
    d.removeElement(d.findElement(QStringLiteral("Broken"))->id);
    d.addElement(textElement(QStringLiteral("Zero"), ElementKind::Expression, B::Detail, QStringLiteral("Amount / 0")));
    TableRowSource rows = reporttest::checkRows(2);
    // Row 0 loses its check number, so it is named by its 1-based row instead.
    rows.setValue(0, rows.columnIndex(QStringLiteral("CheckNo")), QVariant());
    const std::vector<CheckProblem> found = findCheckProblems(d, rows);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, CheckProblem::Kind::Expression);
    EXPECT_EQ(found[0].check, QStringLiteral("the check in row 1"));
    EXPECT_EQ(found[1].check, QStringLiteral("check 1002"));
    EXPECT_EQ(found[1].element, QStringLiteral("Zero"));
    // With the last argument false, expression failures are not reported. This template has no
    // MICR element, so the list is empty.
    EXPECT_TRUE(findCheckProblems(d, rows, 50, false).empty()) << "only MICR lines when asked";
}

TEST(MicrLine, ATransitFieldAndAnOnUsSymbolMakeAMicrLine)
{
    const struct {
        const char* line;
        const char* problem;  // part of the reason; empty: sound
    } cases[] = {
        {"A021000021A  123456789C  1001", ""},
        {"C1001C A021000021A 12D345C", ""},
        {"A021000021A  C123C  1001", ""},
        {"A021000021A  C1001", "no on-us symbol"},
        {"\u2446021000021\u2446 123456789\u2448", ""},
        {"", "empty"},
        {"   ", "empty"},
        {"021000021  123456789  1001", "no transit symbols"},
        {"A02100002A  12345C", "no transit field"},
        {"A021000022A  123456789C", "fails its check digit"},
        {"A021000021A  123456789  1001", "no on-us symbol"},
        {"A021000021A  C", "no on-us symbol"},
    };
    // micrStructureProblem judges the whole line: it needs transit symbols around a nine-digit
    // field that passes the check digit, plus an on-us symbol. A blank-only line counts as empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString problem = CheckRules::micrStructureProblem(QString::fromUtf8(c.line));
        if (*c.problem)
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
        else
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
}

// A payee too long for its line runs on into the lines the payee leaves empty, broken at blanks;
// only when it needs more lines than the template has is it cut, and then it is a problem.
TEST(PayeeLines, ALongPayeeRunsOnIntoTheEmptyLinesOrIsAProblem)
{
    Definition d;
    d.band(BandKind::Detail) = Band{true, 3.5};
    for (int i = 1; i <= 4; ++i)
        d.addElement(textElement(QStringLiteral("PayeeCalc%1").arg(i), ElementKind::Expression, BandKind::Detail,
                                 QStringLiteral("Check.PayeeCalc%1").arg(i), QRectF(0.5, 1.0 + 0.2 * i, 2.0, 0.2)));
    const QString company = QStringLiteral("Northwind Heating and Plumbing Supply Company of Greater Anytown");
    const struct {
        const char* name;
        QStringList calc;  // PayeeCalc1 to PayeeCalc4 as the print rows hold them
        QStringList printed;
        bool problem;
    } cases[] = {
        {"a short payee stays as it is", {"", "", "", "Jane Payee"}, {"", "", "", "Jane Payee"}, false},
        {"one long line runs on upwards", {"", "", "", company},
         {"", "Northwind Heating and", "Plumbing Supply Company", "of Greater Anytown"}, false},
        {"a long line under another keeps the order", {"", "", "Attn: Accounts", company},
         {"Attn: Accounts", "Northwind Heating and", "Plumbing Supply Company", "of Greater Anytown"}, false},
        {"more than the lines hold is cut and named", {"", "", "", company + QLatin1Char(' ') + company}, {}, true},
    };
    // Each case fills the four calc columns, lays out one row, reads back what each payee line
    // printed, and then runs the rule check on the same rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableRowSource rows = reporttest::checkRows(1);
        for (int i = 0; i < 4; ++i)
            rows.setValue(0, rows.columnIndex(QStringLiteral("PayeeCalc%1").arg(i + 1)), c.calc[i]);
        LayoutEngine engine(d, rows);
        PageCollector pages;
        engine.run(pages);
        ASSERT_EQ(pages.pages.size(), 1u);
        QStringList printed(4);
        for (const PrintedBand& band : pages.pages[0].bands)
            for (const Item& item : band.items)
                if (const auto* t = std::get_if<TextItem>(&item))
                    printed[t->elementName.right(1).toInt() - 1] = t->text;
        // The overflow case gives no expected lines and is judged only by its problem.
        if (!c.printed.isEmpty()) {
            EXPECT_EQ(printed, c.printed);
        }
        CheckRuleOptions options;
        options.withData = false;
        LayoutEngine checker(d, rows);
        // A separate engine runs the rule check on the same definition and rows. Only the payee
        // that needs more than four lines may produce a problem, and its field must be Payee.
        const std::vector<CheckProblem> problems = checker.checkProblems(options);
        EXPECT_EQ(!problems.empty(), c.problem) << describeCheckProblems(problems).toStdString();
        if (c.problem) {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems[0].field, CheckField::Payee);
        }
    }
}
