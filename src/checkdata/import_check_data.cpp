// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/import_check_data.h"

#include "checkdata/check_records.h"
#include "checkdata/import_mapping.h"

#include "store/common_routines.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/store_error.h"
#include "store/transaction.h"
#include "text/csv.h"
#include "text/money.h"
#include "text/utf8_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>

namespace checkdata {

namespace {

// The `data` fields an import can fill, in the order of the insert statement.
enum Field {
    // Each value plus one is the number of its parameter in the insert statement (?1 for DataID),
    // so the order here fixes the binding.
    DataID, Print, CheckNo, CheckDate,
    Payee1, Payee2, Payee3, Payee4, PayeeCalc1, PayeeCalc2, PayeeCalc3, PayeeCalc4,
    Memo1, Memo2, Memo3, Memo4, MemoCalc1, MemoCalc2, MemoCalc3, MemoCalc4,
    Amount, AmountInWords, MICR, DataRoutingNumber, DataAccountNumber, FieldCount
};

// Indexed by Field, so the names must stay in the enum's order.
const std::array<const char*, FieldCount> kFieldNames = {
    "DataID", "Print", "CheckNo", "CheckDate",
    "Payee1", "Payee2", "Payee3", "Payee4", "PayeeCalc1", "PayeeCalc2", "PayeeCalc3", "PayeeCalc4",
    "Memo1", "Memo2", "Memo3", "Memo4", "MemoCalc1", "MemoCalc2", "MemoCalc3", "MemoCalc4",
    "Amount", "AmountInWords", "MICR", "DataRoutingNumber", "DataAccountNumber"};

const QString kSelect = QStringLiteral("Select");

// The per-check account lines come only from lines converted by a mapping, never from a file's
// own column names.
int fieldOf(const QString& name, bool withAccount)
{
    // Starts at Print, so DataID is never taken from a file. The loop ends before
    // DataRoutingNumber unless withAccount is set: "DataAccountNumber" gives -1 without it, and
    // "MICR" is always matched. Matching is exact and keeps letter case.
    for (int f = Print; f < (withAccount ? FieldCount : DataRoutingNumber); ++f)
        if (name == QLatin1String(kFieldNames[f]))
            return f;
    return -1;
}

// Physical lines a field's content spans beyond its first: CR LF, a lone CR and a lone LF
// each end a line, as they do for the CSV document.
int lineBreaks(const QString& text)
{
    // Example: "a\r\nb\rc" has 2 breaks, because the CR LF pair is counted once.
    int breaks = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (text[i] == u'\r') {
            ++breaks;
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++breaks;
        }
    }
    return breaks;
}

void checkNames(const QStringList& names)
{
    // Names are told apart with their letter case, the way the import matches them.
    QSet<QString> seen;
    // Because letter case counts, "Payee1" and "payee1" are both allowed as two different names.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (name.isEmpty())
            throw ImportError(QStringLiteral("Column %1 of the first line has no name.").arg(i + 1));
        if (name == kSelect)
            throw ImportError(QStringLiteral("The first line names a column \"%1\"; that name is kept for the "
                                             "column that selects the lines to import.")
                                  .arg(name));
        if (seen.contains(name))
            throw ImportError(QStringLiteral("The first line names the column \"%1\" twice.").arg(name));
        seen.insert(name);
    }
}

bool isBlank(QChar c)
{
    // Spaces count as blanks, and so do invisible format characters such as direction marks, which
    // some locale date texts contain.
    return c.isSpace() || c.category() == QChar::Other_Format;
}

QString withoutBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isBlank(c))
            out += c;
    return out;
}

void skipBlanks(QStringView text, qsizetype& pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
}

// Matches the literal at pos; blanks in the text around and between its characters do not
// count, so "2024. 3. 5." reads like "2024.3.5.".
bool matchLiteral(QStringView text, qsizetype& pos, QStringView literal)
{
    // On a failed match pos is left as it was, since only the local p moved. An empty literal only
    // skips blanks and succeeds.
    qsizetype p = pos;
    for (const QChar c : literal) {
        skipBlanks(text, p);
        if (p >= text.size() || text[p] != c)
            return false;
        ++p;
    }
    skipBlanks(text, p);
    pos = p;
    return true;
}

// Reads a run of decimal digits of any script; nothing when there is none or it is longer
// than maxDigits.
std::optional<int> readNumber(QStringView text, qsizetype& pos, int maxDigits, int* digits)
{
    // digitValue gives 0..9 for the digits of any script. With maxDigits at most 4 the value stays
    // under 10000 and cannot overflow. *digits is not set when the run is too long.
    int value = 0;
    int count = 0;
    while (pos < text.size() && text[pos].isDigit()) {
        if (++count > maxDigits)
            return std::nullopt;
        value = value * 10 + text[pos].digitValue();
        ++pos;
    }
    *digits = count;
    if (count == 0)
        return std::nullopt;
    return value;
}

std::optional<QDate> validDate(int year, int month, int day)
{
    // QDate rejects impossible dates, for example 2023-02-29, which makes nullopt here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> readIsoDate(QStringView text)
{
    qsizetype pos = 0;
    int digits = 0;
    // The year must be exactly four digits, while month and day may have one or two, with blanks
    // allowed around the hyphens. "2024-3-5" and "2024 - 03 - 05" are read; "24-03-05" is not.
    const auto year = readNumber(text, pos, 4, &digits);
    if (!year || digits != 4 || !matchLiteral(text, pos, u"-"))
        return std::nullopt;
    const auto month = readNumber(text, pos, 2, &digits);
    if (!month || !matchLiteral(text, pos, u"-"))
        return std::nullopt;
    const auto day = readNumber(text, pos, 2, &digits);
    // Nothing may follow the day; callers trim the text before this.
    if (!day || pos != text.size())
        return std::nullopt;
    return validDate(*year, *month, *day);
}

// Dates in a locale's short date format, widened to four-digit years, and in yyyy-mm-dd.
class DateReader {
public:
    explicit DateReader(const QLocale& locale)
        : locale_(locale)
        , format_(locale.dateFormat(QLocale::ShortFormat))
    {
        numeric_ = parseFormat();
    }

    QString format() const { return format_; }

    // ISO is tried first, so yyyy-mm-dd is read in every locale whatever its short format.
    std::optional<QDate> read(const QString& raw) const
    {
        const QString text = raw.trimmed();
        if (auto iso = readIsoDate(text))
            return iso;
        if (numeric_)
            return readNumeric(text);
        // A short format that spells out the month: the locale reads it, with either year.
        QDate date = locale_.toDate(text, format_);
        // A format with yyyy is retried with yy, so a spelled-month date typed with a two-digit
        // year is still read.
        if (!date.isValid() && format_.contains(QLatin1String("yyyy")))
            date = locale_.toDate(text, QString(format_).replace(QLatin1String("yyyy"), QLatin1String("yy")));
        if (!date.isValid())
            return std::nullopt;
        return date;
    }

private:
    // The order of day, month and year in the format and the text around them; false when
    // the format spells out a month or a weekday.
    bool parseFormat()
    {
        // Example: d/M/yy gives order d, M, y and literals "", "/", "/", "".
        int fields = 0;
        QString literal;
        for (qsizetype i = 0, n = format_.size(); i < n;) {
            const QChar c = format_[i];
            if (c == u'\'') {
                const qsizetype close = format_.indexOf(u'\'', i + 1);
                const qsizetype end = close < 0 ? n : close;
                // '' stands for one quote mark, 'x' for x, and an unclosed quote runs to the end
                // of the format.
                literal += end == i + 1 ? QStringLiteral("'") : format_.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (c == u'd' || c == u'M' || c == u'y') {
                qsizetype run = 1;
                while (i + run < n && format_[i + run] == c)
                    ++run;
                // MMM or dddd spell out a month or weekday, and a fourth field cannot be matched;
                // both fall back to the locale's own reading. Any run of y is taken as the year.
                if ((run > 2 && c != u'y') || fields == 3)
                    return false;
                // Blanks are dropped from the stored literals because matchLiteral ignores blanks
                // in the text anyway.
                literals_[fields] = withoutBlanks(literal);
                literal.clear();
                order_[fields++] = char(c.unicode());
                i += run;
                continue;
            }
            literal += c;
            ++i;
        }
        literals_[3] = withoutBlanks(literal);
        if (fields != 3)
            return false;
        // Each of d, M and y must appear exactly once, so a format such as d/d/y is not read
        // numerically.
        for (char f : {'d', 'M', 'y'})
            if (std::count(order_.begin(), order_.end(), f) != 1)
                return false;
        return true;
    }

    std::optional<QDate> readNumeric(QStringView text) const
    {
        qsizetype pos = 0;
        // The text before the first number and after the last may be left out.
        matchLiteral(text, pos, literals_[0]);
        int day = 0, month = 0, year = 0, yearDigits = 0;
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && !matchLiteral(text, pos, literals_[i]))
                return std::nullopt;
            int digits = 0;
            // The year may take up to four digits, the day and the month up to two.
            const auto value = readNumber(text, pos, order_[i] == 'y' ? 4 : 2, &digits);
            if (!value)
                return std::nullopt;
            switch (order_[i]) {
            case 'd': day = *value; break;
            case 'M': month = *value; break;
            default:
                year = *value;
                yearDigits = digits;
                break;
            }
        }
        matchLiteral(text, pos, literals_[3]);
        if (pos != text.size())
            return std::nullopt;
        // Two-digit years fall in 1950 to 2049, as the check record dialog reads them.
        if (yearDigits == 2)
            year += year < 50 ? 2000 : 1900;
        else if (yearDigits != 4)
            return std::nullopt;
        return validDate(year, month, day);
    }

    QLocale locale_;
    QString format_;
    bool numeric_ = false;
    std::array<char, 3> order_{};
    std::array<QString, 4> literals_;
};

// Reads the staging texts of one line into the insert statement.
class RecordWriter {
public:
    // The insert is prepared once per import and bound again for each line.
    RecordWriter(store::Database& db, const ImportStaging& staging, const QLocale& locale)
        : locale_(locale)
        , dates_(locale)
        , plain_(staging.plainValues)
        , insert_(db.prepare(insertStatement()))
    {
        const QStringList& columns = staging.columns;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // plainValues decides whether the routing and account columns may be filled.
            const int field = fieldOf(columns[i], plain_);
            // Columns that name no field are ignored.
            if (field >= 0)
                sources_.push_back({int(i), field});
        }
        // A file none of whose columns is a check field would make blank records.
        if (sources_.empty() && !staging.lines.empty())
            throw ImportError(QStringLiteral("No column of the file is a check field (%1), so every record would be "
                                             "blank. Nothing was imported.")
                                  .arg(columns.join(QLatin1String(", "))));
        bool payee = false, payeeCalc = false, memo = false, memoCalc = false;
        for (const Source& s : sources_) {
            payee |= s.field >= Payee1 && s.field <= Payee4;
            payeeCalc |= s.field >= PayeeCalc1 && s.field <= PayeeCalc4;
            memo |= s.field >= Memo1 && s.field <= Memo4;
            memoCalc |= s.field >= MemoCalc1 && s.field <= MemoCalc4;
        }
        // A file without calculated lines gets them made as the check data page makes them,
        // or its payees and memos would not be printed.
        fillPayeeCalc_ = payee && !payeeCalc;
        fillMemoCalc_ = memo && !memoCalc;
        // A record without a check number gets the next one after every number already in the
        // folder and in the file, as a record added on the check data page does; a check
        // without a number has no MICR line and cannot print.
        nextCheckNo_ = qint64(store::NextCheckNo(db));
        for (const Source& s : sources_) {
            if (s.field != CheckNo)
                continue;
            for (const ImportStaging::Line& l : staging.lines) {
                // Only matters for a staging not built by loadImportFile, whose lines are padded
                // to the column count.
                if (s.column >= l.fields.size())
                    continue;
                bool ok = false;
                const qint64 number = l.fields[s.column].trimmed().toLongLong(&ok);
                if (ok && number >= nextCheckNo_)
                    nextCheckNo_ = number + 1;
            }
        }
    }

    void write(const ImportStaging& staging, const ImportStaging::Line& line)
    {
        // Every parameter is nulled first, because only reset runs between lines; a value from the
        // previous line would otherwise carry over to a field this line leaves unset.
        for (int f = DataID; f < FieldCount; ++f)
            insert_.bindNull(f + 1);
        numbered_ = false;
        insert_.bind(DataID + 1, store::NewKeyText());
        std::array<QString, 4> payees, memos;
        std::optional<text::Money> amount;
        bool words = false;
        for (const Source& s : sources_) {
            // loadImportFile pads each line to the column count, so s.column is in range.
            const QString& text = line.fields[s.column];
            switch (s.field) {
            case Print: bindPrint(staging, line, s, text); break;
            case CheckNo: bindCheckNo(staging, line, s, text); break;
            case CheckDate: bindDate(staging, line, s, text); break;
            case Amount: amount = bindAmount(staging, line, s, text); break;
            case AmountInWords:
                // Blank words are still bound, but they leave words false, so bindWords below
                // replaces them when an amount was read.
                words = !text.trimmed().isEmpty();
                insert_.bind(s.field + 1, text);
                break;
            default:
                insert_.bind(s.field + 1, text);
                if (s.field >= Payee1 && s.field <= Payee4)
                    payees[s.field - Payee1] = text;
                else if (s.field >= Memo1 && s.field <= Memo4)
                    memos[s.field - Memo1] = text;
                break;
            }
        }
        if (fillPayeeCalc_)
            bindCalculated(payees, PayeeCalc1);
        if (fillMemoCalc_)
            bindCalculated(memos, MemoCalc1);
        if (amount && !words)
            bindWords(line, *amount);
        // numbered_ stays false when there is no CheckNo column or its text is blank.
        if (!numbered_)
            bindNextCheckNo(line);
        insert_.exec();
        // reset readies the statement for the next line; the bindings are redone at the top of
        // write.
        insert_.reset();
    }

private:
    struct Source {
        int column;
        int field;
    };

    // Gives INSERT INTO data (DataID,Print,...,DataAccountNumber) VALUES (?1,?2,...,?25), one
    // parameter per field.
    static QString insertStatement()
    {
        QStringList names, marks;
        for (int f = DataID; f < FieldCount; ++f) {
            names << QLatin1String(kFieldNames[f]);
            marks << QStringLiteral("?%1").arg(f + 1);
        }
        return QStringLiteral("INSERT INTO data (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
    }

    [[noreturn]] void fail(const ImportStaging& staging, const ImportStaging::Line& line, const Source& s,
                           const QString& text, const QString& expected) const
    {
        // fileLine is the physical line in the file, so it counts line breaks inside quoted
        // fields.
        throw ImportError(QStringLiteral("Line %1 of the file, column \"%2\": \"%3\" is not %4. Nothing was imported.")
                              .arg(line.fileLine)
                              .arg(staging.columns[s.column], text, expected));
    }

    // A blank text leaves Print null. Prefix match: "t" and "TRUE" give true, "fa" gives false,
    // "yes" fails.
    void bindPrint(const ImportStaging& staging, const ImportStaging::Line& line, const Source& s, const QString& text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        // Any beginning of False or True, in any letter case: f, t, TRUE, fal.
        if (QStringLiteral("false").startsWith(t, Qt::CaseInsensitive))
            insert_.bind(Print + 1, false);
        else if (QStringLiteral("true").startsWith(t, Qt::CaseInsensitive))
            insert_.bind(Print + 1, true);
        else
            fail(staging, line, s, text, QStringLiteral("True or False"));
    }

    // Only ASCII digits after an optional sign pass the check. "12" binds 12; "0" and "-3" fail
    // the test against 1; "12.0" fails the digit test.
    void bindCheckNo(const ImportStaging& staging, const ImportStaging::Line& line, const Source& s, const QString& text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        bool ok = false;
        const int number = t.toInt(&ok);
        bool digits = !t.isEmpty();
        for (qsizetype i = (t[0] == u'-' || t[0] == u'+') ? 1 : 0; i < t.size(); ++i)
            digits &= t[i] >= u'0' && t[i] <= u'9';
        if (!ok || !digits || number <= 0)
            fail(staging, line, s, text, QStringLiteral("a whole number from 1 up"));
        insert_.bind(CheckNo + 1, number);
        numbered_ = true;
    }

    // Post-increment keeps the numbers distinct across unnumbered lines. Once the counter passes
    // int's maximum, no number is left to give.
    void bindNextCheckNo(const ImportStaging::Line& line)
    {
        if (nextCheckNo_ > std::numeric_limits<int>::max())
            throw ImportError(QStringLiteral("Line %1 of the file has no check number, and the numbers of the folder "
                                             "and the file leave none to give it. Nothing was imported.")
                                  .arg(line.fileLine));
        insert_.bind(CheckNo + 1, int(nextCheckNo_++));
    }

    void bindDate(const ImportStaging& staging, const ImportStaging::Line& line, const Source& s, const QString& text)
    {
        // A blank date gets today, as a new record on the check data page does.
        if (text.trimmed().isEmpty()) {
            insert_.bind(CheckDate + 1, QDate::currentDate());
            return;
        }
        // Plain values accept only yyyy-mm-dd; otherwise the locale's short format is read as well
        // as ISO.
        const std::optional<QDate> date = plain_ ? readIsoDate(text.trimmed()) : dates_.read(text);
        if (!date)
            fail(staging, line, s, text, QStringLiteral("a date in the form %1 or yyyy-mm-dd").arg(dates_.format()));
        insert_.bind(CheckDate + 1, *date);
    }

    std::optional<text::Money> bindAmount(const ImportStaging& staging, const ImportStaging::Line& line,
                                          const Source& s, const QString& text)
    {
        // A blank amount stays null and leads to no words.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        // The user's decimal and group separators; a currency sign and blanks do not count.
        const std::optional<text::Money> amount =
            plain_ ? text::Money::parse(text) : text::Money::parseLocale(text, locale_);
        if (!amount)
            fail(staging, line, s, text, QStringLiteral("an amount"));
        insert_.bind(Amount + 1, *amount);
        return amount;
    }

    // The amount in words as the check record dialog writes it.
    void bindWords(const ImportStaging::Line& line, text::Money amount)
    {
        try {
            insert_.bind(AmountInWords + 1, ImportMap::amountInWords(amount));
        } catch (const text::Error& e) {
            throw ImportError(QStringLiteral("Line %1 of the file: the amount %2 cannot be written in words: %3 "
                                             "Nothing was imported.")
                                  .arg(line.fileLine)
                                  .arg(amount.toString(), e.message()));
        }
    }

    void bindCalculated(const std::array<QString, 4>& lines, int first)
    {
        // Payee and memo columns missing from the file stay empty strings in the array.
        const QStringList calc = CalculatedLines(QStringList(lines.begin(), lines.end()));
        for (int i = 0; i < 4; ++i)
            insert_.bind(first + i + 1, calc[i]);
    }

    QLocale locale_;
    DateReader dates_;
    bool plain_ = false;
    std::vector<Source> sources_;
    bool fillPayeeCalc_ = false;
    bool fillMemoCalc_ = false;
    bool numbered_ = false;
    qint64 nextCheckNo_ = 1;
    store::Statement insert_;
};


// The first byte of the file that is no UTF-8, or its first NUL character.
std::optional<text::Utf8Fault> checkedText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;  // the reader below says why
    return text::findUtf8Fault(file);
}

} // namespace

// The column order that exportCheckData writes. A file without a names line is read by position in
// this order.
QStringList exportColumns()
{
    return {QStringLiteral("CheckNo"), QStringLiteral("CheckDate"), QStringLiteral("Payee1"), QStringLiteral("Payee2"),
            QStringLiteral("Payee3"),  QStringLiteral("Payee4"),    QStringLiteral("Memo1"),  QStringLiteral("Memo2"),
            QStringLiteral("Memo3"),   QStringLiteral("Memo4"),     QStringLiteral("Amount"), QStringLiteral("AmountInWords")};
}

// Print through MICR: no DataID, DataRoutingNumber or DataAccountNumber.
QStringList importedColumns()
{
    QStringList names;
    for (int f = Print; f < DataRoutingNumber; ++f)
        names << QLatin1String(kFieldNames[f]);
    return names;
}

std::optional<ImportStaging> loadImportFile(const QString& fileName, const ImportOptions& options,
                                            const ImportProgress& progress)
{
    const QString native = QDir::toNativeSeparators(fileName);
    if (!QFileInfo(fileName).isFile())
        throw ImportError(QStringLiteral("The file %1 does not exist.").arg(native));
    // Bytes that are no text would be stored as replacement characters or hidden NULs.
    if (const std::optional<text::Utf8Fault> fault = checkedText(fileName))
        throw ImportError(QStringLiteral("%1 is not a UTF-8 text file: %2. Nothing was imported.").arg(native, fault->describe()));
    TCsv csv(options.delimiter, true, u'"');
    try {
        csv.LoadUtf8File(fileName);
    } catch (const ECsvError& e) {
        throw ImportError(QStringLiteral("%1 is not a valid CSV file: %2").arg(native, e.message()));
    }
    const int lineCount = csv.LineCount();
    // A file that has only a names line passes this test and stages zero lines.
    if (lineCount == 0)
        throw ImportError(QStringLiteral("The file %1 is empty.").arg(native));

    ImportStaging staging;
    int first = 0;
    int fileLine = 1;
    if (options.firstLineIsNames) {
        for (int f = 0, n = csv.GetFieldCount(0); f < n; ++f) {
            staging.columns << csv.GetField(0, f);
            fileLine += lineBreaks(staging.columns.last());
        }
        ++fileLine;
        checkNames(staging.columns);
        first = 1;
    } else {
        staging.columns = exportColumns();
    }
    const qsizetype columnCount = staging.columns.size();
    staging.lines.reserve(size_t(lineCount - first));
    for (int i = first; i < lineCount; ++i) {
        // Progress is reported every 1024 lines; a false answer cancels and returns nothing.
        if (progress && (i & 1023) == 0 && !progress(i, lineCount))
            return std::nullopt;
        const int fieldCount = csv.GetFieldCount(i);
        // Fewer fields than columns are allowed and padded below; more fields are an error.
        if (fieldCount > columnCount)
            throw ImportError(QStringLiteral("Line %1 of the file has %2 fields, but there are only %3 columns: %4.")
                                  .arg(fileLine)
                                  .arg(fieldCount)
                                  .arg(columnCount)
                                  .arg(staging.columns.join(QLatin1String(", "))));
        ImportStaging::Line line;
        line.fileLine = fileLine;
        line.fields.reserve(columnCount);
        bool empty = true;
        for (int f = 0; f < fieldCount; ++f) {
            line.fields << csv.GetField(i, f);
            // Only fields that are exactly empty count as empty, so a field of spaces keeps the
            // line.
            empty &= line.fields.last().isEmpty();
            fileLine += lineBreaks(line.fields.last());
        }
        ++fileLine;
        // A line with no text at all (a blank line, or only separators) carries no record.
        if (empty)
            continue;
        while (line.fields.size() < columnCount)
            line.fields << QString();
        staging.lines.push_back(std::move(line));
    }
    if (progress && !progress(lineCount, lineCount))
        return std::nullopt;
    return staging;
}

std::optional<int> importCheckData(store::Database& db, const ImportStaging& staging, const QLocale& locale,
                                   const ImportProgress& progress)
{
    const qint64 total = qint64(staging.lines.size());
    // The transaction opens before the writer, so its NextCheckNo read and the prepare happen
    // inside it. A cancel returns before the commit.
    store::Transaction transaction(db);
    RecordWriter writer(db, staging, locale);
    int imported = 0;
    for (qint64 i = 0; i < total; ++i) {
        if (progress && (i & 255) == 0 && !progress(i, total))
            return std::nullopt;
        const ImportStaging::Line& line = staging.lines[size_t(i)];
        // Unselected lines are skipped but still counted for progress, and their check numbers
        // were already taken into account by the writer.
        if (!line.selected)
            continue;
        writer.write(staging, line);
        ++imported;
    }
    if (progress && !progress(total, total))
        return std::nullopt;
    transaction.commit();
    return imported;
}

std::optional<QDate> readImportDate(const QString& text, const QLocale& locale)
{
    // Builds a new DateReader on each call and reads the way the import does when values are not
    // plain.
    return DateReader(locale).read(text);
}

} // namespace checkdata
