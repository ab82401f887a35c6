// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/check_columns.h"

namespace report {

namespace {

std::vector<CheckColumn> makeColumns()
{
    std::vector<CheckColumn> c;
    // Width defaults to 0, which the non-text columns use.
    auto add = [&c](const QString& name, ColumnType type, int width = 0) {
        c.push_back({name, type, width});
    };
    // Adds stem1 to stem4 as text columns of one width, for example Payee1 to Payee4 at 512
    // characters.
    auto addFour = [&add](const char* stem, int width) {
        for (int i = 1; i <= 4; ++i)
            add(QLatin1String(stem) + QString::number(i), ColumnType::Text, width);
    };
    // The order of these calls is the stored column order, and checkColumnIndex returns positions
    // in it.
    add(QStringLiteral("DataID"), ColumnType::KeyText, 38);
    add(QStringLiteral("Print"), ColumnType::Boolean);
    add(QStringLiteral("CheckNo"), ColumnType::Integer);
    add(QStringLiteral("CheckDate"), ColumnType::Date);
    addFour("Payee", 512);
    addFour("PayeeCalc", 200);
    addFour("Memo", 512);
    addFour("MemoCalc", 200);
    add(QStringLiteral("Amount"), ColumnType::Money);
    add(QStringLiteral("AmountInWords"), ColumnType::Text, 512);
    add(QStringLiteral("MICR"), ColumnType::Text, 50);
    add(QStringLiteral("DataRoutingNumber"), ColumnType::Text, 20);
    add(QStringLiteral("DataAccountNumber"), ColumnType::Text, 20);
    addFour("DataPersonalInfo", 200);
    addFour("DataBankingInfo", 200);
    add(QStringLiteral("DataFractional"), ColumnType::Text, 20);
    return c;
}

} // namespace

const std::vector<CheckColumn>& checkColumns()
{
    // The list is built once, on the first call, and every later call shares it.
    static const std::vector<CheckColumn> columns = makeColumns();
    return columns;
}

int checkColumnIndex(const QString& name)
{
    const auto& columns = checkColumns();
    // A linear scan where the first case-insensitive match wins, so "checkno" finds CheckNo at
    // index 2.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace report
