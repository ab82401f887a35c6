// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/table_rows.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QStringList>

namespace store {

namespace {

// The case-insensitive lookup returns the schema's definition, whose spelling callers then use; an
// unknown name throws before any SQL is built.
const ColumnDef& columnOf(const TableDef& table, const QString& name)
{
    if (const ColumnDef* c = table.column(name))
        return *c;
    throw StoreError(QStringLiteral("Table %1 has no column %2").arg(table.name, name));
}

// A NULL stays an invalid QVariant whatever the column type; otherwise the schema type picks the
// reader.
QVariant typed(const Statement& q, int i, const ColumnDef* c)
{
    if (q.isNull(i))
        return QVariant();
    // A column the schema does not know, such as an expression, comes back as stored.
    if (!c)
        return q.value(i);
    switch (c->type) {
    case ColumnType::Key:
    case ColumnType::Text: return q.columnText(i);
    // Integer columns are read as int, 32 bits.
    case ColumnType::Integer: return q.columnInt(i);
    case ColumnType::Boolean: return q.columnBool(i);
    case ColumnType::Date: return q.columnDate(i);
    case ColumnType::Money: return QVariant::fromValue(q.columnMoney(i));
    case ColumnType::Blob: return q.columnBlob(i);
    }
    // Reached only for a type value outside the listed cases.
    return q.value(i);
}

// Reads at most one row: nullopt when the query has none, else each column under its schema
// spelling, so "settingid" comes back as "SettingID".
std::optional<QVariantMap> readOne(Statement& q, const TableDef& table)
{
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    for (int i = 0, n = q.columnCount(); i < n; ++i) {
        const ColumnDef* c = table.column(q.columnName(i));
        row.insert(c ? c->name : q.columnName(i), typed(q, i, c));
    }
    return row;
}

} // namespace

qint64 TableRows::insert(Database& db, const QString& tableName, const QVariantMap& values)
{
    const TableDef& table = Schema::table(tableName);
    QStringList names;
    QStringList marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << Schema::quote(columnOf(table, it.key()).name);
        // Placeholders follow the map's key order, and the bind loop below walks the same order:
        // {"B":1, "A":2} gives (A,B) VALUES (?1,?2) bound 2, 1.
        marks << QStringLiteral("?%1").arg(marks.size() + 1);
    }
    // With no columns, "()" would not be valid SQL, so the row is made with DEFAULT VALUES.
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Schema::quote(table.name))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(Schema::quote(table.name), names.join(u','), marks.join(u','));
    Statement q = db.prepare(sql);
    int i = 1;
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bind(i++, it.value());
    q.exec();
    return db.lastInsertRowId();
}

int TableRows::update(Database& db, const QString& tableName, const QString& keyColumn, const QVariant& key,
                      const QVariantMap& values)
{
    const TableDef& table = Schema::table(tableName);
    // The key column is checked before the empty-map return, so an unknown key column throws even
    // when nothing is to be set.
    const QString keyName = columnOf(table, keyColumn).name;
    if (values.isEmpty())
        return 0;
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it)
        sets << QStringLiteral("%1 = ?%2").arg(Schema::quote(columnOf(table, it.key()).name)).arg(sets.size() + 1);
    // The key's parameter follows the SET parameters: two values give ?1 and ?2 and the key ?3.
    const int keyIndex = int(sets.size()) + 1;
    Statement q = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                 .arg(Schema::quote(table.name), sets.join(u','), Schema::quote(keyName))
                                 .arg(keyIndex));
    int i = 1;
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bind(i++, it.value());
    q.bind(keyIndex, key);
    q.exec();
    // db.changes() is read right after this statement, so it counts the rows this update touched.
    return db.changes();
}

int TableRows::remove(Database& db, const QString& tableName, const QString& keyColumn, const QVariant& key)
{
    const TableDef& table = Schema::table(tableName);
    Statement q = db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                 .arg(Schema::quote(table.name), Schema::quote(columnOf(table, keyColumn).name)));
    q.bind(1, key);
    q.exec();
    return db.changes();
}

std::optional<QVariantMap> TableRows::find(Database& db, const QString& tableName, const QString& keyColumn,
                                           const QVariant& key)
{
    const TableDef& table = Schema::table(tableName);
    // LIMIT 1 without ORDER BY: when several rows match, the engine picks which one comes back.
    Statement q = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1 LIMIT 1")
                                 .arg(Schema::quote(table.name), Schema::quote(columnOf(table, keyColumn).name)));
    q.bind(1, key);
    return readOne(q, table);
}

std::optional<QVariantMap> TableRows::first(Database& db, const QString& tableName)
{
    const TableDef& table = Schema::table(tableName);
    // Ordering by rowid gives the row with the lowest rowid, which need not be the row inserted
    // first once rows have been deleted.
    Statement q = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(Schema::quote(table.name)));
    return readOne(q, table);
}

qint64 TableRows::count(Database& db, const QString& tableName)
{
    const TableDef& table = Schema::table(tableName);
    Statement q = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(Schema::quote(table.name)));
    // count(*) always yields exactly one row, so the result of next() is not tested.
    q.next();
    return q.columnInt64(0);
}

} // namespace store
