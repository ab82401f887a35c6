#include "printing/check_table_rows.h"

#include "report/check_columns.h"
#include "text/money.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"

namespace printing {

namespace {

QStringList columnNames()
{
    QStringList names;
    for (const report::CheckColumn& c : report::checkColumns())
        names << c.name;
    return names;
}

QVariant valueAt(const store::Statement& q, int i, report::ColumnType type)
{
    if (q.isNull(i))
        return {};
    switch (type) {
    case report::ColumnType::KeyText:
    case report::ColumnType::Text: {
        const QString text = q.columnText(i);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case report::ColumnType::Integer: return q.columnInt(i);
    case report::ColumnType::Boolean: return q.columnBool(i);
    case report::ColumnType::Date: {
        const QDate date = q.columnDate(i);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case report::ColumnType::Money: return QVariant::fromValue(q.columnMoney(i));
    }
    return {};
}

} // namespace

CheckTableRows::CheckTableRows(store::Database& db)
    : rows_(columnNames())
{
    const auto& columns = report::checkColumns();
    QStringList quoted;
    for (const report::CheckColumn& c : columns)
        quoted << store::Schema::quote(c.name);
    store::Statement q =
        db.prepare(QStringLiteral("SELECT %1 FROM \"check\" ORDER BY rowid").arg(quoted.join(u',')));
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row.push_back(valueAt(q, int(i), columns[i].type));
        rows_.addRow(std::move(row));
    }
}

} // namespace printing
