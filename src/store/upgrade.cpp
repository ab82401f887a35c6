// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/upgrade.h"

#include "store/data_folder.h"
#include "store/database.h"
#include "store/engine_error.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/transaction.h"

#include <QStringList>

namespace store {

namespace {

bool hasIndex(Database& db, const QString& schema, const QString& name)
{
    Statement found = db.prepare(
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE").arg(schema));
    found.bind(1, name);
    return found.next();
}

int userVersion(Database& db, const QString& schema)
{
    Statement version = db.prepare(QStringLiteral("PRAGMA %1.user_version").arg(schema));
    return version.next() ? version.columnInt(0) : 0;
}

void alterTable(Database& db, const TableDef& table)
{
    const QString schema = Schema::quote(table.name);
    QStringList existing;
    {
        Statement info = db.prepare(QStringLiteral("PRAGMA %1.table_info(%1)").arg(schema));
        while (info.next())
            existing << info.columnText(1);
    }
    if (existing.isEmpty())
        throw missingTable(table.name);

    QList<const ColumnDef*> missing;
    for (const ColumnDef& c : table.columns)
        if (c.addedByUpgrade && !existing.contains(c.name, Qt::CaseInsensitive))
            missing << &c;
    QList<const IndexDef*> missingIndexes;
    for (const IndexDef& index : table.indexes)
        if (index.addedByUpgrade && !hasIndex(db, schema, index.name))
            missingIndexes << &index;
    // A table that is up to date is left alone: this runs at every start, and a write would cost
    // each start a synced commit per table for nothing.
    if (missing.isEmpty() && missingIndexes.isEmpty()
        && (!table.versioned || userVersion(db, schema) == Schema::kUserVersion))
        return;

    Transaction transaction(db);
    for (const ColumnDef* c : std::as_const(missing))
        db.exec(QStringLiteral("ALTER TABLE %1.%1 ADD COLUMN %2 %3").arg(schema, Schema::quote(c->name), c->sqlType()));
    if (!missing.isEmpty())
        DataFolder::installTruncation(db, table);
    for (const IndexDef* index : std::as_const(missingIndexes))
        db.exec(DataFolder::indexStatement(table, *index, table.name));
    if (table.versioned)
        db.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(Schema::kUserVersion));
    transaction.commit();
}

} // namespace

void Upgrade::AlterTables(Database& db)
{
    // `update` gains no column, only its paper-type index.
    for (const char* name : {"template", "update", "config", "check", "data", "setting"}) {
        try {
            alterTable(db, Schema::table(QString::fromLatin1(name)));
        } catch (const StoreError&) {
            // A table that cannot be upgraded now is upgraded at a later start.
        }
    }
}

void Upgrade::UpdateTemplatePaperType(Database& db)
{
    // Only the default templates whose paper type differs from the shipped one are written: when
    // none does (the usual start), the tables are read and nothing is written or synced.
    // = on text compares with the binary collation: an exact, case-sensitive match.
    Statement shipped = db.prepare(QStringLiteral(
        "SELECT u.TemplateID, u.TemplatePaperType, t.TemplatePaperType, typeof(t.TemplatePaperType) = 'text' "
        "FROM \"update\" AS u JOIN template AS t ON t.TemplateID = u.TemplateID "
        "WHERE u.TemplateID IS NOT NULL ORDER BY u.TemplateID"));
    QList<std::pair<QString, QString>> changes;
    while (shipped.next()) {
        // Read as text: a shipped row without a paper type leaves an empty one.
        const QString paperType = shipped.columnText(1);
        if (shipped.columnInt(3) == 0 || shipped.columnText(2) != paperType)
            changes.append({shipped.columnText(0), paperType});
    }
    if (changes.isEmpty())
        return;
    Statement copy = db.prepare(QStringLiteral("UPDATE template SET TemplatePaperType = ?1 WHERE TemplateID = ?2"));
    Transaction transaction(db);
    for (const auto& [templateId, paperType] : std::as_const(changes)) {
        copy.bind(1, paperType);
        copy.bind(2, templateId);
        copy.exec();
    }
    transaction.commit();
}

} // namespace store
