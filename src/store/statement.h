// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

using Money = text::Money;

// A prepared statement. Parameters count from 1 ("?" or "?NNN") or go by
// name (":name"); columns count from 0. Dates are stored as ISO text
// (yyyy-MM-dd), booleans as 0/1 and money as ten-thousandths.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql); // throws StoreError
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* value) { return bind(index, QString::fromUtf8(value)); }
    Statement& bind(int index, int value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, bool value);
    Statement& bind(int index, Money value);
    Statement& bind(int index, const QDate& value); // an invalid date binds NULL
    Statement& bind(int index, const QByteArray& blob);
    // Null, QString, bool, integers, double, QDate, QByteArray or Money.
    Statement& bind(int index, const QVariant& value);
    Statement& bindNull(int index);
    // The value in `column` of the row `row` stands on, as stored: a copy from one table to
    // another without a round trip through Qt types.
    Statement& bindColumn(int index, const Statement& row, int column);
    template <typename T>
    Statement& bind(const QString& name, const T& value) { return bind(parameterIndex(name), value); }

    int parameterIndex(const QString& name) const; // throws StoreError when unknown

    // Steps to the next row; false when there is none.
    bool next();
    // Runs a statement that returns no rows.
    void exec();
    // Clears the last run so that the statement can run again; bindings stay.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // case-insensitive, throws StoreError
    bool isNull(int column) const;
    QString columnText(int column) const;
    int columnInt(int column) const;
    qint64 columnInt64(int column) const;
    bool columnBool(int column) const;
    Money columnMoney(int column) const;
    QDate columnDate(int column) const;
    QByteArray columnBlob(int column) const;
    // The stored value as it is: null, qint64, double, QString or QByteArray.
    QVariant value(int column) const;

private:
    void check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace store
