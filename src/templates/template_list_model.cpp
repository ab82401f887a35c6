// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_list_model.h"

namespace templates {

TemplateListModel::TemplateListModel(store::Database& db, bool builtIn, QObject* parent)
    : QAbstractTableModel(parent), db_(db), builtIn_(builtIn)
{
}

void TemplateListModel::reload()
{
    // The list is read before the reset begins, so when list() throws, the old rows stay and no
    // reset is left open.
    QList<TemplateEntry> entries = TemplateCommands::list(db_, builtIn_);
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int TemplateListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and children of a row have none.
    return parent.isValid() ? 0 : int(entries_.size());
}

int TemplateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TemplateListModel::data(const QModelIndex& index, int role) const
{
    // A row beyond the entries yields an empty QVariant instead of reading outside the list.
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    // The tooltip repeats the name, so a name too long for the column can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return entries_.at(index.row()).name;
    // Qt::UserRole gives the key, so code that holds only a model index can find the template.
    if (role == Qt::UserRole)
        return entries_.at(index.row()).id;
    return {};
}

QVariant TemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    if (role == Qt::DisplayRole)
        return QStringLiteral("Templates");
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

TemplateEntry TemplateListModel::entry(int row) const
{
    // Any row out of range, -1 included, gives an entry with empty id and name.
    return row >= 0 && row < entries_.size() ? entries_.at(row) : TemplateEntry{};
}

int TemplateListModel::rowOfKey(const QString& templateId) const
{
    // A linear search that returns the first row whose key matches exactly, letter case included.
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).id == templateId)
            return i;
    return -1;
}

} // namespace templates
