#include "checkdata/search.h"

#include "store/database.h"
#include "store/statement.h"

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

    explicit Pattern(QStringView folded)
    {
        for (QStringView part : folded.split(u'%', Qt::SkipEmptyParts))
            pieces.push_back({part.toString(), part.contains(u'_')});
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

// Only non-empty texts are ever asked: an empty field gives no text.
bool matches(QStringView text, const Pattern& pattern)
{
    qsizetype from = 0;
    for (const Pattern::Piece& piece : pattern.pieces) {
        from = findPiece(text, from, piece);
        if (from < 0)
            return false;
    }
    return true;
}

} // namespace

QStringList searchTexts(const SearchRecord& record)
{
    QStringList texts;
    if (!record.payee1.isEmpty())
        texts << record.payee1;
    if (!record.memo1.isEmpty())
        texts << record.memo1;
    if (record.checkNo)
        texts << QString::number(*record.checkNo);
    if (record.amount)
        texts << record.amount->toString(0);
    if (record.checkDate.isValid()) {
        const QString d = QString::number(record.checkDate.day());
        const QString m = QString::number(record.checkDate.month());
        const QString y = QString::number(record.checkDate.year());
        texts << m + u'/' + d + u'/' + y << d + u'/' + m + u'/' + y << y + u'/' + m + u'/' + d
              << y + u'-' + m + u'-' + d;
    }
    return texts;
}

bool containsPattern(QStringView foldedText, QStringView foldedTyped)
{
    return !foldedText.isEmpty() && matches(foldedText, Pattern(foldedTyped));
}

CheckDataSearch::CheckDataSearch(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral(
        "SELECT DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords FROM data "
        "ORDER BY CheckNo, DataID"));
    firstText_.push_back(0);
    while (q.next()) {
        SearchRecord r;
        r.dataId = q.columnText(0);
        r.print = q.columnBool(1);
        if (!q.isNull(2))
            r.checkNo = q.columnInt(2);
        if (!q.isNull(3))
            r.checkDate = q.columnDate(3);
        r.payee1 = q.columnText(4);
        r.memo1 = q.columnText(5);
        if (!q.isNull(6))
            r.amount = q.columnMoney(6);
        r.amountInWords = q.columnText(7);
        for (const QString& text : searchTexts(r))
            texts_.push_back(text.toCaseFolded());
        firstText_.push_back(int(texts_.size()));
        records_.push_back(std::move(r));
    }
}

std::vector<int> CheckDataSearch::matching(const QString& typed) const
{
    const Pattern pattern(typed.toCaseFolded());
    std::vector<int> found;
    for (int r = 0; r < int(records_.size()); ++r) {
        for (int t = firstText_[r]; t < firstText_[r + 1]; ++t) {
            if (matches(texts_[t], pattern)) {
                found.push_back(r);
                break;
            }
        }
    }
    return found;
}

QStringList matchingRecords(store::Database& db, const QString& typed)
{
    const CheckDataSearch search(db);
    QStringList ids;
    for (int r : search.matching(typed))
        ids << search.records()[r].dataId;
    return ids;
}

} // namespace checkdata
