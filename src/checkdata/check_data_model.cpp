#include "checkdata/check_data_model.h"

#include "store/database.h"
#include "store/table_rows.h"
#include "text/money.h"

namespace checkdata {

CheckDataModel::CheckDataModel(store::Database& db, const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), db_(db), locale_(locale)
{
    reload();
}

void CheckDataModel::reload()
{
    beginResetModel();
    rows_.clear();
    store::Statement q = db_.prepare(QStringLiteral(
        "SELECT DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords FROM data "
        "ORDER BY CheckNo, rowid"));
    while (q.next()) {
        Row r;
        r.id = q.columnText(0);
        r.print = q.columnBool(1);
        r.hasCheckNo = !q.isNull(2);
        r.checkNo = q.columnInt(2);
        if (!q.isNull(3))
            r.date = q.columnDate(3);
        r.payee = q.columnText(4);
        r.memo = q.columnText(5);
        r.hasAmount = !q.isNull(6);
        r.amount = q.columnInt64(6);
        r.words = q.columnText(7);
        rows_.push_back(std::move(r));
    }
    endResetModel();
}

int CheckDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CheckDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CheckDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& r = rows_[size_t(index.row())];
    if (index.column() == Print) {
        if (role == Qt::CheckStateRole)
            return r.print ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::TextAlignmentRole && (index.column() == CheckNo || index.column() == Amount))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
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
    Row& r = rows_[size_t(index.row())];
    const bool print = value.toInt() == Qt::Checked;
    // Saved at once: a tick the user sees is a tick the next page prints.
    store::TableRows::update(db_, QStringLiteral("data"), QStringLiteral("DataID"), r.id,
                             {{QStringLiteral("Print"), print}});
    r.print = print;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QString CheckDataModel::dataId(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : QString();
}

int CheckDataModel::rowOf(const QString& dataId) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == dataId)
            return int(i);
    return -1;
}

QList<int> CheckDataModel::columnShares()
{
    return {5, 10, 10, 25, 25, 10, 15};
}

} // namespace checkdata
