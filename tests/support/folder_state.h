// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a data folder holds, table by table, for tests that compare two folders: every row of
// every table file, in a fixed order, and the names of the folder's table and key files. The
// keys of the `setting` and `config` rows are new random texts wherever the rows are made, so
// only their length counts.

#include "store/database.h"
#include "store/folder_protection.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QByteArray>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

struct FolderState {
    QStringList files;                  // table files and key records
    QMap<QString, QStringList> tables;  // table name -> its rows, sorted
    bool operator==(const FolderState&) const = default;
};

inline FolderState folderState(const QString& dir, const QByteArray& rawKey)
{
    FolderState state;
    QStringList names;
    for (const store::TableDef& table : store::Schema::tables())
        names << table.fileName();
    names << store::FolderProtection::keyFileName() << store::FolderProtection::pendingFileName();
    for (const QString& name : std::as_const(names))
        if (QFileInfo(QDir(dir).filePath(name)).isFile())
            state.files << name;
    store::Database db;
    db.openWithRawKey(dir, rawKey);
    for (const store::TableDef& table : store::Schema::tables()) {
        if (db.missingTables().contains(table.name))
            continue;
        QStringList rows;
        store::Statement q = db.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table.name));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QString column = q.columnName(i);
                QString value = q.isNull(i) ? QStringLiteral("<null>") : q.columnText(i);
                if (column == QLatin1String("SettingID") || column == QLatin1String("ConfigID"))
                    value = QStringLiteral("<key of %1 characters>").arg(value.size());
                values << column + u'=' + value;
            }
            rows << values.join(u'|');
        }
        std::sort(rows.begin(), rows.end());
        state.tables.insert(table.name, rows);
    }
    return state;
}

inline std::ostream& operator<<(std::ostream& os, const FolderState& state)
{
    os << "files: " << state.files.join(QStringLiteral(", ")).toStdString() << "\n";
    for (auto it = state.tables.begin(); it != state.tables.end(); ++it)
        os << it.key().toStdString() << ": " << it.value().size() << " row(s)\n    "
           << it.value().join(QStringLiteral("\n    ")).left(4000).toStdString() << "\n";
    return os;
}

} // namespace testsupport
