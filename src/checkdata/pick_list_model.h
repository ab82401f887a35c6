// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkdata/pick_list.h"

#include <QAbstractTableModel>

namespace checkdata {

// A pick list table as four columns, one per line, in the table's order.
class PickListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PickListModel(store::Database& db, const PickListKind& kind, QObject* parent = nullptr);

    // Reads the table again (throws store::StoreError).
    void reload();

    const PickEntry* entry(int row) const; // null outside the list
    int rowOfId(const QString& id) const;  // -1 when not listed
    int rowOfLines(const PickLines& lines) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    store::Database& db_;
    const PickListKind& kind_;
    std::vector<PickEntry> entries_;
};

} // namespace checkdata
