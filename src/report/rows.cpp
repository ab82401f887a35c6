#include "report/rows.h"

namespace report {

int RowSource::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int c = 0; c < n; ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TableRowSource::TableRowSource(QStringList columns) : names(std::move(columns)) {}

QVariant TableRowSource::value(int row, int column) const
{
    return data.at(size_t(row)).at(size_t(column));
}

void TableRowSource::addRow(std::vector<QVariant> row)
{
    row.resize(size_t(names.size()));
    data.push_back(std::move(row));
}

void TableRowSource::setValue(int row, int column, const QVariant& value)
{
    data.at(size_t(row)).at(size_t(column)) = value;
}

} // namespace report
