// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/positive_pay.h"

#include "store/database.h"
#include "store/output_target.h"
#include "store/statement.h"
#include "store/table_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <iterator>

namespace checkregister {

namespace {

// The column of the settings table that holds the user's layouts as one JSON array; userFormats
// reads it and saveUserFormats writes it.
const QString kLayoutsColumn = QStringLiteral("ConfigPositivePayLayouts");

// Indexed by the PayFieldKind value, so the order must follow the enum's declaration, eleven names
// for eleven kinds. These strings are what saved layouts store, so a renamed entry makes layouts
// saved under the former name fail to load.
const char* const kKindNames[] = {"account", "routing", "check", "date", "amount", "payee",
                                  "void", "record", "text", "count", "total"};

QString kindName(PayFieldKind kind)
{
    return QString::fromLatin1(kKindNames[int(kind)]);
}

// Exact, case-sensitive match. The public fieldKindFromName trims and lowercases first, while
// fieldsFromJson passes the stored text as it is.
std::optional<PayFieldKind> kindFrom(const QString& name)
{
    for (int i = 0; i < int(std::size(kKindNames)); ++i)
        if (name == QLatin1String(kKindNames[i]))
            return PayFieldKind(i);
    return std::nullopt;
}

// Builds a field from the common settings; the date pattern, amount form and texts keep the
// defaults of PayField.
PayField field(PayFieldKind kind, const QString& title, int width = 0, QChar pad = u' ', Align align = Align::Left)
{
    PayField f;
    f.kind = kind;
    f.title = title;
    f.width = width;
    f.pad = pad;
    f.align = align;
    return f;
}

// A field that writes its text. With an empty text and a width it becomes a run of pad blanks,
// which the fixed-width layout uses to fill each line out to 80.
PayField fixedText(const QString& text, int width = 0, PayFieldKind kind = PayFieldKind::FixedText)
{
    PayField f = field(kind, {}, width);
    f.text = text;
    return f;
}

// Right-aligned and filled with '0', so check number 1234 in width 10 becomes 0000001234.
PayField zeros(PayFieldKind kind, int width)
{
    return field(kind, {}, width, u'0', Align::Right);
}

PayField impliedCents(PayFieldKind kind, int width)
{
    PayField f = zeros(kind, width);
    f.amountForm = AmountForm::ImpliedCents;
    return f;
}

// Keeps only the ASCII digits 0 to 9, so "12-345 6" gives "123456"; digits of other scripts, which
// QChar::isDigit also accepts, are dropped.
QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}

// Names the line for error messages; a null entry means the value belongs to the header or
// trailer.
QString checkName(const Entry* e)
{
    if (!e)
        return QStringLiteral("the file's header or trailer");
    return e->checkNo ? QStringLiteral("check %1").arg(*e->checkNo) : QStringLiteral("a check without number");
}

// Refuses a negative amount and any fraction of a cent rather than rounding. units() counts
// hundredths of a cent, as the implied-cents branch shows: 1234.50 has 12345000 units, whole
// cents, and is written 123450 in implied cents or 1234.50 with a point.
QString amountText(const PayField& f, text::Money amount, const Entry* e)
{
    if (amount.isNegative())
        throw RegisterError(QStringLiteral("The amount of %1 is below zero.").arg(checkName(e)));
    if (amount.units() % 100 != 0)
        throw RegisterError(QStringLiteral("The amount of %1, %2, has parts of a cent, which a positive pay file cannot hold.")
                                .arg(checkName(e), amount.toString(2)));
    if (f.amountForm == AmountForm::ImpliedCents)
        return QString::number(amount.units() / 100);
    return amount.toString(2);
}

// What the lines draw on besides the check itself: the number and sum of all checks, the file's
// date, and the first check, whose account stands in for the header's and trailer's account and
// routing numbers.
struct Totals {
    int count = 0;
    text::Money total;
    QDate fileDate;
    const Entry* first = nullptr;
};

// The field's value before it is fitted to its width.
QString rawValue(const PayField& f, const Entry* e, const Totals& totals)
{
    // Header and trailer have no entry of their own, so they take account and routing from the
    // first check; with no checks both come out empty.
    const Entry* account = e ? e : totals.first;
    switch (f.kind) {
    case PayFieldKind::Account: return account ? digitsOf(account->accountNumber) : QString();
    case PayFieldKind::RoutingNumber: return account ? digitsOf(account->routingNumber) : QString();
    case PayFieldKind::CheckNumber: return e && e->checkNo ? QString::number(*e->checkNo) : QString();
    case PayFieldKind::IssueDate: {
        // The header's and trailer's date is the file date; a check without a date of its own uses
        // the UTC day it was printed; an empty pattern falls back to yyyyMMdd.
        const QDate day = !e ? totals.fileDate : e->checkDate.isValid() ? e->checkDate : e->printed.toUTC().date();
        return day.toString(f.datePattern.isEmpty() ? QStringLiteral("yyyyMMdd") : f.datePattern);
    }
    // A check without an amount is written as zero; outside a detail line the amount is empty.
    case PayFieldKind::Amount: return e ? amountText(f, e->amount.value_or(text::Money()), e) : QString();
    // Blank payee lines are skipped and each remaining line has its runs of white space reduced to
    // one blank before they are joined.
    case PayFieldKind::Payee: {
        if (!e)
            return {};
        QStringList parts;
        for (const QString& line : e->payee)
            if (!line.trimmed().isEmpty())
                parts << line.simplified();
        return parts.join(u' ');
    }
    // Any status other than Printed gets the void mark; header and trailer lines, having no entry,
    // get the issued mark.
    case PayFieldKind::VoidIndicator:
        return e && e->status != Status::Printed ? f.voidText : f.text;
    case PayFieldKind::RecordType:
    case PayFieldKind::FixedText: return f.text;
    case PayFieldKind::Count: return QString::number(totals.count);
    // Passes no entry, so a problem with the total is reported against the header or trailer.
    case PayFieldKind::Total: return amountText(f, totals.total, nullptr);
    }
    return {};
}

// Turns a field's value into its text on the line: checks its letters for fixed-width layouts,
// then pads or cuts it to the field's width.
QString fitted(const PayFormat& format, const PayField& f, const Entry* e, const Totals& totals)
{
    QString value = rawValue(f, e, totals);
    if (format.fixedWidth) {
        // Only the payee is transliterated, and only when the layout allows it; every other kind,
        // and every payee under NonAscii::Refuse, must already be printable ASCII to pass the
        // check below.
        if (f.kind == PayFieldKind::Payee && format.nonAscii == NonAscii::Transliterate) {
            const std::optional<QString> ascii = asciiTransliteration(value);
            if (!ascii)
                throw RegisterError(QStringLiteral("The payee of %1, \"%2\", has letters that the layout \"%3\" cannot "
                                                   "write in ASCII.")
                                        .arg(checkName(e), value, format.name));
            value = *ascii;
        }
        // Printable ASCII is 0x20 to 0x7E, so control characters such as a tab are refused here as
        // well as letters beyond ASCII.
        for (const QChar c : std::as_const(value))
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                throw RegisterError(QStringLiteral("The %1 of %2, \"%3\", has letters that the layout \"%4\" cannot write in "
                                                   "ASCII.")
                                        .arg(kindName(f.kind), checkName(e), value, format.name));
    }
    // A width of 0 means no fitting at all; problem() allows it only in CSV layouts, where the
    // value is written as it is.
    if (f.width <= 0)
        return value;
    if (value.size() > f.width) {
        // A name may be shortened; a number or a mark cut would tell the bank something else.
        if (f.kind != PayFieldKind::Payee && f.kind != PayFieldKind::FixedText)
            throw RegisterError(QStringLiteral("The %1 of %2, \"%3\", is wider than its %4 places in the layout \"%5\".")
                                    .arg(kindName(f.kind), checkName(e), value)
                                    .arg(f.width)
                                    .arg(format.name));
        // The leftmost characters are kept: a 40-letter payee in the 33 places of the fixed layout
        // loses its last 7.
        return value.left(f.width);
    }
    // A CSV field with a width is padded to it as well; a null pad is taken as a blank.
    const QChar pad = f.pad.isNull() ? QChar(u' ') : f.pad;
    // The implied-cents amount 123450 in the fixed layout's 12 places, right-aligned with '0',
    // becomes 000000123450; a payee, left-aligned with blanks, is filled on the right.
    return f.align == Align::Right ? value.rightJustified(f.width, pad) : value.leftJustified(f.width, pad);
}

// Quotes a CSV value only when it contains the separator, a double quote, CR or LF. Inner quotes
// are doubled, so He said "hi" becomes "He said ""hi""".
QString csvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString line(const PayFormat& format, const QList<PayField>& fields, const Entry* e, const Totals& totals)
{
    QStringList parts;
    for (const PayField& f : fields) {
        const QString value = fitted(format, f, e, totals);
        parts << (format.fixedWidth ? value : csvField(value, format.separator));
    }
    // Fixed-width fields are joined with nothing between them, so a line's length is the sum of
    // its widths. Every line, the last included, ends with the layout's line end.
    return parts.join(format.fixedWidth ? QString() : QString(format.separator)) + format.lineEnd;
}

// Writes only what the kind uses: the date pattern for IssueDate, the amount form for Amount and
// Total, and title and texts when not empty; kind, width, pad and alignment are always written.
QJsonArray fieldsToJson(const QList<PayField>& fields)
{
    QJsonArray array;
    for (const PayField& f : fields) {
        QJsonObject o{{QStringLiteral("kind"), kindName(f.kind)}, {QStringLiteral("width"), f.width}};
        if (!f.title.isEmpty())
            o.insert(QStringLiteral("title"), f.title);
        o.insert(QStringLiteral("pad"), QString(f.pad));
        o.insert(QStringLiteral("align"), f.align == Align::Right ? QStringLiteral("right") : QStringLiteral("left"));
        if (f.kind == PayFieldKind::IssueDate)
            o.insert(QStringLiteral("date"), f.datePattern);
        if (f.kind == PayFieldKind::Amount || f.kind == PayFieldKind::Total)
            o.insert(QStringLiteral("amount"), f.amountForm == AmountForm::ImpliedCents ? QStringLiteral("cents")
                                                                                        : QStringLiteral("point"));
        if (!f.text.isEmpty())
            o.insert(QStringLiteral("text"), f.text);
        if (!f.voidText.isEmpty())
            o.insert(QStringLiteral("void"), f.voidText);
        array << o;
    }
    return array;
}

// Missing keys take the same defaults as PayField: a blank pad, left alignment, yyyyMMdd, the
// decimal point. A kind name that matches none throws, which makes the whole layout unreadable. A
// value that is not an array gives no fields.
QList<PayField> fieldsFromJson(const QJsonValue& value)
{
    QList<PayField> fields;
    for (const QJsonValue& v : value.toArray()) {
        const QJsonObject o = v.toObject();
        const std::optional<PayFieldKind> kind = kindFrom(o.value(QStringLiteral("kind")).toString());
        if (!kind)
            throw RegisterError(QStringLiteral("A positive pay layout has a field of an unknown kind, \"%1\".")
                                    .arg(o.value(QStringLiteral("kind")).toString()));
        PayField f;
        f.kind = *kind;
        f.title = o.value(QStringLiteral("title")).toString();
        f.width = o.value(QStringLiteral("width")).toInt();
        const QString pad = o.value(QStringLiteral("pad")).toString();
        // Only the first character of a stored pad is kept.
        f.pad = pad.isEmpty() ? QChar(u' ') : pad.front();
        f.align = o.value(QStringLiteral("align")).toString() == QLatin1String("right") ? Align::Right : Align::Left;
        f.datePattern = o.value(QStringLiteral("date")).toString(QStringLiteral("yyyyMMdd"));
        f.amountForm = o.value(QStringLiteral("amount")).toString() == QLatin1String("cents") ? AmountForm::ImpliedCents
                                                                                             : AmountForm::DecimalPoint;
        f.text = o.value(QStringLiteral("text")).toString();
        f.voidText = o.value(QStringLiteral("void")).toString();
        fields << f;
    }
    return fields;
}

} // namespace

QString fieldKindName(PayFieldKind kind)
{
    return kindName(kind);
}

// Trims and lowercases first, so " Amount " is found as "amount".
std::optional<PayFieldKind> fieldKindFromName(const QString& name)
{
    return kindFrom(name.trimmed().toLower());
}

// In enum order, the same order as the PayFieldKind values.
QStringList fieldKindNames()
{
    QStringList names;
    for (const char* name : kKindNames)
        names << QString::fromLatin1(name);
    return names;
}

// Keeps ASCII as it is and maps the listed letters that have no decomposition. Every other
// character is replaced by its NFKD decomposition without nonspacing marks: é becomes e plus a
// combining acute, leaving e. One character without an ASCII result makes the whole text fail.
std::optional<QString> asciiTransliteration(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Control characters below 0x20 pass through here; fitted refuses them afterwards.
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // Letters that do not decompose but have a usual ASCII spelling.
        switch (c.unicode()) {
        case 0x00DF: out += QStringLiteral("ss"); continue;                  // ß
        case 0x00C6: out += QStringLiteral("AE"); continue;                  // Æ
        case 0x00E6: out += QStringLiteral("ae"); continue;                  // æ
        case 0x00D8: out += u'O'; continue;                                  // Ø
        case 0x00F8: out += u'o'; continue;                                  // ø
        case 0x0152: out += QStringLiteral("OE"); continue;                  // Œ
        case 0x0153: out += QStringLiteral("oe"); continue;                  // œ
        case 0x0141: out += u'L'; continue;                                  // Ł
        case 0x0142: out += u'l'; continue;                                  // ł
        case 0x0110: out += u'D'; continue;                                  // Đ
        case 0x0111: out += u'd'; continue;                                  // đ
        case 0x00A0: out += u' '; continue;                                  // no-break space
        default: break;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
        QString base;
        for (const QChar d : decomposed)
            if (d.category() != QChar::Mark_NonSpacing)
                base += d;
        // Also fails when nothing remains after the marks are dropped, or when the decomposition
        // yields something outside printable ASCII, as with letters of other scripts.
        bool ascii = !base.isEmpty();
        for (const QChar b : std::as_const(base))
            ascii = ascii && b.unicode() >= 0x20 && b.unicode() < 0x7f;
        if (!ascii)
            return std::nullopt;
        out += base;
    }
    return out;
}

QString plainCsvName()
{
    return QStringLiteral("plain CSV");
}

QList<PayFormat> shippedFormats()
{
    PayFormat csv;
    csv.name = plainCsvName();
    csv.titleLine = true;
    PayField date = field(PayFieldKind::IssueDate, QStringLiteral("Issue Date"));
    date.datePattern = QStringLiteral("yyyy-MM-dd");
    PayField status = field(PayFieldKind::VoidIndicator, QStringLiteral("Status"));
    status.text = QStringLiteral("I");
    status.voidText = QStringLiteral("V");
    csv.detail = {field(PayFieldKind::Account, QStringLiteral("Account")),
                  field(PayFieldKind::CheckNumber, QStringLiteral("Check Number")), date,
                  field(PayFieldKind::Amount, QStringLiteral("Amount")),
                  field(PayFieldKind::Payee, QStringLiteral("Payee")), status};

    // Lines of exactly 80 characters: a header, one detail line per check, a trailer with the
    // count and the total in cents.
    PayFormat fixed;
    fixed.name = QStringLiteral("fixed width 80");
    fixed.fixedWidth = true;
    PayField fileDate = field(PayFieldKind::IssueDate, {}, 8);
    PayField mark = field(PayFieldKind::VoidIndicator, {}, 1);
    mark.text = QStringLiteral("I");
    mark.voidText = QStringLiteral("V");
    // Each line adds up to 80: header 1+9+15+8+47, detail 1+15+10+8+12+1+33, trailer
    // 1+15+10+15+39. The date field is shared by header and detail: in the header it gives the
    // file date, in a detail line the check's date.
    fixed.header = {fixedText(QStringLiteral("H"), 1, PayFieldKind::RecordType), zeros(PayFieldKind::RoutingNumber, 9),
                    zeros(PayFieldKind::Account, 15), fileDate, fixedText({}, 47)};
    fixed.detail = {fixedText(QStringLiteral("D"), 1, PayFieldKind::RecordType), zeros(PayFieldKind::Account, 15),
                    zeros(PayFieldKind::CheckNumber, 10), fileDate, impliedCents(PayFieldKind::Amount, 12), mark,
                    field(PayFieldKind::Payee, {}, 33)};
    fixed.trailer = {fixedText(QStringLiteral("T"), 1, PayFieldKind::RecordType), zeros(PayFieldKind::Account, 15),
                     zeros(PayFieldKind::Count, 10), impliedCents(PayFieldKind::Total, 15), fixedText({}, 39)};
    return {csv, fixed};
}

// Writes every setting, including the separator of a fixed-width layout and all three field lists,
// empty ones as empty arrays; fromJson reads the same keys back.
QJsonObject PayFormat::toJson() const
{
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("fixedWidth"), fixedWidth},
                  {QStringLiteral("separator"), QString(separator)},
                  {QStringLiteral("titleLine"), titleLine},
                  {QStringLiteral("lineEnd"), lineEnd},
                  {QStringLiteral("nonAscii"), nonAscii == NonAscii::Refuse ? QStringLiteral("refuse")
                                                                            : QStringLiteral("transliterate")},
                  {QStringLiteral("header"), fieldsToJson(header)},
                  {QStringLiteral("detail"), fieldsToJson(detail)},
                  {QStringLiteral("trailer"), fieldsToJson(trailer)}};
    return o;
}

// Missing keys fall back to a comma separator, CR LF and transliteration; any nonAscii value other
// than "refuse" means Transliterate. The name is trimmed. Throws when fieldsFromJson meets an
// unknown field kind.
PayFormat PayFormat::fromJson(const QJsonObject& json)
{
    PayFormat f;
    f.name = json.value(QStringLiteral("name")).toString().trimmed();
    f.fixedWidth = json.value(QStringLiteral("fixedWidth")).toBool();
    const QString separator = json.value(QStringLiteral("separator")).toString();
    f.separator = separator.isEmpty() ? QChar(u',') : separator.front();
    f.titleLine = json.value(QStringLiteral("titleLine")).toBool();
    f.lineEnd = json.value(QStringLiteral("lineEnd")).toString(QStringLiteral("\r\n"));
    f.nonAscii = json.value(QStringLiteral("nonAscii")).toString() == QLatin1String("refuse") ? NonAscii::Refuse
                                                                                            : NonAscii::Transliterate;
    f.header = fieldsFromJson(json.value(QStringLiteral("header")));
    f.detail = fieldsFromJson(json.value(QStringLiteral("detail")));
    f.trailer = fieldsFromJson(json.value(QStringLiteral("trailer")));
    return f;
}

// Returns the first problem found, checked in this order: name, detail fields, line end,
// separator, then the fields of header, detail and trailer.
QString PayFormat::problem() const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A positive pay layout needs a name.");
    if (detail.isEmpty())
        return QStringLiteral("The layout \"%1\" has no fields for its checks.").arg(name);
    if (lineEnd != QLatin1String("\r\n") && lineEnd != QLatin1String("\n"))
        return QStringLiteral("The layout \"%1\" ends its lines with CR LF or LF.").arg(name);
    if (!fixedWidth && (separator == u'"' || separator == u'\r' || separator == u'\n'))
        return QStringLiteral("The layout \"%1\" cannot separate its fields with that character.").arg(name);
    // Checks each field's width (0 to 1000, and not 0 in a fixed-width layout), keeps the
    // per-check kinds in detail lines and keeps Count and Total out of them.
    const auto section = [&](const QList<PayField>& fields, bool isDetail) -> QString {
        for (const PayField& f : fields) {
            if (f.width < 0 || f.width > 1000)
                return QStringLiteral("A field of the layout \"%1\" has a width of %2.").arg(name).arg(f.width);
            if (fixedWidth && f.width == 0)
                return QStringLiteral("Every field of the fixed-width layout \"%1\" needs a width.").arg(name);
            if (isDetail && (f.kind == PayFieldKind::Count || f.kind == PayFieldKind::Total))
                return QStringLiteral("The count and the total belong in the header or the trailer of \"%1\".").arg(name);
            if (!isDetail && (f.kind == PayFieldKind::CheckNumber || f.kind == PayFieldKind::Amount
                              || f.kind == PayFieldKind::Payee || f.kind == PayFieldKind::VoidIndicator))
                return QStringLiteral("The fields of one check belong in the detail lines of \"%1\".").arg(name);
        }
        return {};
    };
    // All three sections are checked before the loop, but the header's problem is reported before
    // the detail's and the trailer's.
    for (const QString& p : {section(header, false), section(detail, true), section(trailer, false)})
        if (!p.isEmpty())
            return p;
    return {};
}

// Reads only the first config row by rowid; no row or a null column gives no layouts, and so does
// a stored value that is not a JSON array.
QList<PayFormat> userFormats(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM config ORDER BY rowid LIMIT 1").arg(kLayoutsColumn));
    if (!q.next() || q.isNull(0))
        return {};
    QList<PayFormat> formats;
    for (const QJsonValue& v : QJsonDocument::fromJson(q.columnBlob(0)).array()) {
        try {
            formats << PayFormat::fromJson(v.toObject());
        } catch (const RegisterError&) {
            // A layout this release cannot read is left out rather than taking the others along.
        }
    }
    return formats;
}

// Checks every layout before writing anything, so one bad layout leaves the stored ones as they
// were. Names are compared trimmed and case-folded against the shipped names and the layouts
// before it, so "Plain csv", or "Bank" beside "bank ", is refused.
void saveUserFormats(store::Database& db, const QList<PayFormat>& formats)
{
    // Seeded with the shipped names because findFormat searches shipped layouts first, so a user
    // layout of the same name could never be found.
    QSet<QString> names;
    for (const PayFormat& f : shippedFormats())
        names.insert(f.name.toCaseFolded());
    QJsonArray array;
    for (const PayFormat& f : formats) {
        if (const QString p = f.problem(); !p.isEmpty())
            throw RegisterError(p);
        if (names.contains(f.name.trimmed().toCaseFolded()))
            throw RegisterError(QStringLiteral("There is a layout named \"%1\" already.").arg(f.name.trimmed()));
        names.insert(f.name.trimmed().toCaseFolded());
        array << f.toJson();
    }
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // The layouts go into the first settings row, the same row userFormats reads; the save fails
    // when the table has no row rather than creating one.
    store::Statement q = db.prepare(QStringLiteral("SELECT rowid FROM config ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw RegisterError(QStringLiteral("The data folder has no settings row to keep the layouts in."));
    // The column name is set into the SQL text; the JSON itself is bound as a parameter.
    store::Statement update = db.prepare(QStringLiteral("UPDATE config SET %1 = ?1 WHERE rowid = ?2").arg(kLayoutsColumn));
    update.bind(1, json);
    update.bind(2, q.columnInt64(0));
    update.exec();
}

// Shipped layouts come first, which fixes their place ahead of the user's in lists and in
// findFormat's search.
QList<PayFormat> allFormats(store::Database& db)
{
    return shippedFormats() + userFormats(db);
}

// Compares the trimmed name with each layout's name without regard to case and returns the first
// match; user layout names are already trimmed by fromJson.
std::optional<PayFormat> findFormat(store::Database& db, const QString& name)
{
    for (const PayFormat& f : allFormats(db))
        if (f.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

// Takes the entries list returns for the span and account. Numberless checks and printed checks
// without an amount are counted in leftOut; checks of any other status are kept even without an
// amount.
PayChecks positivePayChecks(store::Database& db, const QDate& from, const QDate& to, const QString& account)
{
    Filter filter;
    filter.from = from;
    filter.to = to;
    filter.account = account;
    PayChecks result;
    QStringList accounts;
    for (const Entry& e : list(db, filter)) {
        if (!e.checkNo || (e.status == Status::Printed && !e.amount)) {
            ++result.leftOut;
            continue;
        }
        // Accounts are gathered only from the checks that are kept, so a left-out check of another
        // account does not cause the refusal below.
        const QString key = e.account();
        if (!accounts.contains(key))
            accounts << key;
        result.checks << e;
    }
    // Checks from two or more accounts raise an error naming them all, and no list is returned;
    // one account or none passes.
    if (accounts.size() > 1)
        throw RegisterError(QStringLiteral("The checks of these days come from several accounts (%1): choose one.")
                                .arg(accounts.join(QStringLiteral("; "))));
    return result;
}

// Builds the whole file in memory: totals first, since the header may carry the count and total
// ahead of the detail lines; then the optional title line, header, one detail line per check and
// trailer, encoded as UTF-8.
PayFile positivePayFile(const PayFormat& format, const QList<Entry>& checks, const QDate& fileDate)
{
    // A layout that cannot write a file is refused before any line is built.
    if (const QString p = format.problem(); !p.isEmpty())
        throw RegisterError(p);
    Totals totals;
    totals.fileDate = fileDate;
    totals.count = int(checks.size());
    // Points into checks, which stays alive for the whole call.
    totals.first = checks.isEmpty() ? nullptr : &checks.first();
    // Every check is summed, voids included, and one without an amount adds zero: two checks of
    // 100.00 and a void of 25.00 give a count of 3 and a total of 225.00.
    for (const Entry& e : checks)
        totals.total = totals.total + e.amount.value_or(text::Money());
    QString text;
    // Written only for CSV, from the detail fields' titles quoted like any other CSV value, and
    // before any header line.
    if (!format.fixedWidth && format.titleLine) {
        QStringList titles;
        for (const PayField& f : format.detail)
            titles << csvField(f.title, format.separator);
        text += titles.join(format.separator) + format.lineEnd;
    }
    if (!format.header.isEmpty())
        text += line(format, format.header, nullptr, totals);
    for (const Entry& e : checks)
        text += line(format, format.detail, &e, totals);
    if (!format.trailer.isEmpty())
        text += line(format, format.trailer, nullptr, totals);
    // The caller gets the same count and total that the header and trailer used.
    return {text.toUtf8(), totals.count, totals.total};
}

// Builds the bytes with positivePayFile, then writes them through store::OutputTarget; written,
// when not null, receives the path writeFile returns.
PayFile writePositivePay(const PayFormat& format, const QList<Entry>& checks, const QDate& fileDate, const QString& path,
                         QString* written)
{
    // The path goes through require before the file is built.
    store::OutputTarget::require(path);
    PayFile file = positivePayFile(format, checks, fileDate);
    const QString target = store::OutputTarget::writeFile(path, file.bytes);
    if (written)
        *written = target;
    return file;
}

} // namespace checkregister
