// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a check may leave the program: the rules that the layout applies to every check it lays
// out. Problems stop a check; warnings are named but let it print.
//
// For checks with data: a date, a payee, an amount above zero, an amount in words that is the
// words service's text for that amount, and figures, words, date and payee that print whole. For
// every check whose template prints a MICR line: a transit field (transit symbol, nine digits with a
// valid check digit, transit symbol), an account number closed by the on-us symbol, E-13B
// characters only, nothing in the bank's positions 1 to 13. A memo or address line that is cut is a
// warning.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "text/money.h"

#include <functional>
#include <optional>
#include <vector>

namespace report {

class RowSource;
struct Element;

// What a check's text is, by the print row column it shows.
enum class CheckField { Other, Number, Date, Payee, Amount, Words, Micr, Memo, Address };

// The field's name for a message ("amount in words").
QString checkFieldName(CheckField field);

// The field an element prints: from its expression's columns, or the MICR font.
CheckField elementField(const Element& element);

// A fault that shows when a check is laid out.
struct CheckProblem {
    // Expression: an expression fails (--allow-errors may print the error mark instead).
    // Micr: a MICR line a bank cannot read. Data: a missing, wrong or cut date, payee, amount or
    // amount in words. Warning: a text other than those that had to be cut; the check may print.
    enum class Kind { Expression, Micr, Data, Warning };
    Kind kind = Kind::Expression;
    int row = -1;       // the print row, or -1 for a band without a row
    QString check;      // "check 1001", or "the check in row 3" when it has no number
    CheckField field = CheckField::Other;
    QString element;    // the element's name, empty for a rule on the row's data
    QString reason;

    bool stopsPrinting() const { return kind != Kind::Warning; }
    // "check 1001, amount in words (element \"AmountInWords\"): reason"
    QString describe() const;
};

// The name of the check printed from `row` of `rows`: "check 1001", "the check in row 3" when it
// has no number, "the report" for -1.
QString checkName(const RowSource& rows, int row);

// Counts of a run's problems, and the lines to show for them.
QString describeCheckProblems(const std::vector<CheckProblem>& problems, int maxLines = 20);

// What the rules need besides the template and the rows.
struct CheckRuleOptions {
    // Checks with data are held to every rule; blank checks to the MICR rules only.
    bool withData = true;
    // Expressions that fail are reported (otherwise they print the error mark unnoticed).
    bool expressions = true;
    // The words service: the amount in words for an amount; throws text::Error when it cannot write
    // them. Empty: the words are checked for being there, not against the amount.
    std::function<QString(double)> words;
    // Stops after this many problems (warnings count too).
    int limit = 200;
};

namespace CheckRules {

// A check's data as the rules read it.
struct CheckData {
    QVariant number;          // the check number, or null
    QVariant date;            // a QDate, or null
    QStringList payees;       // the payee lines
    std::optional<text::Money> amount;
    QString words;            // the amount in words, with or without its filler of asterisks
};

// The rules of a check's data: no date, no payee, no amount or one not above zero, no words or
// words that are not the words service's for the amount. The problems have no row or check.
std::vector<CheckProblem> dataProblems(const CheckData& data, const CheckRuleOptions& options);

// The rules of a check's data (date, payee, amount, words) for print row `row`.
std::vector<CheckProblem> rowProblems(const RowSource& rows, int row, const CheckRuleOptions& options);

// What is wrong with the arrangement of a MICR line: no transit field, a routing number whose check
// digit fails, no on-us symbol after the account number, an empty line. Empty when it is sound.
QString micrStructureProblem(const QString& text);

// The user's words service: the amount in words in the language and currency of the user's locale.
std::function<QString(double)> userWords();

// True when the rows look like checks with data: some row has an amount, a payee or a date.
bool rowsHaveData(const RowSource& rows);

} // namespace CheckRules

} // namespace report
