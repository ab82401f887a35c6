// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/search.h"

#include "store/database.h"
#include "store/statement.h"

#include <algorithm>

namespace checkdata {

namespace {

// The typed text between its "%" signs. Because the box's text always stands
// between two "%", the pieces only have to occur in order, each as early as
// it can: an earlier end never spoils a later piece.
struct Pattern {
    struct Piece {
        QString text;
        bool anyChar = false; // holds a "_"
    };
    std::vector<Piece> pieces;
    // One piece of plain characters: found by one scan over many texts, as it
    // cannot reach over the NUL that ends each text.
    bool plain = false;

    explicit Pattern(QStringView folded)
    {
        for (QStringView part : folded.split(u'%', Qt::SkipEmptyParts))
            pieces.push_back({part.toString(), part.contains(u'_')});
        plain = pieces.size() == 1 && !pieces[0].anyChar && !pieces[0].text.contains(QChar(0));
    }
};

bool isSecondHalf(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
}

// Where a match of piece starting at `at` ends, or -1. "_" takes one
// character, which may be a surrogate pair.
qsizetype matchAt(QStringView text, qsizetype at, QStringView piece)
{
    qsizetype i = at;
    for (QChar p : piece) {
        if (i >= text.size())
            return -1;
        if (p == u'_') {
            i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        } else {
            if (text[i] != p)
                return -1;
            ++i;
        }
    }
    return i;
}

// End of the earliest match of piece in text at or after `from`, or -1.
qsizetype findPiece(QStringView text, qsizetype from, const Pattern::Piece& piece)
{
    if (!piece.anyChar) {
        const qsizetype at = text.indexOf(piece.text, from);
        return at < 0 ? -1 : at + piece.text.size();
    }
    for (qsizetype at = from; at < text.size(); ++at) {
        if (isSecondHalf(text, at))
            continue;
        const qsizetype end = matchAt(text, at, piece.text);
        if (end >= 0)
            return end;
    }
    return -1;
}

bool matchesText(QStringView text, const Pattern& pattern)
{
    qsizetype from = 0;
    for (const Pattern::Piece& piece : pattern.pieces) {
        from = findPiece(text, from, piece);
        if (from < 0)
            return false;
    }
    return true;
}

// texts: one record's texts, each followed by a NUL.
bool matchesRecord(QStringView texts, const Pattern& pattern)
{
    if (texts.isEmpty())
        return false;
    if (pattern.plain)
        return texts.indexOf(pattern.pieces[0].text) >= 0;
    qsizetype start = 0;
    while (start < texts.size()) {
        const qsizetype end = texts.indexOf(QChar(0), start);
        if (matchesText(texts.sliced(start, end - start), pattern))
            return true;
        start = end + 1;
    }
    return false;
}

void appendNumber(QString& out, qint64 value)
{
    char16_t digits[24];
    int n = 0;
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        out += u'-';
    while (n)
        out += QChar(digits[--n]);
}

// Letters in any case compare equal once folded; plain ASCII, by far the most
// common, is folded where it stands.
void foldFrom(QString& out, qsizetype from)
{
    QChar* c = out.data() + from;
    QChar* const end = out.data() + out.size();
    for (; c != end; ++c) {
        const char16_t u = c->unicode();
        if (u >= 0x80) {
            const QString folded = QStringView(out).sliced(from).toString().toCaseFolded();
            out.truncate(from);
            out += folded;
            return;
        }
        if (u >= u'A' && u <= u'Z')
            *c = QChar(char16_t(u + (u'a' - u'A')));
    }
}

// Appends the record's texts, each followed by a NUL.
void appendTexts(QString& out, const SearchRecord& r, bool fold)
{
    for (const QString* line : {&r.payee1, &r.memo1}) {
        if (!line->isEmpty()) {
            const qsizetype start = out.size();
            out += *line;
            if (fold)
                foldFrom(out, start);
            out += QChar(0);
        }
    }
    if (r.checkNo) {
        appendNumber(out, *r.checkNo);
        out += QChar(0);
    }
    if (r.amount) {
        out += r.amount->toShortString();
        out += QChar(0);
    }
    if (r.checkDate.isValid()) {
        const int y = r.checkDate.year(), m = r.checkDate.month(), d = r.checkDate.day();
        const int forms[4][3] = {{m, d, y}, {d, m, y}, {y, m, d}, {y, m, d}};
        for (int f = 0; f < 4; ++f) {
            const QChar sep = f == 3 ? u'-' : u'/';
            appendNumber(out, forms[f][0]);
            out += sep;
            appendNumber(out, forms[f][1]);
            out += sep;
            appendNumber(out, forms[f][2]);
            out += QChar(0);
        }
    }
}

// Both queries start with these columns; the dialog's adds what it shows.
const char kSearchColumns[] = "SELECT DataID, CheckNo, CheckDate, Payee1, Memo1, Amount";
const char kListOrder[] = " FROM data ORDER BY CheckNo, DataID";

// Dates are stored as yyyy-MM-dd; read without the general parser, which
// costs more than the whole match.
QDate isoDate(QStringView text)
{
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            v = v * 10 + (text[i].unicode() - u'0');
        }
        return v;
    };
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(text.toString(), Qt::ISODate);
}

// The searched fields of the current row, DataID left out.
void readSearchFields(const store::Statement& q, SearchRecord& r)
{
    r.checkNo = q.isNull(1) ? std::nullopt : std::optional<int>(q.columnInt(1));
    r.checkDate = q.isNull(2) ? QDate() : isoDate(q.columnText(2));
    r.payee1 = q.columnText(3);
    r.memo1 = q.columnText(4);
    r.amount = q.isNull(5) ? std::nullopt : std::optional<text::Money>(q.columnMoney(5));
}

} // namespace

QStringList searchTexts(const SearchRecord& record)
{
    QString texts;
    appendTexts(texts, record, false);
    if (texts.isEmpty())
        return {};
    texts.chop(1);
    return texts.split(QChar(0));
}

bool containsPattern(QStringView foldedText, QStringView foldedTyped)
{
    return !foldedText.isEmpty() && matchesText(foldedText, Pattern(foldedTyped));
}

CheckDataSearch::CheckDataSearch(store::Database& db)
{
    store::Statement q =
        db.prepare(QLatin1String(kSearchColumns) + QLatin1String(", Print, AmountInWords") + QLatin1String(kListOrder));
    recordStart_.push_back(0);
    while (q.next()) {
        SearchRecord r;
        r.dataId = q.columnText(0);
        readSearchFields(q, r);
        r.print = q.columnBool(6);
        r.amountInWords = q.columnText(7);
        appendTexts(texts_, r, true);
        recordStart_.push_back(texts_.size());
        records_.push_back(std::move(r));
    }
}

std::vector<int> CheckDataSearch::matching(const QString& typed) const
{
    const Pattern pattern(typed.toCaseFolded());
    std::vector<int> found;
    if (pattern.plain) {
        // One scan over every text; a hit names its record, and the scan goes
        // on at the next record.
        const QStringView all(texts_);
        qsizetype from = 0;
        while (from < all.size()) {
            const qsizetype at = all.indexOf(pattern.pieces[0].text, from);
            if (at < 0)
                break;
            const auto next = std::upper_bound(recordStart_.begin(), recordStart_.end(), at);
            found.push_back(int(next - recordStart_.begin()) - 1);
            from = *next;
        }
        return found;
    }
    for (int r = 0; r < int(records_.size()); ++r) {
        const QStringView texts = QStringView(texts_).sliced(recordStart_[r], recordStart_[r + 1] - recordStart_[r]);
        if (matchesRecord(texts, pattern))
            found.push_back(r);
    }
    return found;
}

QStringList matchingRecords(store::Database& db, const QString& typed)
{
    // Streams the records instead of keeping them: a caller without the
    // dialog searches once.
    const Pattern pattern(typed.toCaseFolded());
    store::Statement q = db.prepare(QLatin1String(kSearchColumns) + QLatin1String(kListOrder));
    QStringList ids;
    SearchRecord r;
    QString texts;
    while (q.next()) {
        readSearchFields(q, r);
        texts.resize(0);
        appendTexts(texts, r, true);
        if (matchesRecord(texts, pattern))
            ids << q.columnText(0);
    }
    return ids;
}

} // namespace checkdata
