// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/check_rules.h"

#include "report/definition.h"
#include "report/fonts.h"
#include "report/micr_line.h"
#include "report/rows.h"
#include "report/text_fit.h"
#include "store/folders.h"
#include "text/error.h"
#include "text/numwords.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace report {

QString checkFieldName(CheckField field)
{
    // Other has no name of its own and falls through to the generic "text".
    switch (field) {
    case CheckField::Number: return QStringLiteral("check number");
    case CheckField::Date: return QStringLiteral("date");
    case CheckField::Payee: return QStringLiteral("payee");
    case CheckField::Amount: return QStringLiteral("amount");
    case CheckField::Words: return QStringLiteral("amount in words");
    case CheckField::Micr: return QStringLiteral("MICR line");
    case CheckField::Memo: return QStringLiteral("memo");
    case CheckField::Address: return QStringLiteral("account line");
    case CheckField::Other: break;
    }
    return QStringLiteral("text");
}

CheckField elementField(const Element& element)
{
    // The MICR font is tested before the element kind, so even a plain label set in a MICR family
    // counts as Micr.
    if (!element.isText())
        return CheckField::Other;
    if (isMicrFamily(element.style.font.family))
        return CheckField::Micr;
    if (element.kind != ElementKind::Expression)
        return CheckField::Other;
    // Each test builds a new case-insensitive pattern and searches the whole expression text.
    const auto has = [&](const char* pattern) {
        return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption)
            .match(element.text)
            .hasMatch();
    };
    // The most telling column first: words name the amount too.
    if (has(R"(\bAmountInWords\b)"))
        return CheckField::Words;
    // Word boundaries keep Amount from matching inside AmountInWords. An expression naming both
    // columns is Words, because that test runs first.
    if (has(R"(\bAmount\b)"))
        return CheckField::Amount;
    // Matches Payee1 to Payee4 and PayeeCalc1 to PayeeCalc4, but not a bare Payee or Payee5.
    if (has(R"(\bPayee(Calc)?[1-4]\b)"))
        return CheckField::Payee;
    if (has(R"(\bCheckDate\b)"))
        return CheckField::Date;
    if (has(R"(\bMICR\b)"))
        return CheckField::Micr;
    if (has(R"(\bMemo(Calc)?[1-4]\b)"))
        return CheckField::Memo;
    // Matches names such as PersonalInfo2, DataBankingInfo3 and DataFractional. DataRoutingNumber
    // and DataAccountNumber match no pattern and stay Other.
    if (has(R"(\b(Data)?(PersonalInfo|BankingInfo)[1-4]\b|\bDataFractional\b)"))
        return CheckField::Address;
    return CheckField::Other;
}

QString CheckProblem::describe() const
{
    QString where = checkFieldName(field);
    // The element part appears only for problems tied to an element, because data rules leave it
    // empty.
    if (!element.isEmpty())
        where += QStringLiteral(" (element \"%1\")").arg(element);
    // For example: check 1001, amount (element "Amt"): the check has no amount.
    return QStringLiteral("%1, %2: %3").arg(check, where, reason);
}

QString describeCheckProblems(const std::vector<CheckProblem>& problems, int maxLines)
{
    QStringList lines;
    for (const CheckProblem& p : problems) {
        // Once maxLines lines are collected, one more line counts the rest. With 25 problems and a
        // limit of 20, that gives 20 lines and then "... and 5 more"; exactly 20 problems give no
        // extra line.
        if (lines.size() >= maxLines) {
            lines << QStringLiteral("... and %1 more").arg(qsizetype(problems.size()) - maxLines);
            break;
        }
        lines << (p.stopsPrinting() ? p.describe() : QStringLiteral("warning: ") + p.describe());
    }
    return lines.join(QLatin1Char('\n'));
}

QString checkName(const RowSource& rows, int row)
{
    // Row -1 stands for a band without a print row.
    if (row < 0)
        return QStringLiteral("the report");
    const int column = rows.columnIndex(QStringLiteral("CheckNo"));
    const QVariant number = column >= 0 ? rows.value(row, column) : QVariant();
    // A missing CheckNo column, or a blank or whitespace-only number, falls back to the 1-based
    // row, so row 2 becomes "the check in row 3".
    if (!number.isNull() && !number.toString().trimmed().isEmpty())
        return QStringLiteral("check %1").arg(number.toString().trimmed());
    return QStringLiteral("the check in row %1").arg(row + 1);
}

namespace CheckRules {

namespace {

QVariant columnValue(const RowSource& rows, int row, const QString& name)
{
    const int column = rows.columnIndex(name);
    // A missing column yields a null value instead of failing, so the rules can read row sources
    // that lack some columns.
    return column >= 0 ? rows.value(row, column) : QVariant();
}

QString columnText(const RowSource& rows, int row, const QString& name)
{
    const QVariant v = columnValue(rows, row, name);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The amount of a row, when it has one.
std::optional<Money> rowAmount(const RowSource& rows, int row)
{
    const QVariant v = columnValue(rows, row, QStringLiteral("Amount"));
    if (v.isNull())
        return std::nullopt;
    // A stored Money is used directly, and anything else is parsed from its text. Text that will
    // not parse counts as no amount, so the rules report a missing amount.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (const auto parsed = Money::parse(v.toString()))
        return parsed;
    return std::nullopt;
}

bool hasDate(const QVariant& v)
{
    if (v.isNull())
        return false;
    // A QDate must be valid. Any other type counts as a date when its text is not blank; that text
    // is not parsed.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().isValid();
    return !v.toString().trimmed().isEmpty();
}

// The words without the asterisks that fill their line, and without the blanks around them.
QString bareWords(const QString& words)
{
    // Drops as many trailing characters as fillerLength reports, then trims the rest.
    return words.left(words.size() - fillerLength(words)).trimmed();
}

} // namespace

std::vector<CheckProblem> dataProblems(const CheckData& data, const CheckRuleOptions& options)
{
    std::vector<CheckProblem> problems;
    const auto add = [&](CheckField field, const QString& reason) {
        CheckProblem p;
        p.kind = CheckProblem::Kind::Data;
        p.field = field;
        p.reason = reason;
        problems.push_back(std::move(p));
    };
    bool numbered = false;
    // One problem covers a null number, a value that does not convert to an integer, and zero or a
    // negative number such as "abc", "0" or "-5".
    const qlonglong number = data.number.toLongLong(&numbered);
    if (data.number.isNull() || !numbered || number <= 0)
        add(CheckField::Number, QStringLiteral("the check has no number above zero"));
    if (!hasDate(data.date))
        add(CheckField::Date, QStringLiteral("the check has no date"));
    // An empty payee list also counts as no payee, because all_of holds on an empty range.
    if (std::all_of(data.payees.begin(), data.payees.end(), [](const QString& line) { return line.trimmed().isEmpty(); }))
        add(CheckField::Payee, QStringLiteral("the check has no payee"));
    const std::optional<Money>& amount = data.amount;
    if (!amount)
        add(CheckField::Amount, QStringLiteral("the check has no amount"));
    else if (amount->units() <= 0)
        add(CheckField::Amount, QStringLiteral("the amount %1 is not greater than zero").arg(amount->toString()));

    const QString words = bareWords(data.words);
    // The words are compared with the amount only when the amount is above zero and a words
    // service is set; otherwise only their presence is checked. The comparison is exact and
    // case-sensitive after filler and blanks are removed from the given words and the service's
    // text is trimmed.
    if (words.isEmpty()) {
        add(CheckField::Words, QStringLiteral("the check has no amount in words"));
    } else if (amount && amount->units() > 0 && options.words) {
        try {
            const QString expected = options.words(amount->toDouble()).trimmed();
            if (expected != words)
                add(CheckField::Words, QStringLiteral("the amount in words does not match the amount (%1 is \"%2\")")
                                           .arg(amount->toString(), expected));
        } catch (const text::Error& e) {
            add(CheckField::Words, QStringLiteral("the amount in words cannot be written: %1").arg(e.message()));
        }
    }
    return problems;
}

std::vector<CheckProblem> rowProblems(const RowSource& rows, int row, const CheckRuleOptions& options)
{
    // With withData off, a row gets no data rules at all.
    if (!options.withData)
        return {};
    CheckData data;
    data.number = columnValue(rows, row, QStringLiteral("CheckNo"));
    data.date = columnValue(rows, row, QStringLiteral("CheckDate"));
    // The list interleaves Payee1, PayeeCalc1, Payee2 and so on, eight entries in all, and any
    // non-blank entry satisfies the payee rule.
    for (int i = 1; i <= 4; ++i)
        data.payees << columnText(rows, row, QStringLiteral("Payee%1").arg(i))
                    << columnText(rows, row, QStringLiteral("PayeeCalc%1").arg(i));
    data.amount = rowAmount(rows, row);
    data.words = columnText(rows, row, QStringLiteral("AmountInWords"));
    std::vector<CheckProblem> problems = dataProblems(data, options);
    // Each problem is stamped with its row, while the check name is left empty here.
    for (CheckProblem& p : problems)
        p.row = row;
    return problems;
}

QString micrStructureProblem(const QString& given)
{
    QString text = given;
    for (QChar& c : text)
        if (c.unicode() >= 0x2446 && c.unicode() <= 0x2449)
            c = QChar(u'A' + (c.unicode() - 0x2446));
    if (text.trimmed().isEmpty())
        return QStringLiteral("the MICR line is empty");
    // Takes the first A, nine digits, A in the line, as in "A123456789A 12345C 1001".
    static const QRegularExpression transit(QStringLiteral("A([0-9]{9})A"));
    const QRegularExpressionMatch field = transit.match(text);
    if (!field.hasMatch()) {
        // Nine digits that touch no other digit or A, such as "123456789 12345C", get the more
        // specific hint about missing transit symbols.
        static const QRegularExpression bare(QStringLiteral("(^|[^0-9A])[0-9]{9}([^0-9A]|$)"));
        if (bare.match(text).hasMatch())
            return QStringLiteral("the routing number has no transit symbols around it (type A before and after it)");
        return QStringLiteral("the MICR line has no transit field (transit symbol, nine-digit routing number, "
                              "transit symbol)");
    }
    // Only an Invalid result is rejected; every other result of the check-digit test passes.
    if (Micr::checkRoutingNumber(field.captured(1)) == Micr::RoutingCheck::Invalid)
        return QStringLiteral("the routing number %1 fails its check digit").arg(field.captured(1));
    // Some banks open the on-us field with its symbol too ("C123C"); the one after the account
    // number is what the readers need.
    static const QRegularExpression onUs(QStringLiteral("^ *(C *)?[0-9][0-9D ]*C"));
    // Only the text after the transit field is searched. After optional spaces and an optional
    // opening C, it needs a digit, then digits, D or spaces, closed by C: " 12345C 1001" passes, "
    // 12345 1001" does not.
    if (!onUs.match(text.mid(field.capturedEnd())).hasMatch())
        return QStringLiteral("the account number has no on-us symbol after it (type C after it)");
    return {};
}

std::function<QString(double)> userWords()
{
    // EuroCurrency() is called inside the function on each use, so the currency is read whenever
    // words are asked for.
    return [](double amount) { return GlobalNumWords.EMoney(amount, store::EuroCurrency()); };
}

bool rowsHaveData(const RowSource& rows)
{
    // Returns at the first row with a parseable amount, a date or a non-blank Payee1 to Payee4.
    // PayeeCalc columns and words are not looked at, and zero rows give false.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rowAmount(rows, row) || hasDate(columnValue(rows, row, QStringLiteral("CheckDate"))))
            return true;
        for (int i = 1; i <= 4; ++i)
            if (!columnText(rows, row, QStringLiteral("Payee%1").arg(i)).isEmpty())
                return true;
    }
    return false;
}

} // namespace CheckRules

} // namespace report
