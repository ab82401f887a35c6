// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/pick_list_model.h"

namespace checkdata {

// Holds references to the database and the kind, not copies, so both must outlive the model; the
// rows stay empty until reload() is called.
PickListModel::PickListModel(store::Database& db, const PickListKind& kind, QObject* parent)
    : QAbstractTableModel(parent), db_(db), kind_(kind)
{
}

void PickListModel::reload()
{
    // The entries are read before beginResetModel, so a StoreError thrown by the read leaves the
    // model and its views on the old rows; the reset brackets only the swap.
    std::vector<PickEntry> entries = PickList::entries(db_, kind_);
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

const PickEntry* PickListModel::entry(int row) const
{
    // Any row outside 0 to size − 1, including the -1 that rowOfId gives for a missing key,
    // returns null instead of indexing past the vector.
    return row >= 0 && row < int(entries_.size()) ? &entries_[row] : nullptr;
}

int PickListModel::rowOfId(const QString& id) const
{
    for (int row = 0; row < int(entries_.size()); ++row) {
        if (entries_[row].id == id)
            return row;
    }
    return -1;
}

int PickListModel::rowOfLines(const PickLines& lines) const
{
    return PickList::indexOf(entries_, lines);
}

int PickListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets 0 rows, so the table stays flat with no child rows.
    return parent.isValid() ? 0 : int(entries_.size());
}

int PickListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(entries_.size()) || index.column() >= 4)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return entries_[index.row()].lines[index.column()];
    return {};
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the four horizontal sections take their titles from the kind, and QStringList::value
    // gives an empty title where the kind has fewer; vertical headers and other roles fall back to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return kind_.columnTitles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace checkdata
