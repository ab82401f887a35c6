// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/search_model.h"

#include "checkdata/search.h"

#include <QLocale>

namespace checkdata {

// The model starts with the rows that an empty search text gives.
SearchResultModel::SearchResultModel(const CheckDataSearch& search, QObject* parent)
    : QAbstractTableModel(parent), search_(search), rows_(search.matching(QString()))
{
}

void SearchResultModel::setTyped(const QString& typed)
{
    // Resetting, rather than signalling changed rows, lets the view drop its current index and
    // selection. The row count can change arbitrarily between keystrokes.
    beginResetModel();
    rows_ = search_.matching(typed);
    endResetModel();
}

QString SearchResultModel::dataId(int row) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    // rows_ holds positions in records(), so row 2 of the list may be record 57 of the snapshot.
    return search_.records()[rows_[row]].dataId;
}

int SearchResultModel::rowOfDataId(const QString& dataId) const
{
    for (int row = 0; row < int(rows_.size()); ++row) {
        if (search_.records()[rows_[row]].dataId == dataId)
            return row;
    }
    return -1;
}

int SearchResultModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const SearchRecord& r = search_.records()[rows_[index.row()]];
    // The Print column offers only a check state and no display text. The switch below returns
    // nothing for it.
    if (role == Qt::CheckStateRole && index.column() == Print)
        return r.print ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == CheckNo || index.column() == Amount;
        // Check numbers and amounts are right-aligned like figures; every other column is
        // left-aligned.
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The tooltip gives the same text as the cell, so text cut off in a narrow column can still be
    // read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // The default locale formats the date and the amount. A record without a date or an amount
    // shows an empty cell.
    const QLocale locale;
    switch (index.column()) {
    case CheckNo: return r.checkNo ? QVariant(QString::number(*r.checkNo)) : QVariant();
    case CheckDate: return r.checkDate.isValid() ? locale.toString(r.checkDate, QLocale::ShortFormat) : QString();
    case Payee1: return r.payee1;
    case Memo1: return r.memo1;
    case Amount:
        return r.amount ? r.amount->toCurrencyString(locale) : QString();
    case AmountInWords: return r.amountInWords;
    default: return {};
    }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[] = {"Print", "Check No", "Date", "Payee", "Memo", "Amount", "Amount In Words"};
    // Sections outside the seven columns get an empty title instead of reading past the array.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}

} // namespace checkdata
