// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/table_check.h"

#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QMap>

namespace store {

namespace {

// [[noreturn]] lets each refuse() call end its branch, with no return value needed after it.
[[noreturn]] void refuse(const QString& reason)
{
    throw StoreError(reason);
}

} // namespace

void TableCheck::verify(Database& db, const TableDef& table)
{
    const QString schema = Schema::quote(table.name);
    {
        Statement check = db.prepare(QStringLiteral("PRAGMA %1.quick_check").arg(schema));
        // quick_check yields the single row "ok" when it finds no damage; no row, or any other
        // text, is refused.
        if (!check.next() || check.columnText(0) != u"ok")
            refuse(QStringLiteral("it is damaged"));
    }

    // The table's CREATE text must equal one of these exactly as sqlite_master keeps it, so the
    // same columns written differently are refused.
    const QString current = DataFolder::tableStatement(table, SchemaVersion::Current);
    const QString older = DataFolder::tableStatement(table, SchemaVersion::Release20);
    // An index the upgrade makes may be missing; every other one must be there.
    QMap<QString, const IndexDef*> indexes;
    int indexesNeeded = 0;
    for (const IndexDef& index : table.indexes) {
        indexes.insert(index.name.toLower(), &index);
        // Only indexes the upgrade does not make are required: with three indexes, one of them
        // added by the upgrade, two must be found.
        indexesNeeded += index.addedByUpgrade ? 0 : 1;
    }
    const QStringList triggers{(table.name + QStringLiteral("_cut_insert")).toLower(),
                               (table.name + QStringLiteral("_cut_update")).toLower()};

    bool hasTable = false;
    bool isCurrent = false;
    int indexesFound = 0;
    Statement objects = db.prepare(QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master").arg(schema));
    while (objects.next()) {
        const QString type = objects.columnText(0);
        const QString name = objects.columnText(1);
        const QString sql = objects.columnText(2);
        // Index names are looked up lower-cased, so they match in any letter case; a name that is
        // not an index gives null here.
        const IndexDef* index = type == u"index" ? indexes.value(name.toLower()) : nullptr;
        if (type == u"table" && name.compare(table.name, Qt::CaseInsensitive) == 0 && (sql == current || sql == older)) {
            hasTable = true;
            isCurrent = sql == current;
        } else if (index && sql == DataFolder::indexStatement(table, *index)) {
            // An index the upgrade makes is accepted when present but not counted, so the total
            // still matches whether or not the file has it.
            indexesFound += index->addedByUpgrade ? 0 : 1;
        } else if (type == u"trigger" && triggers.contains(name.toLower())) {
            // The program's own names: normalize() makes these anew.
        } else if (type == u"table" && name.compare(table.name, Qt::CaseInsensitive) == 0) {
            refuse(QStringLiteral("its table %1 does not have the columns this program makes").arg(table.name));
        } else {
            // Views, other tables, foreign triggers and known indexes whose SQL differs all end
            // the check at the first such object.
            refuse(QStringLiteral("it holds the %1 \"%2\", which this program does not make").arg(type, name));
        }
    }
    if (!hasTable)
        refuse(QStringLiteral("it does not hold the table %1").arg(table.name));
    // Each name appears once in sqlite_master, so the count reaches indexesNeeded only when every
    // required index is there.
    if (indexesFound != indexesNeeded)
        refuse(QStringLiteral("it lacks an index of the table %1").arg(table.name));

    Statement version = db.prepare(QStringLiteral("PRAGMA %1.user_version").arg(schema));
    const int userVersion = version.next() ? version.columnInt(0) : -1;
    // A versioned table may carry 0 (the older release) or kUserVersion, the latter only with the
    // current columns; an unversioned table must carry 0.
    const bool versionOk = table.versioned ? (userVersion == 0 || (userVersion == Schema::kUserVersion && isCurrent))
                                           : userVersion == 0;
    if (!versionOk)
        refuse(QStringLiteral("its table %1 has the unknown version %2").arg(table.name).arg(userVersion));
}

void TableCheck::normalize(Database& db, const TableDef& table)
{
    const QString schema = Schema::quote(table.name);
    // A file that asks for write-ahead logging would keep side files of its own beside the table
    // and fall out of the commits over several tables.
    Statement mode = db.prepare(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema));
    while (mode.next()) {
    }
    // Reinstalls the program's truncation triggers, replacing any of the same names the file
    // brought.
    DataFolder::installTruncation(db, table);
}

} // namespace store
