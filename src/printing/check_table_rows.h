// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/rows.h"

#include <QStringList>

#include <vector>

namespace store {
class Database;
}

namespace printing {

// The print rows of the `check` table as the report layout reads them: every column of the
// table, rows in their stored order. Values are typed the way the report expects them (CheckNo
// int, Print bool, CheckDate QDate, Amount report::Money, texts QString, empty fields null);
// amounts pass from the store to the report as whole ten-thousandths, never through a float.
//
// The rows stay in the table and are read a block at a time as the layout asks for them, so a run
// of any length takes the same memory; the table must not change, nor the database close, while
// the source is in use. Throws store::StoreError.
class CheckTableRows : public report::RowSource {
public:
    explicit CheckTableRows(store::Database& db);

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_.at(column); }
    int rowCount() const override { return count_; }
    QVariant value(int row, int column) const override;

    static constexpr int kBlockRows = 128;

private:
    struct Block {
        int first = -1;
        std::vector<std::vector<QVariant>> rows;
        quint64 used = 0;
    };
    const Block& blockOf(int row) const;

    store::Database& db_;
    QStringList names_;
    QString select_;
    int count_ = 0;
    // The rowid of every kBlockRows-th row: where each block starts in the table.
    std::vector<qint64> blockStarts_;
    mutable std::vector<Block> cache_;
    mutable quint64 clock_ = 0;
};

} // namespace printing
