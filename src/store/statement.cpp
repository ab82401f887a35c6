// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/statement.h"

#include "store/engine_error.h"
#include "store/store_error.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace store {

Statement::Statement(sqlite3* db, const QString& sql) : db_(db)
{
    if (!db_)
        throw StoreError(QStringLiteral("The database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    // Passing the UTF-8 byte length spares SQLite a search for a terminating zero, and only the
    // first statement of the text is compiled because no tail pointer is asked for.
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The engine's message is read before finalizing, so the error carries the text of this
        // failed prepare.
        StoreError error = engineError(db_, QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw error;
    }
    // Text holding only blanks or comments compiles to no statement: SQLITE_OK comes back but
    // stmt_ stays null, which every later step and bind would be handed.
    if (!stmt_)
        throw StoreError(QStringLiteral("Empty statement"));
}

Statement::~Statement()
{
    // sqlite3_finalize accepts a null pointer as a no-op, so a moved-from or never-prepared
    // Statement can be destroyed.
    sqlite3_finalize(stmt_);
}

// The source is left with null handles, so its destructor finalizes nothing and the prepared
// statement keeps exactly one owner.
Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this guard a self-move would finalize the statement and then keep the dead handle.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void Statement::check(int rc) const
{
    // Any bind result other than SQLITE_OK, such as a parameter index out of range, becomes a
    // StoreError with the engine's text as detail.
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("The database did not take a value."), QString::fromUtf8(sqlite3_errmsg(db_)));
}

Statement& Statement::bind(int index, const QString& value)
{
    // A null QString binds as empty text, not NULL, so a column written from an unset QString
    // reads back as "" instead of null.
    if (value.isNull())
        return bind(index, QStringLiteral(""));
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; the copy is needed because utf8 is destroyed
    // when this method returns.
    check(sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, int value)
{
    check(sqlite3_bind_int(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, bool value)
{
    // Stored as integer 0 or 1; columnBool later reads any non-zero integer as true.
    return bind(index, value ? 1 : 0);
}

Statement& Statement::bind(int index, Money value)
{
    // Money goes in as its integer units, so at ten-thousandths 12.50 is bound as 125000.
    return bind(index, value.units());
}

Statement& Statement::bind(int index, const QDate& value)
{
    if (!value.isValid())
        return bindNull(index);
    // The yyyy-MM-dd form sorts and compares in date order as plain text.
    return bind(index, value.toString(Qt::ISODate));
}

Statement& Statement::bind(int index, const QByteArray& blob)
{
    // A null blob would read back as NULL; an empty blob is zero bytes.
    static const char empty = 0;
    check(sqlite3_bind_blob64(stmt_, index, blob.isNull() ? &empty : blob.constData(),
                              sqlite3_uint64(blob.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (value.isNull())
        return bindNull(index);
    // Money is matched by its registered type before the switch, because its id is not one of the
    // built-in constants the cases name.
    if (value.metaType() == QMetaType::fromType<Money>())
        return bind(index, value.value<Money>());
    switch (value.metaType().id()) {
    case QMetaType::Bool: return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort: return bind(index, value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    // UInt and the wider integer types go through qint64, so none of them is cut to the 32 bits of
    // int.
    case QMetaType::ULongLong: return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(stmt_, index, value.toDouble()));
        return *this;
    case QMetaType::QDate: return bind(index, value.toDate());
    case QMetaType::QByteArray: return bind(index, value.toByteArray());
    case QMetaType::QString: return bind(index, value.toString());
    default:
        // Types outside the cases, such as QChar, are stored as their string form when QVariant
        // can convert them; any other type is refused.
        if (value.canConvert<QString>())
            return bind(index, value.toString());
        throw StoreError(QStringLiteral("Cannot store a value of type %1").arg(QString::fromLatin1(value.typeName())));
    }
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bindColumn(int index, const Statement& row, int column)
{
    // sqlite3_bind_value copies the value with its storage class, so row must stand on a row
    // (next() returned true) when this is called; the copy stays valid after row moves on.
    check(sqlite3_bind_value(stmt_, index, sqlite3_column_value(row.stmt_, column)));
    return *this;
}

int Statement::parameterIndex(const QString& name) const
{
    const QByteArray utf8 = name.toUtf8();
    int index = sqlite3_bind_parameter_index(stmt_, utf8.constData());
    // A bare name such as "id" is retried as ":id", so callers may leave out the prefix; a name
    // already starting with :, @ or $ is looked up only as given.
    if (index == 0 && !name.isEmpty() && name[0] != u':' && name[0] != u'@' && name[0] != u'$')
        index = sqlite3_bind_parameter_index(stmt_, (':' + utf8).constData());
    if (index == 0)
        throw StoreError(QStringLiteral("Unknown parameter %1").arg(name));
    return index;
}

bool Statement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before sqlite3_reset, so the error carries the text of this failed step,
    // and the reset lets the statement run again after the throw.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw engineError(db_, message);
}

void Statement::exec()
{
    // Any rows the statement returns are stepped through and dropped; the reset afterwards readies
    // it to run again with the same bindings.
    while (next()) {
    }
    sqlite3_reset(stmt_);
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::columnIndex(const QString& name) const
{
    // Linear scan over the result columns; when two columns share a name, the first one wins.
    for (int i = 0, n = columnCount(); i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw StoreError(QStringLiteral("Unknown column %1").arg(name));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString Statement::columnText(int column) const
{
    // sqlite3_column_text comes before sqlite3_column_bytes, the order in which the byte count is
    // that of the UTF-8 form; a NULL value yields empty text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

int Statement::columnInt(int column) const
{
    return sqlite3_column_int(stmt_, column);
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

bool Statement::columnBool(int column) const
{
    // Read as 64 bits, so a stored 4294967296 still counts as true instead of wrapping to 0 in an
    // int.
    return sqlite3_column_int64(stmt_, column) != 0;
}

Money Statement::columnMoney(int column) const
{
    return Money::fromUnits(sqlite3_column_int64(stmt_, column));
}

QDate Statement::columnDate(int column) const
{
    if (isNull(column))
        return {};
    // Text that is not yyyy-MM-dd gives an invalid QDate, the same as NULL does.
    return QDate::fromString(columnText(column), Qt::ISODate);
}

QByteArray Statement::columnBlob(int column) const
{
    const void* data = sqlite3_column_blob(stmt_, column);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column));
}

QVariant Statement::value(int column) const
{
    // No schema is consulted: the value comes back in SQLite's storage class, so a Boolean column
    // reads as qint64 and a Date column as QString.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return QVariant(columnInt64(column));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: return QVariant(columnText(column));
    case SQLITE_BLOB: return QVariant(columnBlob(column));
    default: return QVariant();
    }
}

} // namespace store
