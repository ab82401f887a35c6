// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace store {

class Database;

// Writing and reading whole rows of the schema's tables by column name.
// Column names are checked against the schema (letter case is free), so no
// name from outside reaches the SQL text; values are bound. Values may be
// QString, bool, int, qint64, QDate, QByteArray, store::Money or null.
// Text longer than its column is cut to the column's width when stored.
namespace TableRows {
// Inserts one row; columns not given stay NULL. Returns the row id.
qint64 insert(Database& db, const QString& table, const QVariantMap& values);

// Sets the given columns of the rows whose keyColumn equals key (exact,
// case-sensitive). Returns the number of rows changed.
int update(Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
           const QVariantMap& values);

// Deletes the rows whose keyColumn equals key; returns how many.
int remove(Database& db, const QString& table, const QString& keyColumn, const QVariant& key);

// The first row whose keyColumn equals key, every column by its schema
// name, typed by the schema: money as store::Money, dates as QDate,
// booleans as bool, integers as int, blobs as QByteArray, text as QString.
std::optional<QVariantMap> find(Database& db, const QString& table, const QString& keyColumn,
                                const QVariant& key);

// The first row of the table in its stored order, typed as above.
std::optional<QVariantMap> first(Database& db, const QString& table);

// Number of rows of the table.
qint64 count(Database& db, const QString& table);

} // namespace TableRows

} // namespace store
