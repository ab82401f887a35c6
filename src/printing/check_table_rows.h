#pragma once

#include "report/rows.h"

namespace store {
class Database;
}

namespace printing {

// The print rows of the `check` table as the report layout reads them: every column of the
// table, rows in their stored order. Values are typed the way the report expects them (CheckNo
// int, Print bool, CheckDate QDate, Amount report::Money, texts QString, empty fields null);
// amounts pass from the store to the report as whole ten-thousandths, never through a float.
// The rows are read once, when the source is made. Throws store::StoreError.
class CheckTableRows : public report::RowSource {
public:
    explicit CheckTableRows(store::Database& db);

    int columnCount() const override { return rows_.columnCount(); }
    QString columnName(int column) const override { return rows_.columnName(column); }
    int rowCount() const override { return rows_.rowCount(); }
    QVariant value(int row, int column) const override { return rows_.value(row, column); }

private:
    report::TableRowSource rows_;
};

} // namespace printing
