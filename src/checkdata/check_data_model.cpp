// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_data_model.h"

#include "report/check_rules.h"
#include "store/database.h"
#include "store/table_rows.h"
#include "text/money.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace checkdata {

CheckDataModel::CheckDataModel(store::Database& db, const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), db_(db), locale_(locale)
{
    // The constructor loads the row order at once, so rowCount is right before any view attaches.
    reload();
}

void CheckDataModel::reload()
{
    // The reset tells views every index is stale; clearing blocks_ inside it drops cached values,
    // so the next data() call reads them fresh.
    beginResetModel();
    rowIds_.clear();
    blocks_.clear();
    // Ties on CheckNo fall back to rowid, giving a stable order; SQLite sorts NULL check numbers
    // first.
    store::Statement q = db_.prepare(QStringLiteral("SELECT rowid FROM data ORDER BY CheckNo, rowid"));
    while (q.next())
        rowIds_.push_back(q.columnInt64(0));
    endResetModel();
}

const CheckDataModel::Row& CheckDataModel::row(int index) const
{
    // Rows are cached per block of kBlock: index 600 is block 2, which starts at row 512 and, with
    // 700 rows in all, holds 700 - 512 = 188 rows.
    const int block = index / kBlock;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        const int first = block * kBlock;
        const int count = std::min<int>(kBlock, int(rowIds_.size()) - first);
        // One statement per block, with one placeholder per row id, fills the whole block in a
        // single query.
        QString sql = QStringLiteral(
            "SELECT rowid, DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords, Payee2, Payee3, "
            "Payee4 FROM data "
            "WHERE rowid IN (");
        for (int i = 0; i < count; ++i)
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        sql += u')';
        store::Statement q = db_.prepare(sql);
        for (int i = 0; i < count; ++i)
            q.bind(i + 1, rowIds_[size_t(first + i)]);
        // The IN query returns rows in no set order, so results are keyed by rowid and then placed
        // in rowIds_ order; an id no longer in the table yields a default Row with an empty id.
        QHash<qint64, Row> byId;
        report::CheckRuleOptions rules;
        // The user's words setting is read once per block and used for every record in it.
        rules.words = report::CheckRules::userWords();
        while (q.next()) {
            Row r;
            r.id = q.columnText(1);
            r.print = q.columnBool(2);
            r.hasCheckNo = !q.isNull(3);
            r.checkNo = q.columnInt(3);
            if (!q.isNull(4))
                r.date = q.columnDate(4);
            r.payee = q.columnText(5);
            r.memo = q.columnText(6);
            r.hasAmount = !q.isNull(7);
            r.amount = q.columnInt64(7);
            r.words = q.columnText(8);
            report::CheckRules::CheckData check;
            if (r.hasCheckNo)
                check.number = r.checkNo;
            if (r.date.isValid())
                check.date = r.date;
            // All four payee lines go to the rule check, though only the first is kept for
            // display.
            check.payees = QStringList{r.payee, q.columnText(9), q.columnText(10), q.columnText(11)};
            if (r.hasAmount)
                check.amount = text::Money::fromUnits(r.amount);
            check.words = r.words;
            QStringList reasons;
            // Each problem becomes one "field: reason" line, and the joined text is both the
            // red-marking test and the tool tip.
            for (const report::CheckProblem& p : report::CheckRules::dataProblems(check, rules))
                reasons << QStringLiteral("%1: %2").arg(report::checkFieldName(p.field), p.reason);
            r.problems = reasons.join(QLatin1Char('\n'));
            byId.insert(q.columnInt64(0), std::move(r));
        }
        std::vector<Row> rows(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            rows[size_t(i)] = byId.value(rowIds_[size_t(first + i)]);
        it = blocks_.insert(block, std::move(rows));
    }
    // Index within the block: 600 % 256 = 88.
    return (*it)[size_t(index % kBlock)];
}

int CheckDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rowIds_.size());
}

int CheckDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rowIds_.size()))
        return {};
    const Row& r = row(index.row());
    if (index.column() == Print) {
        if (role == Qt::CheckStateRole)
            return r.print ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // A record with problems turns every column but Print red, and its tool tip is the problem
    // list.
    if (!r.problems.isEmpty()) {
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(0xb0, 0x00, 0x00));
        if (role == Qt::ToolTipRole)
            return r.problems;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == CheckNo || index.column() == Amount))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Without problems, ToolTipRole falls through here and returns the cell's own text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case CheckNo: return r.hasCheckNo ? QVariant(r.checkNo) : QVariant();
    case CheckDate: return r.date.isValid() ? locale_.toString(r.date, QLocale::ShortFormat) : QString();
    case Payee: return r.payee;
    case Memo: return r.memo;
    case Amount: return r.hasAmount ? text::Money::fromUnits(r.amount).toCurrencyString(locale_) : QString();
    case AmountInWords: return r.words;
    default: return {};
    }
}

QVariant CheckDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList titles = {QStringLiteral("Print"), QStringLiteral("Check No"), QStringLiteral("Date"),
                                       QStringLiteral("Payee"), QStringLiteral("Memo"),     QStringLiteral("Amount"),
                                       QStringLiteral("Amount In Words")};
    // value() returns an empty text for a section outside the seven titles.
    return titles.value(section);
}

Qt::ItemFlags CheckDataModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Print)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool CheckDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Print || role != Qt::CheckStateRole)
        return false;
    // The const_cast edits the cached Row so the view shows the new tick without a reload; the
    // table is updated first, so if update throws the cache keeps the old value.
    Row& r = const_cast<Row&>(row(index.row()));
    const bool print = value.toInt() == Qt::Checked;
    // Saved at once: a tick the user sees is a tick the next page prints.
    store::TableRows::update(db_, QStringLiteral("data"), QStringLiteral("DataID"), r.id,
                             {{QStringLiteral("Print"), print}});
    r.print = print;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QString CheckDataModel::dataId(int index) const
{
    return index >= 0 && index < int(rowIds_.size()) ? row(index).id : QString();
}

// Looks up the rowid in the table, then searches rowIds_ linearly; -1 when the key is not in the
// table or was added after the last reload.
int CheckDataModel::rowOf(const QString& dataId) const
{
    store::Statement q = db_.prepare(QStringLiteral("SELECT rowid FROM data WHERE DataID = ?"));
    q.bind(1, dataId);
    if (!q.next())
        return -1;
    const auto it = std::find(rowIds_.begin(), rowIds_.end(), q.columnInt64(0));
    return it == rowIds_.end() ? -1 : int(it - rowIds_.begin());
}

QList<int> CheckDataModel::columnShares()
{
    // Shares are in Column order and add up to 100.
    return {5, 10, 10, 25, 25, 10, 15};
}

} // namespace checkdata
