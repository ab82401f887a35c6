// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/expression.h"

#include "report/report_error.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace report;

namespace {

// One check row whose columns are set by name; columns left unset, such as Payee2, stay null
// QVariants, which the cases treat as empty text. The context evaluates against row 0 on page 3
// with a fixed now, so DATE and TIME give fixed results.
class ReportExpression : public ::testing::Test {
protected:
    ReportExpression() : rows(reporttest::checkColumnNames())
    {
        // Sized to the full column list so every index from checkColumnIndex is in range.
        std::vector<QVariant> row(checkColumns().size());
        auto set = [&row](const char* column, const QVariant& v) {
            row[size_t(checkColumnIndex(QLatin1String(column)))] = v;
        };
        set("Amount", QVariant::fromValue(Money::fromUnits(12345000)));  // 1234.50
        set("CheckNo", 1001);
        set("CheckDate", QDate(2024, 3, 5));
        set("Payee1", QStringLiteral("John O'Brien"));
        set("Print", true);
        // context.rows points at this fixture member, so it stays valid for the fixture's
        // lifetime, and later setValue calls are seen by every evaluation.
        rows.addRow(std::move(row));
        context.rows = &rows;
        context.row = 0;
        context.pageNumber = 3;
        context.reportTitle = QStringLiteral("Checks");
        // Fixed at 13:07:09 on 2 January 2024: TIME formats as 01:07 pm, DATE gives 00:00:00, and
        // CheckDate - DATE() is 29 + 29 + 5 = 63 days to 5 March in leap 2024.
        context.now = QDateTime(QDate(2024, 1, 2), QTime(13, 7, 9));
    }

    // Parses, binds field names to the row columns, then evaluates; binding must come before
    // evaluation, and any of the three steps may throw ExpressionError.
    QString text(const QString& source)
    {
        Expression e = Expression::parse(source);
        e.bind(rows);
        return e.evaluate(context).toText();
    }

    TableRowSource rows;
    EvalContext context;
};

} // namespace

// Amount is 12345000 units, i.e. 1234.50. 1.005 → 1.01 and 2.675 → 2.68 round half up on decimal
// digits, where binary doubles would give 1.00 and 2.67. "Print OR 1 / 0 = 1" is True because a
// true left side skips the right, so no division runs. COPY counts from 1, treats 0 as 1 and gives
// empty text past the end.
TEST_F(ReportExpression, EvaluatesTableOfCases)
{
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        // Money stays exact, whatever the arithmetic.
        {"FORMATNUMERIC('#,##0.00', Amount)", "1,234.50"},
        {"Check.Amount", "1234.50"},
        {"check.AMOUNT * 3", "3703.50"},
        {"Amount + 0.01", "1234.51"},
        {"FORMATNUMERIC('0.00', 0.1 + 0.2)", "0.30"},
        {"FORMATNUMERIC('0.00', 1.005)", "1.01"},
        {"FORMATNUMERIC('0.00', 2.675)", "2.68"},
        {"FORMATNUMERIC('#,##0.00;(#,##0.00)', -5)", "(5.00)"},
        {"FORMATNUMERIC('#,##0.00', -1234567.891)", "-1,234,567.89"},
        {"FORMATNUMERIC('$#,##0.00 \"USD\"', 99)", "$99.00 USD"},
        {"FORMATNUMERIC('000000', CheckNo)", "001001"},
        {"FORMATNUMERIC('#.##', 0.5)", ".5"},
        {"FORMATNUMERIC('0.00;;\"zero\"', 0)", "zero"},
        {"FORMATNUMERIC('0.00', -0.001)", "0.00"},
        {"10 / 4", "2.5"},
        {"-Amount", "-1234.50"},
        {"2 + 3 * 4 - 1", "13"},
        {"(2 + 3) * 4", "20"},
        // Text.
        {"STR(CheckNo + 1)", "1002"},
        {"UPPER(Payee1)", "JOHN O'BRIEN"},
        {"lower('ABC')", "abc"},
        {"COPY('abcdef', 2, 3)", "bcd"},
        {"COPY('abcdef', 0, 2)", "ab"},
        {"COPY('abcdef', 9, 2)", ""},
        {"LENGTH(TRIM('  ab '))", "2"},
        {"'It''s' + \" ok\"", "It's ok"},
        {"Payee1 + ' #' + STR(CheckNo)", "John O'Brien #1001"},
        {"Payee2 + '|'", "|"},
        // Logic; an empty field equals an empty text.
        {"IF(Amount > 1000, 'big', 'small')", "big"},
        {"IF(Payee2 = '', 'none', Payee2)", "none"},
        {"NOT (1 = 2) AND 'a' < 'b'", "True"},
        {"Print OR 1 / 0 = 1", "True"},
        {"CheckNo >= 1001 AND CheckNo <> 1002", "True"},
        // Dates and the report.
        {"FORMATDATETIME('mm/dd/yyyy', CheckDate)", "03/05/2024"},
        {"FORMATDATETIME('mmmm d, yyyy', CheckDate)", "March 5, 2024"},
        {"FORMATDATETIME('ddd dd-mmm-yy', CheckDate)", "Tue 05-Mar-24"},
        {"FORMATDATETIME('hh:mm am/pm', TIME)", "01:07 pm"},
        {"FORMATDATETIME('yyyy-mm-dd hh:nn:ss', DATE)", "2024-01-02 00:00:00"},
        {"CheckDate + 30", "04/04/2024"},
        {"CheckDate - DATE()", "63"},
        {"PAGENUMBER", "3"},
        {"PageNumber() + 1", "4"},
        {"COLUMNNUMBER", "1"},
        {"REPORTTITLE", "Checks"},
    };
    // Each case's error is caught, so one failing case does not hide the rest.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            EXPECT_EQ(text(QString::fromUtf8(c.source)), QString::fromUtf8(c.expected));
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Dates are calendar days wherever the program runs: a day whose midnight summer time skips, the
// days clocks change, the 30 December 1899 that spreadsheets count from and leap days neither move a
// date nor change a difference.
TEST_F(ReportExpression, DatesAreCalendarDaysInEveryTimeZone)
{
    // Saved so the process's zone can be restored; only EXPECTs run in the loop, so the restore
    // below is always reached.
    const QByteArray savedZone = qgetenv("TZ");
    const struct {
        const char* zone;
        QDate checkDate;
        QDate today;
        const char* source;
        const char* expected;
    } cases[] = {
        // No midnight on these days: summer time starts at 00:00.
        {"America/Sao_Paulo", QDate(2018, 11, 4), QDate(2018, 11, 5), "FORMATDATETIME('yyyy-mm-dd hh:nn', CheckDate)",
         "2018-11-04 00:00"},
        {"America/Sao_Paulo", QDate(2018, 11, 3), QDate(2018, 11, 5), "CheckDate + 1", "11/04/2018"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), QDate(2018, 11, 5), "DATE() - CheckDate", "1"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), QDate(2018, 11, 3), "IF(CheckDate > DATE(), 'later', 'not')", "later"},
        {"Asia/Beirut", QDate(2024, 3, 31), QDate(2024, 3, 30), "CheckDate - 1", "03/30/2024"},
        {"Asia/Beirut", QDate(2024, 3, 31), QDate(2024, 3, 31), "IF(CheckDate = DATE(), 'same', 'other')", "same"},
        // The days the clocks change, spring and autumn.
        {"Europe/Berlin", QDate(2024, 3, 31), QDate(2024, 10, 27), "DATE() - CheckDate", "210"},
        {"America/New_York", QDate(2024, 11, 3), QDate(2024, 3, 10), "CheckDate + 1", "11/04/2024"},
        {"America/New_York", QDate(2024, 11, 3), QDate(2024, 3, 10), "FORMATDATETIME('dddd d mmmm yyyy', CheckDate)",
         "Sunday 3 November 2024"},
        // The spreadsheet epoch and leap days (1900 and 2100 have none, 2000 has one).
        {"UTC", QDate(1899, 12, 30), QDate(1900, 3, 1), "DATE() - CheckDate", "61"},
        {"UTC", QDate(1899, 12, 30), QDate(1900, 3, 1), "CheckDate + 1", "12/31/1899"},
        {"Europe/Berlin", QDate(2024, 2, 29), QDate(2024, 1, 1), "CheckDate + 365", "02/28/2025"},
        {"Europe/Berlin", QDate(2024, 2, 29), QDate(2024, 1, 1), "CheckDate - DATE()", "59"},
        {"UTC", QDate(2100, 2, 28), QDate(2000, 2, 28), "CheckDate + 1", "03/01/2100"},
        {"UTC", QDate(2100, 2, 28), QDate(2000, 2, 28), "DATE() + 1", "02/29/2000"},
    };
    const int dateColumn = checkColumnIndex(QStringLiteral("CheckDate"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.source);
        // Together with tzset, later local-time conversions in the C library use this zone.
        qputenv("TZ", c.zone);
        tzset();
        // The fixture's row is edited in place, and text() binds afresh on each call.
        rows.setValue(0, dateColumn, c.checkDate);
        // From 30 December 1899 to 1 March 1900 is 2 + 31 + 28 = 61 days, 1900 having no 29
        // February; 29 February 2024 + 365 lands on 28 February 2025.
        context.now = QDateTime(c.today, QTime(12, 0));
        try {
            EXPECT_EQ(text(QString::fromUtf8(c.source)), QString::fromUtf8(c.expected));
        } catch (const ExpressionError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // isNull tells an unset TZ from an empty one, so an unset zone is unset again rather than set
    // to empty.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

// Positions count characters from 1; at the end of the text they point one past it, as in "1 +" at
// 4. In "Amount = = 1" the second "=" is character 10.
TEST_F(ReportExpression, ParseErrorsNameThePosition)
{
    const struct {
        const char* source;
        int position;
        const char* message;
    } cases[] = {
        {"", 1, "empty"},
        {"1 +", 4, "end of the expression"},
        {"UPPER(Payee1", 13, "Missing ')'"},
        {"(1 + 2", 7, "Missing ')'"},
        {"FOO(1)", 1, "Unknown function 'FOO'"},
        {"'abc", 1, "closing quote"},
        {"Amount $ 2", 8, "Unexpected character '$'"},
        {"IF(1, 2)", 1, "IF takes 3 argument(s), not 2"},
        {"Data.Amount", 1, "Unknown table 'Data'"},
        {"Check.", 7, "field name must follow"},
        {"1 2", 3, "Unexpected '2'"},
        {"Amount = = 1", 10, "Unexpected '='"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            Expression::parse(QString::fromUtf8(c.source));
            ADD_FAILURE() << "parsed";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.position(), c.position) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
        }
    }
}

// "longer than 4096 characters" is tried first. sum(501) is 501 ones and 500 plus signs, 1001
// terms in only 1001 characters, so the term limit refuses it and not the length. The 300-deep
// cases stay short as well, so only their depth can refuse them.
TEST_F(ReportExpression, HostileExpressionsAreRefusedAtTheirBounds)
{
    // n ones joined by "+" give 2n - 1 characters.
    const auto sum = [](int terms) {
        QStringList ones(terms, QStringLiteral("1"));
        return ones.join(u'+');
    };
    const struct {
        const char* name;
        QString source;
        const char* message;
    } refused[] = {
        {"100,000 terms", sum(100000), "longer than 4096 characters"},
        {"a 10 MB literal", u'\'' + QString(10 * 1024 * 1024, u'x') + u'\'', "longer than 4096 characters"},
        {"just past the terms", sum(501), "more than 1000 terms"},
        {"nested brackets", QString(300, u'(') + u'1' + QString(300, u')'), "nested too deeply"},
        {"nested calls", QStringLiteral("UPPER(").repeated(300) + u'1' + QString(300, u')'), "nested too deeply"},
        {"signs", QString(300, u'-') + u'1', "nested too deeply"},
        {"NOTs", QStringLiteral("NOT ").repeated(300) + QStringLiteral("1 = 1"), "nested too deeply"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            Expression::parse(c.source);
            ADD_FAILURE() << "parsed";
        } catch (const ExpressionError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
        }
    }
    // Up to the bounds an expression works as ever.
    EXPECT_EQ(Expression::parse(sum(500)).evaluate(context).toDouble(), 500.0);
    // kMaxLength - 2 letters plus the two quotes make exactly kMaxLength characters, the longest
    // source accepted.
    const QString literal(Expression::kMaxLength - 2, u'y');
    EXPECT_EQ(Expression::parse(u'\'' + literal + u'\'').evaluate(context).textValue(), literal);
}

// Faults in the data are found while evaluating and thrown as ExpressionError; 99999999999 squared
// is about 1e22 days, far outside any date.
TEST_F(ReportExpression, DataFaultsThrowWithoutCrashing)
{
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"Amount / 0", "Division by zero"},
        {"Amount + TRUE", "Cannot calculate with number and true/false"},
        {"Payee1 > 3", "Cannot compare text with number"},
        {"IF('yes', 1, 2)", "Expected true or false"},
        {"FORMATNUMERIC('0', Payee1)", "FORMATNUMERIC needs a number"},
        {"CheckDate + 99999999999 * 99999999999", "The date is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            text(QString::fromUtf8(c.source));
            ADD_FAILURE() << "evaluated";
        } catch (const ExpressionError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
        }
    }

    try {
        // Payee9 is not a column, so bind throws, pointing at character 10 where Payee9 begins.
        Expression::parse(QStringLiteral("Payee1 + Payee9")).bind(rows);
        ADD_FAILURE() << "bound";
    } catch (const ExpressionError& e) {
        EXPECT_EQ(e.position(), 10);
        EXPECT_TRUE(e.message().contains(QLatin1String("Unknown field 'Payee9'")));
    }
    // Nesting that would exhaust the stack is refused with a message.
    const QString deep = QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'));
    // At 5000 levels the nesting limit must refuse the text at parse time, before any recursion
    // deep enough to exhaust the stack.
    EXPECT_THROW(Expression::parse(deep), ExpressionError);
    EXPECT_THROW(Expression::parse(QString(5000, QLatin1Char('-')) + QLatin1Char('1')), ExpressionError);
}
