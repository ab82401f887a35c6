// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing_fixture.h"

#include "printing/check_table_rows.h"
#include "printing/print_rows.h"
#include "report/check_columns.h"
#include "text/money.h"
#include "text/money.h"

#include <QDate>

namespace {

class CheckTableRowsTest : public PrintingFixture {};

} // namespace

// Amounts go in as Money units, including a fifteen-digit one and a negative one, and must come
// back out of the rows with the same unit count.
TEST_F(CheckTableRowsTest, RowsReachTheReportTypedAndExact)
{
    const struct {
        const char* id;
        qint64 units;
    } amounts[] = {{"A", 1}, {"B", 100}, {"C", 123456789012345}, {"D", -5000}};
    // Numbers 1 to 4 follow the array, so row r must hold record amounts[r] with CheckNo r + 1.
    int no = 1;
    for (const auto& a : amounts)
        addData(QString::fromLatin1(a.id), {{QStringLiteral("CheckNo"), no++},
                                            {QStringLiteral("Amount"), QVariant::fromValue(store::Money::fromUnits(a.units))},
                                            {QStringLiteral("CheckDate"), QDate(2025, 12, 31)},
                                            {QStringLiteral("Payee1"), QStringLiteral("Ann")}});
    // A record with no fields checks that missing values come through as null, not as zero, empty
    // text or a default date.
    addData(QStringLiteral("E"), {}); // every optional field empty
    printing::PrintRows::MakeDataRows(db, {});

    const printing::CheckTableRows rows(db);
    // The rows expose one column per entry of report::checkColumns().
    ASSERT_EQ(rows.columnCount(), int(report::checkColumns().size()));
    ASSERT_EQ(rows.rowCount(), 5);
    const int id = rows.columnIndex(QStringLiteral("DataID"));
    const int amount = rows.columnIndex(QStringLiteral("Amount"));
    const int checkNo = rows.columnIndex(QStringLiteral("CheckNo"));
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.value(r, id).toString(), QString::fromLatin1(amounts[r].id));
        const QVariant v = rows.value(r, amount);
        // The amount must be convertible to report::Money, not a plain number, so that the exact
        // units can be compared.
        ASSERT_TRUE(v.canConvert<report::Money>());
        EXPECT_EQ(v.value<report::Money>().units(), amounts[r].units);
        EXPECT_EQ(rows.value(r, checkNo), QVariant(r + 1));
        EXPECT_EQ(rows.value(r, rows.columnIndex(QStringLiteral("CheckDate"))), QVariant(QDate(2025, 12, 31)));
        // Print is true for records that did not set it.
        EXPECT_EQ(rows.value(r, rows.columnIndex(QStringLiteral("Print"))), QVariant(true));
        EXPECT_EQ(rows.value(r, rows.columnIndex(QStringLiteral("Payee1"))), QVariant(QStringLiteral("Ann")));
    }
    // E's row is the fifth; each listed column must be null.
    for (const char* empty : {"CheckNo", "CheckDate", "Amount", "Payee1", "MICR", "DataFractional"})
        EXPECT_TRUE(rows.value(4, rows.columnIndex(QLatin1String(empty))).isNull()) << empty;
}
