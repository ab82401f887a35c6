// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

namespace store {
class Database;
}

namespace printing {

// The one `config` row: the account holder's lines and the wizard's choices.
namespace ConfigRow {

// Every column by its name; an empty map when the table holds no row yet.
QVariantMap read(store::Database& db);

// Posts the given columns to the row, making the row first when the table is empty. Text
// longer than its column is cut by the store. Throws store::StoreError.
void write(store::Database& db, const QVariantMap& values);

// A text column of a row read above; null and missing columns give an empty text.
QString text(const QVariantMap& row, const QString& column);

} // namespace ConfigRow

} // namespace printing
