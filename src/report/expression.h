// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Expressions of report elements, filters and sort keys.
//
//   Check.Amount > 100 AND NOT (Payee1 = '')
//   FORMATNUMERIC('#,##0.00', Amount)
//   IF(CheckNo > 0, STR(CheckNo), 'VOID')
//
// Field names (with or without the `Check.` prefix), function names and keywords ignore case.
// An expression is parsed once, bound to the columns of a row source once, and then evaluated for
// every row. Numbers that come from the data or from literals are fixed-point with four decimals,
// so money is never rounded through a binary float.

#include "text/money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace report {

using Money = text::Money;

class RowSource;

class Value {
public:
    enum class Type { Null, Bool, Fixed, Money, Float, Text, Date, Time, DateTime };

    Value() = default;
    static Value boolean(bool b);
    static Value fixed(qint64 units);  // ten-thousandths
    static Value integer(qint64 n) { return fixed(n * Money::kScale); }
    static Value money(Money m);
    static Value floating(double d);
    static Value text(const QString& s);
    static Value date(const QDate& d);
    static Value time(const QTime& t);
    static Value dateTime(const QDateTime& dt);
    static Value fromVariant(const QVariant& v);

    Type type() const { return t_; }
    bool isNull() const { return t_ == Type::Null; }
    bool isNumber() const { return t_ == Type::Fixed || t_ == Type::Money || t_ == Type::Float; }
    bool isExact() const { return t_ == Type::Fixed || t_ == Type::Money; }

    bool toBool() const { return b_; }
    qint64 units() const { return n_; }  // Fixed and Money
    double toDouble() const;            // any number
    const QString& textValue() const { return s_; }
    QDate dateValue() const;
    QTime timeValue() const;
    // For a date, its midnight in local time; for a time, that time on 1 January 2000.
    QDateTime dateTimeValue() const;

    // The value as printed when no display format is given: money with two decimals, dates as
    // MM/dd/yyyy, true/false as "True"/"False", null as an empty text.
    QString toText() const;

    // Orders values for sorting: nulls first, then by value; values of different kinds order by kind.
    static int compare(const Value& a, const Value& b);

    bool operator==(const Value& other) const { return t_ == other.t_ && compare(*this, other) == 0; }

private:
    Type t_ = Type::Null;
    bool b_ = false;
    qint64 n_ = 0;
    double d_ = 0.0;
    QString s_;
    // Dates and times stay plain calendar values: a local QDateTime asks the time zone rules on
    // every construction and comparison, which a report pays once per field and row. Only a
    // DateTime keeps its QDateTime.
    QDate day_;
    QTime clock_;
    QDateTime dt_;
};

// What an expression may ask about the report while it is printed.
struct EvalContext {
    const RowSource* rows = nullptr;
    int row = -1;
    int pageNumber = 1;
    int columnNumber = 1;
    QString reportTitle;
    QDateTime now;  // DATE and TIME; invalid means the current clock
};

class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // What one expression may hold: the length of its text (which bounds its literals), the
    // count of its terms (literals, fields, operators and calls) and the depth of its nesting.
    static constexpr qsizetype kMaxLength = 4096;
    static constexpr int kMaxTerms = 1000;
    static constexpr int kMaxNesting = 200;

    // Throws ExpressionError naming the 1-based position of the fault, also for an expression
    // beyond the bounds above.
    static Expression parse(const QString& source);

    // Resolves the field names against `rows`' columns; throws ExpressionError for a name that is no
    // column, with the position where the name stands.
    void bind(const RowSource& rows);

    // Throws ExpressionError for a fault that shows only with the data (a type mismatch, a division
    // by zero, an unbound field).
    Value evaluate(const EvalContext& context) const;

    const QString& source() const;
    // Field names in the order they appear (as written, without a `Check.` prefix).
    QStringList fieldNames() const;

    struct Node;
    struct Data;

private:
    std::shared_ptr<const Data> data_;   // the parse tree, shared between copies
    std::vector<int> columnOfField_;      // per field reference, after bind(); -1 before
};

// Delphi-style number mask: '0' digit, '#' optional digit, '.' decimal point, ',' thousands
// separator, quoted literal text, up to three sections "positive;negative;zero".
QString formatNumeric(const QString& mask, const Value& value);
// Date and time mask: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz am/pm a/p ampm,
// quoted literal text.
QString formatDateTime(const QString& mask, const Value& value);
// The locale's short date format with a four-digit year ("M/d/yyyy" for the United States).
QString localeDateFormat(const QLocale& locale);
// The text of an expression element: the display format applies to numbers and dates; without one,
// dates follow the user's locale (its short date with a four-digit year).
QString displayText(const Value& value, const QString& displayFormat);

} // namespace report
