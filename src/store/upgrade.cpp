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

    Transaction transaction(db);
    bool added = false;
    for (const ColumnDef& c : table.columns) {
        if (!c.addedByUpgrade || existing.contains(c.name, Qt::CaseInsensitive))
            continue;
        db.exec(QStringLiteral("ALTER TABLE %1.%1 ADD COLUMN %2 %3").arg(schema, Schema::quote(c.name), c.sqlType()));
        added = true;
    }
    if (added)
        DataFolder::installTruncation(db, table);
    if (table.versioned)
        db.exec(QStringLiteral("PRAGMA %1.user_version = %2").arg(schema).arg(Schema::kUserVersion));
    transaction.commit();
}

} // namespace

void Upgrade::AlterTables(Database& db)
{
    for (const char* name : {"template", "config", "check", "data", "setting"}) {
        try {
            alterTable(db, Schema::table(QString::fromLatin1(name)));
        } catch (const StoreError&) {
            // A table that cannot be upgraded now is upgraded at a later start.
        }
    }
}

void Upgrade::UpdateTemplatePaperType(Database& db)
{
    Statement shipped = db.prepare(
        QStringLiteral("SELECT TemplateID, TemplatePaperType FROM \"update\" ORDER BY TemplateID"));
    // = on text compares with the binary collation: an exact, case-sensitive match.
    Statement copy = db.prepare(QStringLiteral("UPDATE template SET TemplatePaperType = ?1 WHERE TemplateID = ?2"));
    Transaction transaction(db);
    while (shipped.next()) {
        if (shipped.isNull(0))
            continue;
        // Read as text: a shipped row without a paper type leaves an empty one.
        copy.bind(1, shipped.columnText(1));
        copy.bind(2, shipped.columnText(0));
        copy.exec();
    }
    transaction.commit();
}

} // namespace store
