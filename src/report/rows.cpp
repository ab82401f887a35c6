// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rows.h"

namespace report {

// Linear scan: with names that differ only in case, the first wins; -1 when none matches.
int RowSource::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int c = 0; c < n; ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TableRowSource::TableRowSource(QStringList columns) : names_(std::move(columns)) {}

QVariant TableRowSource::value(int row, int column) const
{
    // at() throws std::out_of_range for a row or column outside the table.
    return data_.at(size_t(row)).at(size_t(column));
}

void TableRowSource::addRow(std::vector<QVariant> row)
{
    // resize pads with null QVariants, which are empty fields, or drops the extra values.
    row.resize(size_t(names_.size()));
    data_.push_back(std::move(row));
}

void TableRowSource::setValue(int row, int column, const QVariant& value)
{
    data_.at(size_t(row)).at(size_t(column)) = value;
}

} // namespace report
