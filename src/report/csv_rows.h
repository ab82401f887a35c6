#pragma once
// Print rows from a CSV file whose first line names `check` columns.

#include "report/rows.h"

#include <QString>

namespace report {

// Reads `fileName` (UTF-8, comma separated, fields in double quotes where needed). Every column of
// the `check` table is present in the result; the ones the file does not name are empty. Values
// are converted to their column's type: CheckNo a whole number, Print true/false (or 1/0, yes/no),
// CheckDate yyyy-mm-dd (or m/d/yyyy), Amount a decimal with at most four places; texts longer than
// their column are cut as the store cuts them. Throws ReportError naming the line and column of
// the first fault: an unknown or repeated column, a value that does not convert, a line with more
// fields than the header.
TableRowSource loadCsvRows(const QString& fileName);

} // namespace report
