// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a report prints. The store's `check` table and a CSV file both feed the layout
// through this interface.
//
// Values are QVariant: text as QString, CheckNo as int, Print as bool, dates as QDate and money as
// report::Money. A null QVariant is an empty field.

#include "text/money.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

using Money = text::Money;

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;

    // Index of the column named `name` (case-insensitive), or -1.
    int columnIndex(const QString& name) const;
};

// Rows held in memory.
class TableRowSource : public RowSource {
public:
    explicit TableRowSource(QStringList columns = {});

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_.at(column); }
    int rowCount() const override { return int(data_.size()); }
    QVariant value(int row, int column) const override;

    // A row shorter than the column list is padded with nulls; a longer one is cut.
    void addRow(std::vector<QVariant> row);
    void setValue(int row, int column, const QVariant& value);
    void reserve(int rows) { data_.reserve(size_t(rows)); }

private:
    QStringList names_;
    std::vector<std::vector<QVariant>> data_;
};

} // namespace report
