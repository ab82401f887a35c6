// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files whose columns carry their own names (a spreadsheet's "Date, Payee, Amount", an accounting
// program's "Check No, Pay To, Total"): each column is mapped to a check field or left out, and
// the values are converted to the stored forms before anything is written. The converted lines
// name the check fields and carry plain values (dates as yyyy-mm-dd, amounts with a "." decimal),
// so that the import takes them the same way on any computer.

#include "checkdata/import_check_data.h"
#include "text/money.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace checkdata {

// How the dates of a file are written.
enum class DateForm {
    Locale,       // the user's short date format (or yyyy-mm-dd)
    MonthDayYear, // 3/5/2024, 03-05-24, 3/ 5'24
    DayMonthYear, // 5/3/2024, 05.03.24
    YearMonthDay, // 2024-03-05, 2024/3/5
    Pattern,      // a typed pattern: dd.MM.yyyy, MMM d yyyy
};

// The decimal separator of the amounts of a file.
enum class DecimalForm {
    Locale, // the user's
    Point,  // 1,234.56
    Comma,  // 1.234,56
};

// Where each column of a file goes, and how its dates and amounts are read. A minus before or
// after an amount, or parentheses around it, make it negative in every form; currency signs and
// the given currency text are left out.
struct ImportMapping {
    QStringList targets;  // per column of the file: a field of mappableFields(), or empty: not imported
    DateForm dateForm = DateForm::Locale;
    QString datePattern;  // for DateForm::Pattern
    DecimalForm decimal = DecimalForm::Locale;
    QString currencySign; // such as "USD" or "Fr."; left out of the amounts

    friend bool operator==(const ImportMapping&, const ImportMapping&) = default;
};

namespace ImportMap {

// The text of a column that is not imported.
inline const QString kNotImported = QStringLiteral("not imported");

// The check fields a column can feed, in the order the converted lines carry them.
QStringList mappableFields();
// A field's name for the user: "Check number", "Payee line 2", "Amount in words".
QString fieldTitle(const QString& field);
// The field of that name, letter case ignored; empty when there is none.
QString fieldNamed(const QString& name);

// True when every column carries a name the import takes as it stands (CheckNo, Payee1, ...):
// such a file needs no mapping.
bool isProgramHeader(const QStringList& columns);

// A field per column by the column's name, letter case, blanks and punctuation ignored: Date and
// Check Date give the date, Payee, Pay To and Name the payee, Amount and Total the amount, Memo
// and Description the memo, Check No and Number the check number, and the program's own names
// themselves. A second payee or memo column takes the next line; a second column for any other
// field, and a column of no known name, are not imported.
QStringList propose(const QStringList& columns);

// The columns the mapping leaves out, in the file's order.
QStringList notImported(const QStringList& columns, const ImportMapping& mapping);

// Reads one value the way convert() does; nothing when it is not such a value.
std::optional<QDate> readDate(const QString& text, const ImportMapping& mapping, const QLocale& locale);
std::optional<text::Money> readAmount(const QString& text, const ImportMapping& mapping, const QLocale& locale);

// Dates written with numbers in the given order (one of "mdy", "dmy", "ymd"), separated by
// "/", "-", ".", blanks or an apostrophe before the year; a four-digit first number is always the
// year of yyyy-mm-dd. A two-digit year falls in 1950 to 2049, one behind an apostrophe in 2000
// to 2099 (1/ 5'24 is 5 January 2024).
std::optional<QDate> readNumericDate(const QString& text, const char* order);

// The amount in words of an amount, by the program's words service in the user's language and
// currency; empty for a negative amount. Throws ENumWordsError for an amount the language cannot
// write.
QString amountInWords(text::Money amount);

// The staging lines with the file's columns replaced by the mapped fields and the values
// converted; a column mapped to the amount brings the amount in words along when no column
// gives it. Throws ImportError when no column is mapped, when two columns are mapped to one
// field, and for the first value that does not convert, naming its line, column and text.
ImportStaging convert(const ImportStaging& staging, const ImportMapping& mapping, const QLocale& locale);

// The mapping that a command line's "--map" text gives for the columns: "Date=CheckDate,
// Payee=Payee1,Notes=" (an empty field, "-" or "skip" leaves a column out). Columns not named
// take their own name when it is a field's. Throws ImportError for a column the file does not
// have, a field that does not exist, a column named twice, and columns that are neither named nor
// a field's own name, naming them.
ImportMapping parse(const QString& text, const QStringList& columns);

// The "--map" text of a mapping, as parse() reads it.
QString format(const QStringList& columns, const ImportMapping& mapping);

// "\"Date\", \"Payee\"": column names for a message.
QString quotedNames(const QStringList& names);

// The date form of a command line's text: "locale", "m/d/yyyy", "d/m/yyyy", "yyyy-mm-dd", or a
// pattern of d, M and y (dd.MM.yyyy). Throws ImportError for a pattern without day, month or year.
void setDateForm(ImportMapping& mapping, const QString& text);

} // namespace ImportMap

} // namespace checkdata
