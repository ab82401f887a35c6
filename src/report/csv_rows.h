// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Print rows from a CSV file whose first line names `check` columns.

#include "report/rows.h"

#include <QFile>
#include <QString>

#include <vector>

class TCsv;

namespace report {

// The rows of `fileName` (UTF-8, comma separated, fields in double quotes where needed), read
// from the file a block at a time as the layout asks for them, so that a file of any length
// takes the same memory. Every column of the `check` table is present; the ones the file does
// not name are empty. Values are converted to their column's type: CheckNo a whole number, Print
// true/false (or 1/0, yes/no), CheckDate yyyy-mm-dd (or m/d/yyyy), Amount a decimal with at most
// four places; texts longer than their column are cut as the store cuts them. A blank line is no
// row.
//
// The constructor reads the whole file once and throws ReportError naming the line and column of
// the first fault: an unreadable file, an unknown or repeated column, a value that does not
// convert, a line with more fields than the header. The file must not change while the rows are
// in use; a change found on a later read throws ReportError too.
class CsvFileRows : public RowSource {
public:
    explicit CsvFileRows(const QString& fileName);
    ~CsvFileRows() override;

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_.at(column); }
    int rowCount() const override { return count_; }
    QVariant value(int row, int column) const override;

    // Bytes of whole lines read at a time.
    static constexpr qsizetype kBlockBytes = 32 * 1024;

private:
    struct BlockStart {
        qint64 offset;
        qint64 size;
        int firstRow;
        int firstLine;  // 0 for the first line of the file (the column names)
    };
    struct Block {
        int index = -1;
        std::vector<std::vector<QVariant>> rows;
        quint64 used = 0;
    };
    // The rows of a block loaded into `csv`, converted (the first line of the file names the
    // columns and is no row). Returns the number of rows; adds them to `rows` when given.
    int readBlock(TCsv& csv, const BlockStart& start, std::vector<std::vector<QVariant>>* rows) const;
    const Block& blockOf(int row) const;

    QString fileName_;
    QString shown_;
    QStringList names_;
    std::vector<int> target_;  // the check column of each field
    int count_ = 0;
    std::vector<BlockStart> blocks_;
    mutable QFile file_;
    mutable std::vector<Block> cache_;
    mutable quint64 clock_ = 0;
};

// All rows of the file held in memory, for callers that change them.
TableRowSource loadCsvRows(const QString& fileName);

} // namespace report
