// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The columns of the print rows (the `check` table), in their stored order, with their types.
// The CSV row reader and the expression binder check names against this list.

#include <QString>

#include <vector>

namespace report {

enum class ColumnType { KeyText, Text, Integer, Boolean, Date, Money };

struct CheckColumn {
    QString name;
    ColumnType type;
    int width;  // characters for text columns, else 0
};

const std::vector<CheckColumn>& checkColumns();
// Index into checkColumns() of the column named `name` (case-insensitive), or -1.
int checkColumnIndex(const QString& name);

} // namespace report
