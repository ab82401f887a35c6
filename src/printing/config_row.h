#pragma once

#include <QString>
#include <QVariantMap>

namespace store {
class Database;
}

namespace printing {

// The one `config` row: the account holder's lines and the wizard's choices.
class ConfigRow {
public:
    // Every column by its name; an empty map when the table holds no row yet.
    static QVariantMap read(store::Database& db);

    // Posts the given columns to the row, making the row first when the table is empty. Text
    // longer than its column is cut by the store. Throws store::StoreError.
    static void write(store::Database& db, const QVariantMap& values);

    // A text column of a row read above; null and missing columns give an empty text.
    static QString text(const QVariantMap& row, const QString& column);
};

} // namespace printing
