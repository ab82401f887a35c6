// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/import_mapping.h"

#include "store/folders.h"
#include "text/locale_info.h"
#include "text/numwords.h"

#include <QHash>
#include <QSet>

#include <array>

namespace checkdata {

namespace {

// Pairs a `data` field name with the title the user sees for it.
struct FieldInfo {
    const char* name;
    const char* title;
};

// The order here is the order mappableFields returns, and also the order convert writes its
// columns in, because convert sorts by index into this array.
const std::array<FieldInfo, 15> kFields = {{
    {"CheckNo", "Check number"},
    {"CheckDate", "Date"},
    {"Payee1", "Payee line 1"},
    {"Payee2", "Payee line 2"},
    {"Payee3", "Payee line 3"},
    {"Payee4", "Payee line 4"},
    {"Memo1", "Memo line 1"},
    {"Memo2", "Memo line 2"},
    {"Memo3", "Memo line 3"},
    {"Memo4", "Memo line 4"},
    {"Amount", "Amount"},
    {"AmountInWords", "Amount in words"},
    {"Print", "Print"},
    {"DataRoutingNumber", "Routing number"},
    {"DataAccountNumber", "Account number"},
}};

// Names as spreadsheets and accounting programs write them, without letter case, blanks and
// punctuation. Payee and memo names take the next free line.
const QHash<QString, QString>& knownNames()
{
    // Built once, on the first call. The keys are simplified names. An alias of Payee1 or Memo1 is
    // only a starting line; propose moves it to the next free line.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n;
        auto add = [&n](const char* field, std::initializer_list<const char*> aliases) {
            for (const char* a : aliases)
                n.insert(QString::fromLatin1(a), QString::fromLatin1(field));
        };
        add("CheckNo", {"checkno", "checknumber", "check", "number", "num", "no", "chequeno", "chequenumber",
                        "docnumber", "refno", "reference"});
        add("CheckDate", {"checkdate", "date", "paymentdate", "transactiondate", "chequedate", "paydate"});
        add("Payee1", {"payee", "payto", "paytotheorderof", "name", "payeename", "vendor", "vendorname",
                       "supplier", "employee", "beneficiary", "recipient"});
        add("Memo1", {"memo", "description", "notes", "note", "purpose", "remarks"});
        add("Amount", {"amount", "total", "checkamount", "payment", "paymentamount", "sum", "netpay"});
        add("AmountInWords", {"amountinwords", "words"});
        add("Print", {"print"});
        add("DataRoutingNumber", {"routingnumber", "routing", "dataroutingnumber", "aba", "abanumber"});
        add("DataAccountNumber", {"dataaccountnumber", "bankaccountnumber"});
        for (int i = 2; i <= 4; ++i) {
            n.insert(QStringLiteral("payee%1").arg(i), QStringLiteral("Payee%1").arg(i));
            n.insert(QStringLiteral("memo%1").arg(i), QStringLiteral("Memo%1").arg(i));
        }
        n.insert(QStringLiteral("payee1"), QStringLiteral("Payee1"));
        n.insert(QStringLiteral("memo1"), QStringLiteral("Memo1"));
        return n;
    }();
    return names;
}

// Letters and digits alone, in lower case: "Check No." and "check_no" are one name.
QString simplified(const QString& name)
{
    QString out;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// True for the stem followed by a single digit from 1 to 4: "Payee3" passes with "Payee", while
// "Payee5", "Payee" and "Memo12" do not.
bool isLineField(const QString& field, const char* stem)
{
    return field.size() == qsizetype(qstrlen(stem)) + 1 && field.startsWith(QLatin1String(stem))
        && field.back() >= u'1' && field.back() <= u'4';
}

// Always throws. The message names the file line, the column, the raw text and the expected form,
// so the user can find the bad value.
[[noreturn]] void fail(const ImportStaging::Line& line, const QString& column, const QString& text,
                       const QString& expected)
{
    throw ImportError(QStringLiteral("Line %1 of the file, column \"%2\": \"%3\" is not %4. Nothing was imported.")
                          .arg(line.fileLine)
                          .arg(column, text, expected));
}

// Describes the form readDate expects under the mapping, in the words used by fail's message.
QString dateFormText(const ImportMapping& mapping, const QLocale& locale)
{
    switch (mapping.dateForm) {
    case DateForm::Locale: return QStringLiteral("a date in the form %1 or yyyy-mm-dd").arg(locale.dateFormat(QLocale::ShortFormat));
    case DateForm::MonthDayYear: return QStringLiteral("a date in the form m/d/yyyy");
    case DateForm::DayMonthYear: return QStringLiteral("a date in the form d/m/yyyy");
    case DateForm::YearMonthDay: return QStringLiteral("a date in the form yyyy-mm-dd");
    case DateForm::Pattern: return QStringLiteral("a date in the form %1").arg(mapping.datePattern);
    }
    return {};
}

QString amountFormText(const ImportMapping& mapping, const QLocale& locale)
{
    switch (mapping.decimal) {
    case DecimalForm::Locale: return QStringLiteral("an amount with \"%1\" decimals").arg(locale.decimalPoint());
    case DecimalForm::Point: return QStringLiteral("an amount with \".\" decimals");
    case DecimalForm::Comma: return QStringLiteral("an amount with \",\" decimals");
    }
    return {};
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << u'"' + n + u'"';
    return quoted.join(QLatin1String(", "));
}

// The apostrophe counts as a separator so that "'24" can mark a two-digit year; readNumericDate
// allows it only before the third number.
bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.' || c == u'\'' || c.isSpace();
}

} // namespace

QStringList ImportMap::mappableFields()
{
    QStringList fields;
    for (const FieldInfo& f : kFields)
        fields << QLatin1String(f.name);
    return fields;
}

QString ImportMap::fieldTitle(const QString& field)
{
    for (const FieldInfo& f : kFields)
        if (field == QLatin1String(f.name))
            return QLatin1String(f.title);
    return kNotImported;
}

QString ImportMap::fieldNamed(const QString& name)
{
    for (const FieldInfo& f : kFields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(f.name);
    return {};
}

// True only when every column is, letter case included, one of importedColumns; an empty list
// gives false.
bool ImportMap::isProgramHeader(const QStringList& columns)
{
    const QStringList own = importedColumns();
    for (const QString& c : columns)
        if (!own.contains(c))
            return false;
    return !columns.isEmpty();
}

QStringList ImportMap::propose(const QStringList& columns)
{
    // The program's own names first, so that "Payee1" keeps line 1 whatever comes before it.
    QSet<QString> own;
    for (const QString& c : columns)
        own.insert(fieldNamed(c));
    own.remove(QString());
    QSet<QString> taken;
    QStringList targets;
    for (const QString& c : columns) {
        QString field = fieldNamed(c);
        if (field.isEmpty()) {
            field = knownNames().value(simplified(c));
            for (const char* stem : {"Payee", "Memo"}) {
                if (!isLineField(field, stem))
                    continue;
                const int first = field.back().digitValue();
                field.clear();
                for (int i = first; i <= 4 && field.isEmpty(); ++i) {
                    const QString line = QLatin1String(stem) + QString::number(i);
                    if (!taken.contains(line) && !own.contains(line))
                        field = line;
                }
            }
            // An alias loses to a field that the file names exactly: with ["Total", "Amount"],
            // "Total" is cleared and "Amount" keeps Amount.
            if (own.contains(field))
                field.clear();
        }
        // When two columns give the same field, for example "amount" and "AMOUNT", only the first
        // keeps it.
        if (taken.contains(field))
            field.clear();
        if (!field.isEmpty())
            taken.insert(field);
        targets << field;
    }
    return targets;
}

// Also lists columns past the end of `targets`, since value() gives an empty string there.
QStringList ImportMap::notImported(const QStringList& columns, const ImportMapping& mapping)
{
    QStringList out;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (mapping.targets.value(i).isEmpty())
            out << columns[i];
    return out;
}

// Reads exactly three runs of one to four digits with separators between them, for example
// "3/9/24" or "09.03.2024". A fourth number, a leading separator or trailing separators give
// nothing.
std::optional<QDate> ImportMap::readNumericDate(const QString& raw, const char* order)
{
    const QString text = raw.trimmed();
    std::array<int, 3> numbers{};
    std::array<int, 3> digits{};
    bool apostrophe = false;
    int count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (count == 3)
            return std::nullopt;
        // Separators before the number: none before the first.
        bool quoteBefore = false;
        qsizetype start = pos;
        while (pos < text.size() && isDateSeparator(text[pos])) {
            quoteBefore |= text[pos] == u'\'';
            ++pos;
        }
        // The first number must have no separator before it, and each later one at least one; text
        // that ends on separators fails here.
        if ((count == 0) != (pos == start) || pos >= text.size())
            return std::nullopt;
        int value = 0, n = 0;
        while (pos < text.size() && text[pos].isDigit()) {
            if (++n > 4)
                return std::nullopt;
            value = value * 10 + text[pos].digitValue();
            ++pos;
        }
        if (n == 0)
            return std::nullopt;
        numbers[count] = value;
        digits[count] = n;
        if (quoteBefore) {
            // The apostrophe stands before the year alone.
            if (count != 2)
                return std::nullopt;
            apostrophe = true;
        }
        ++count;
    }
    if (count != 3)
        return std::nullopt;
    // A four-digit first number switches the order to ymd whatever was asked for, so "2024/3/9"
    // reads as 9 March 2024 under "mdy" too.
    std::string o = order;
    if (digits[0] == 4)
        o = "ymd";
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        // Day and month take at most two digits; the year takes any count here, and three digits
        // are refused below.
        switch (o[size_t(i)]) {
        case 'd': day = numbers[i]; if (digits[i] > 2) return std::nullopt; break;
        case 'm': month = numbers[i]; if (digits[i] > 2) return std::nullopt; break;
        default: year = numbers[i]; yearDigits = digits[i]; break;
        }
    }
    // The apostrophe must mark the year of the final order; under ymd, an apostrophe before the
    // third number, which is the day, fails.
    if (apostrophe && o[2] != 'y')
        return std::nullopt;
    // A one- or two-digit year below 50 goes to the 2000s and the rest to the 1900s: "3/9/24" read
    // as mdy is 9 March 2024, and "3/9/87" is 1987. With an apostrophe it is always the 2000s, so
    // "3/9/'87" is 2087.
    if (yearDigits <= 2)
        year += apostrophe ? 2000 : (year < 50 ? 2000 : 1900);
    else if (yearDigits != 4)
        return std::nullopt;
    // QDate refuses impossible dates, such as month 13 or 30 February.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> ImportMap::readDate(const QString& raw, const ImportMapping& mapping, const QLocale& locale)
{
    const QString text = raw.trimmed();
    switch (mapping.dateForm) {
    case DateForm::Locale: return readImportDate(text, locale);
    case DateForm::MonthDayYear: return readNumericDate(text, "mdy");
    case DateForm::DayMonthYear: return readNumericDate(text, "dmy");
    // A two-digit leading year such as "24-03-09" is refused here, though readNumericDate would
    // read it; only four digits followed by a non-digit pass.
    case DateForm::YearMonthDay: {
        // The year comes first and has four digits here.
        bool fourDigits = text.size() > 4 && !text[4].isDigit();
        for (qsizetype i = 0; i < 4 && fourDigits; ++i)
            fourDigits = text[i].isDigit();
        if (!fourDigits)
            return std::nullopt;
        return readNumericDate(text, "ymd");
    }
    // Tries the user's locale first, so month names in its language read, and then the C locale.
    case DateForm::Pattern: {
        QDate date = locale.toDate(text, mapping.datePattern);
        if (!date.isValid())
            date = QLocale::c().toDate(text, mapping.datePattern);
        if (!date.isValid())
            return std::nullopt;
        // A two-digit year falls in 1950 to 2049, as everywhere else.
        if (!mapping.datePattern.contains(QLatin1String("yyyy")) && date.year() < 1950)
            date = date.addYears(100);
        return date;
    }
    }
    return std::nullopt;
}

// First removes the mapping's currency sign, trimmed and without letter case, so that a written
// code such as "USD" goes too. Then every Unicode currency symbol is dropped, and the rest is
// parsed: with the user's locale for Locale, US separators for Point and German separators for
// Comma, whatever the user's locale is.
std::optional<text::Money> ImportMap::readAmount(const QString& raw, const ImportMapping& mapping, const QLocale& locale)
{
    QString text = raw;
    if (!mapping.currencySign.trimmed().isEmpty())
        text.remove(mapping.currencySign.trimmed(), Qt::CaseInsensitive);
    QString kept;
    for (const QChar c : std::as_const(text))
        if (c.category() != QChar::Symbol_Currency)
            kept += c;
    // The separators of a locale that writes them so; its own currency sign is gone by now.
    QLocale form = locale;
    if (mapping.decimal == DecimalForm::Point)
        form = QLocale(QLocale::English, QLocale::UnitedStates);
    else if (mapping.decimal == DecimalForm::Comma)
        form = QLocale(QLocale::German, QLocale::Germany);
    return text::Money::parseLocale(kept, form);
}

// A negative amount gets no words; the euro choice is passed on to the words writer.
QString ImportMap::amountInWords(text::Money amount)
{
    if (amount.isNegative())
        return {};
    // The program notes the euro at its start; a command-line run, which does not, asks the locale.
    const bool euro = store::EuroCurrency() || text::LocaleInfo::user().euroCurrency();
    return GlobalNumWords.EMoney(amount.toDouble(), euro);
}

// Checks the targets, then builds a staging whose columns are the mapped fields in kFields order,
// plus AmountInWords when Amount is mapped and AmountInWords is not. Dates become ISO yyyy-mm-dd
// and amounts Money::toString text, and the tick of each line is kept. Any bad value throws, so
// the caller gets either every line converted or an exception.
ImportStaging ImportMap::convert(const ImportStaging& staging, const ImportMapping& mapping, const QLocale& locale)
{
    const QStringList fields = mappableFields();
    // Which column feeds each field, in the fields' order.
    std::vector<std::pair<int, int>> sources; // field index, column
    QHash<QString, int> used;
    for (qsizetype c = 0; c < staging.columns.size(); ++c) {
        const QString target = mapping.targets.value(c);
        if (target.isEmpty())
            continue;
        const int f = int(fields.indexOf(target));
        // A target outside kFields is refused; so is a second column for a field already fed,
        // naming both columns.
        if (f < 0)
            throw ImportError(QStringLiteral("\"%1\" is no check field.").arg(target));
        if (used.contains(target))
            throw ImportError(QStringLiteral("The columns \"%1\" and \"%2\" are both mapped to the %3.")
                                  .arg(staging.columns[used.value(target)], staging.columns[c],
                                       fieldTitle(target).toLower()));
        used.insert(target, int(c));
        sources.emplace_back(f, int(c));
    }
    if (sources.empty())
        throw ImportError(QStringLiteral("No column of the file is mapped to a check field, so every record would be "
                                         "blank. Map the columns (%1) to the check fields.")
                              .arg(staging.columns.join(QLatin1String(", "))));
    // Sorting by field index puts the output in kFields order: a file with Amount, Payee and Date
    // columns yields CheckDate, Payee1, Amount.
    std::sort(sources.begin(), sources.end());
    const bool addWords = used.contains(QStringLiteral("Amount")) && !used.contains(QStringLiteral("AmountInWords"));

    ImportStaging out;
    out.plainValues = true;
    for (const auto& [f, c] : sources)
        out.columns << fields[f];
    if (addWords)
        out.columns << QStringLiteral("AmountInWords");
    out.lines.reserve(staging.lines.size());
    for (const ImportStaging::Line& line : staging.lines) {
        ImportStaging::Line converted;
        converted.fileLine = line.fileLine;
        converted.selected = line.selected;
        // Stays empty when the line's amount is blank, so that line's AmountInWords is empty too.
        QString words;
        for (const auto& [f, c] : sources) {
            const QString& field = fields[f];
            const QString text = line.fields.value(c);
            const QString& column = staging.columns[c];
            // A blank date or amount is copied as it is rather than refused; only text that is
            // present must convert.
            if (field == QLatin1String("CheckDate") && !text.trimmed().isEmpty()) {
                const auto date = readDate(text, mapping, locale);
                if (!date)
                    fail(line, column, text, dateFormText(mapping, locale));
                converted.fields << date->toString(Qt::ISODate);
            } else if (field == QLatin1String("Amount") && !text.trimmed().isEmpty()) {
                const auto amount = readAmount(text, mapping, locale);
                if (!amount)
                    fail(line, column, text, amountFormText(mapping, locale));
                converted.fields << amount->toString();
                if (addWords) {
                    // A failure of the words writer is rethrown as an ImportError naming the file
                    // line and column, like the other conversion errors.
                    try {
                        words = amountInWords(*amount);
                    } catch (const text::Error& e) {
                        throw ImportError(QStringLiteral("Line %1 of the file, column \"%2\": the amount %3 cannot be "
                                                         "written in words: %4 Nothing was imported.")
                                              .arg(line.fileLine)
                                              .arg(column, text, e.message()));
                    }
                }
            } else {
                converted.fields << text;
            }
        }
        if (addWords)
            converted.fields << words;
        out.lines.push_back(std::move(converted));
    }
    return out;
}

// Reads "COLUMN=FIELD" pairs separated by commas, skipping empty pieces. A target that is empty,
// "-" or "skip" leaves the column out, but still counts as named. Each column the text does not
// name must be one of the program's own field names, which maps to itself; any other unnamed
// column makes the whole map fail.
ImportMapping ImportMap::parse(const QString& text, const QStringList& columns)
{
    ImportMapping mapping;
    mapping.targets = QStringList(columns.size(), QString());
    QList<bool> named(columns.size(), false);
    for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            throw ImportError(QStringLiteral("\"%1\" in the map is not COLUMN=FIELD.").arg(pair.trimmed()));
        const QString column = pair.left(eq).trimmed();
        const QString target = pair.mid(eq + 1).trimmed();
        // An exact column name is tried first, then the simplified one; a name that simplifies to
        // nothing never matches that way.
        qsizetype index = columns.indexOf(column);
        if (index < 0)
            for (qsizetype i = 0; i < columns.size() && index < 0; ++i)
                if (simplified(columns[i]) == simplified(column) && !simplified(column).isEmpty())
                    index = i;
        if (index < 0)
            throw ImportError(QStringLiteral("The map names the column \"%1\", which the file does not have; its columns "
                                             "are %2.")
                                  .arg(column, columns.join(QLatin1String(", "))));
        // Two pairs that reach the same column, even through different spellings, are refused.
        if (named[index])
            throw ImportError(QStringLiteral("The map names the column \"%1\" twice.").arg(columns[index]));
        named[index] = true;
        if (target.isEmpty() || target == QLatin1String("-") || target.compare(QLatin1String("skip"), Qt::CaseInsensitive) == 0)
            continue;
        const QString field = fieldNamed(target);
        if (field.isEmpty())
            throw ImportError(QStringLiteral("The map names \"%1\", which is no check field; the fields are %2.")
                                  .arg(target, mappableFields().join(QLatin1String(", "))));
        mapping.targets[index] = field;
    }
    const QStringList own = importedColumns();
    QStringList unmapped;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (named[i])
            continue;
        // An unnamed column maps to itself only when both importedColumns and mappableFields list
        // it exactly.
        if (own.contains(columns[i]) && mappableFields().contains(columns[i]))
            mapping.targets[i] = columns[i];
        else
            unmapped << columns[i];
    }
    if (!unmapped.isEmpty())
        throw ImportError(QStringLiteral("The map does not say where the column(s) %1 go. Map each column to a check "
                                         "field, or leave it out with COLUMN= (for example \"%2=\"). Nothing was "
                                         "imported.")
                              .arg(quotedList(unmapped), unmapped.first()));
    return mapping;
}

// Writes every column, a skipped one as "COLUMN=", which parse reads back as leaving that column
// out.
QString ImportMap::format(const QStringList& columns, const ImportMapping& mapping)
{
    QStringList pairs;
    for (qsizetype i = 0; i < columns.size(); ++i)
        pairs << columns[i] + u'=' + mapping.targets.value(i);
    return pairs.join(u',');
}

QString ImportMap::quotedNames(const QStringList& names)
{
    return quotedList(names);
}

// Named forms are matched without letter case. Any other text is kept as typed as a QDate pattern,
// and it must contain "d", "M" and "y" with that case, because lower-case "m" in a pattern means
// minutes. The pattern is cleared first, so a named form leaves none behind.
void ImportMap::setDateForm(ImportMapping& mapping, const QString& raw)
{
    const QString text = raw.trimmed();
    const QString lower = text.toLower();
    mapping.datePattern.clear();
    if (lower == QLatin1String("locale"))
        mapping.dateForm = DateForm::Locale;
    else if (lower == QLatin1String("m/d/yyyy") || lower == QLatin1String("mm/dd/yyyy") || lower == QLatin1String("m/d/y"))
        mapping.dateForm = DateForm::MonthDayYear;
    else if (lower == QLatin1String("d/m/yyyy") || lower == QLatin1String("dd/mm/yyyy") || lower == QLatin1String("d/m/y"))
        mapping.dateForm = DateForm::DayMonthYear;
    else if (lower == QLatin1String("yyyy-mm-dd") || lower == QLatin1String("y-m-d"))
        mapping.dateForm = DateForm::YearMonthDay;
    else {
        if (!text.contains(u'd') || !text.contains(u'M') || !text.contains(u'y'))
            throw ImportError(QStringLiteral("The date format \"%1\" is not locale, m/d/yyyy, d/m/yyyy, yyyy-mm-dd or a "
                                             "pattern with d, M and y such as dd.MM.yyyy.")
                                  .arg(text));
        mapping.dateForm = DateForm::Pattern;
        mapping.datePattern = text;
    }
}

} // namespace checkdata
