// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "templates/template_commands.h"

#include <QAbstractTableModel>

namespace store {
class Database;
}

namespace templates {

// The names of the templates of `template` (or of the built-in ones in
// `update`) for a one-column list titled "Templates", in the order of
// TemplateCommands::list. The list is read again by reload().
class TemplateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TemplateListModel(store::Database& db, bool builtIn, QObject* parent = nullptr);

    void reload(); // throws store::StoreError

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    TemplateEntry entry(int row) const;
    // The row of the template with that key (exact match); -1 when there is none.
    int rowOfKey(const QString& templateId) const;

private:
    store::Database& db_;
    bool builtIn_;
    QList<TemplateEntry> entries_;
};

} // namespace templates
