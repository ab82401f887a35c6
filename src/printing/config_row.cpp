// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/config_row.h"

#include "store/common_routines.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_rows.h"

#include <QStringList>

namespace printing {

namespace {

const QString kConfig = QStringLiteral("config");

} // namespace

// Takes the first row the store returns for `config`; with no row the result is an empty map, so
// lookups through text() give empty texts.
QVariantMap ConfigRow::read(store::Database& db)
{
    return store::TableRows::first(db, kConfig).value_or(QVariantMap());
}

void ConfigRow::write(store::Database& db, const QVariantMap& values)
{
    // Posting nothing does nothing, and in particular does not create an empty row.
    if (values.isEmpty())
        return;
    // On the very first write, the given columns are inserted together with a fresh ConfigID key,
    // plus ConfigBlank set to false unless the caller gave it.
    if (store::TableRows::count(db, kConfig) == 0) {
        QVariantMap fresh = values;
        fresh.insert(QStringLiteral("ConfigID"), store::NewKeyText());
        if (!fresh.contains(QStringLiteral("ConfigBlank")))
            fresh.insert(QStringLiteral("ConfigBlank"), false);
        store::TableRows::insert(db, kConfig, fresh);
        return;
    }
    // The row is addressed by its place, not by ConfigID: a row whose key was lost must still
    // take the user's edits.
    const store::TableDef& table = store::Schema::table(kConfig);
    // Each assignment gets a placeholder numbered by its position (?1, ?2, ...). The binding loop
    // walks the same map in the same key order, so ?n meets its own value. An unknown column
    // throws before any statement is prepared.
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const store::ColumnDef* column = table.column(it.key());
        if (!column)
            throw store::StoreError(QStringLiteral("Table config has no column %1").arg(it.key()));
        sets << QStringLiteral("%1 = ?%2").arg(store::Schema::quote(column->name)).arg(sets.size() + 1);
    }
    store::Statement q = db.prepare(
        QStringLiteral("UPDATE config SET %1 WHERE rowid = (SELECT min(rowid) FROM config)").arg(sets.join(u',')));
    int i = 1;
    for (auto it = values.begin(); it != values.end(); ++it)
        q.bind(i++, it.value());
    q.exec();
}

QString ConfigRow::text(const QVariantMap& row, const QString& column)
{
    const QVariant v = row.value(column);
    // A null value gives an empty text; any other value is converted with toString().
    return v.isNull() ? QString() : v.toString();
}

} // namespace printing
