// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mappings saved under a name, so that next month's file of the same shape imports in one step.
// They are kept in the data folder's `config` table, so that backups carry them.

#include "checkdata/import_mapping.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace checkdata {

struct ImportLayout {
    QString name;
    QStringList columns;   // the header of the file the layout was made for
    ImportMapping mapping; // targets per column of `columns`
};

namespace ImportLayouts {

// The saved layouts, by name; none in a folder whose tables predate them.
std::vector<ImportLayout> load(store::Database& db);

// Saves the layout, replacing one of the same name (letter case ignored), in one transaction.
// Throws ImportError for an empty name, store::StoreError when the table cannot be written.
void save(store::Database& db, const ImportLayout& layout);

// Removes the layout of that name; false when there is none.
bool remove(store::Database& db, const QString& name);

// The layout of that name, letter case ignored.
std::optional<ImportLayout> named(const std::vector<ImportLayout>& layouts, const QString& name);

// The first layout made for a file of these columns (letter case, blanks and punctuation of the
// names ignored, order kept).
std::optional<ImportLayout> matching(const std::vector<ImportLayout>& layouts, const QStringList& columns);

// The layout's mapping for a file of these columns: each column takes the field the layout gives
// a column of the same name, and its dates and amounts; columns the layout does not know are not
// imported.
ImportMapping apply(const ImportLayout& layout, const QStringList& columns);

// The columns of a file that the layout was not made for.
QStringList unknownColumns(const ImportLayout& layout, const QStringList& columns);

} // namespace ImportLayouts

} // namespace checkdata
