// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/check_table_rows.h"

#include "report/check_columns.h"
#include "text/money.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"

namespace printing {

namespace {

// Lists the names in the order report::checkColumns() gives them. The constructor builds its
// SELECT list in the same order, so column index i in value() is always the column that
// columnName(i) names.
QStringList columnNames()
{
    QStringList names;
    for (const report::CheckColumn& c : report::checkColumns())
        names << c.name;
    return names;
}

// Turns result column i of the current row into the QVariant the report expects for its type. A
// SQL null, an empty text and an invalid date all give a null QVariant, so an empty field reads as
// null whatever its type.
QVariant valueAt(const store::Statement& q, int i, report::ColumnType type)
{
    if (q.isNull(i))
        return {};
    switch (type) {
    case report::ColumnType::KeyText:
    case report::ColumnType::Text: {
        const QString text = q.columnText(i);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case report::ColumnType::Integer: return q.columnInt(i);
    case report::ColumnType::Boolean: return q.columnBool(i);
    case report::ColumnType::Date: {
        const QDate date = q.columnDate(i);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case report::ColumnType::Money: return QVariant::fromValue(q.columnMoney(i));
    }
    // Reached only by a type value outside the cases above; such a field reads as null.
    return {};
}

} // namespace

CheckTableRows::CheckTableRows(store::Database& db)
    : db_(db)
    , names_(columnNames())
{
    QStringList quoted;
    for (const report::CheckColumn& c : report::checkColumns())
        quoted << store::Schema::quote(c.name);
    // The block query starts at a stored rowid (?1) and reads up to kBlockRows rows in rowid order
    // (?2). blockOf binds both values each time it fills a block.
    select_ = QStringLiteral("SELECT %1 FROM \"check\" WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2").arg(quoted.join(u','));
    // A single pass over every rowid counts the rows and keeps the rowid of row 0, kBlockRows,
    // 2*kBlockRows and so on. Rowids can have gaps, so a block's start cannot be worked out from
    // the row index. For example, 300 rows give three block starts and count_ 300.
    store::Statement q = db.prepare(QStringLiteral("SELECT rowid FROM \"check\" ORDER BY rowid"));
    while (q.next()) {
        if (count_ % kBlockRows == 0)
            blockStarts_.push_back(q.columnInt64(0));
        ++count_;
    }
    // A few blocks at hand, so that a sorted run does not read the same rows again and again.
    cache_.resize(8);
}

// Looks for the block that holds row in the cache, where each block's `used` records when it was
// last read. On a miss it refills the block with the lowest `used`; never-filled blocks have 0 and
// go first. Example: row 300 gives first 256 and start index 2, so the query binds blockStarts_[2]
// and 128.
const CheckTableRows::Block& CheckTableRows::blockOf(int row) const
{
    const int first = row - row % kBlockRows;
    Block* oldest = &cache_.front();
    for (Block& block : cache_) {
        if (block.first == first) {
            block.used = ++clock_;
            return block;
        }
        if (block.used < oldest->used)
            oldest = &block;
    }
    const auto& columns = report::checkColumns();
    store::Statement q = db_.prepare(select_);
    q.bind(1, blockStarts_.at(size_t(first / kBlockRows)));
    q.bind(2, kBlockRows);
    // The slot is marked empty before it is read. If the query throws partway, the half-filled
    // block can then never match a later lookup, because first is never negative.
    oldest->first = -1;
    oldest->rows.clear();
    while (q.next()) {
        std::vector<QVariant> values;
        values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(valueAt(q, int(i), columns[i].type));
        oldest->rows.push_back(std::move(values));
    }
    oldest->first = first;
    oldest->used = ++clock_;
    return *oldest;
}

QVariant CheckTableRows::value(int row, int column) const
{
    // Out-of-range cells give null rather than throwing, so a caller may probe past the end.
    if (row < 0 || row >= count_ || column < 0 || column >= columnCount())
        return {};
    const Block& block = blockOf(row);
    const size_t at = size_t(row - block.first);
    // Guards against a block that came back shorter than kBlockRows rows, which happens when the
    // last block is partial or rows have gone from the table since the count.
    return at < block.rows.size() ? block.rows[at][size_t(column)] : QVariant();
}

} // namespace printing
