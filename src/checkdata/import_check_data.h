// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bringing check records in from a delimited text file: the file is first read into staging
// lines that the user sees and ticks, then the ticked lines become `data` records in one
// transaction. A line that does not convert stops the whole import; nothing is half imported.

#include "text/error.h"

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace checkdata {

// Every failure of reading or importing a file; the message is meant for the user.
class ImportError : public text::Error {
public:
    using text::Error::Error;
};

// Told how far the work is (done of total); returning false cancels it.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ImportOptions {
    QChar delimiter = u',';
    // When false the fields are taken in the order the check data export writes them.
    bool firstLineIsNames = true;
};

// The lines of a file as the wizard shows them, each with a tick.
struct ImportStaging {
    QStringList columns;  // names from the file's first line, or the export's order
    struct Line {
        int fileLine = 0;  // where the line starts in the file, counting from 1
        bool selected = true;
        QStringList fields;  // one per column; fewer fields in the file leave empty ones
    };
    std::vector<Line> lines;
    // Lines converted from a file's own forms (ImportMap::convert, a QIF file): the columns name
    // check fields, dates are yyyy-mm-dd and amounts have a "." decimal, whatever the locale, and
    // the per-check routing and account numbers are taken too.
    bool plainValues = false;
};

// The columns of the check data export, in its order; also the columns of a file read without
// a line of names.
QStringList exportColumns();

// The `data` fields an import takes over, matched exactly, letter case included. Every other
// column of a file is shown but not imported.
QStringList importedColumns();

// Reads the file through the CSV document. Throws ImportError for a file that cannot be read,
// is empty or is not valid CSV, for a first line with an empty, repeated or "Select" name, and
// for a line with more fields than there are columns. Lines without any text are left out.
// Returns nothing when the progress callback cancels.
std::optional<ImportStaging> loadImportFile(const QString& fileName, const ImportOptions& options,
                                            const ImportProgress& progress = {});

// Creates one `data` record per selected staging line, reading dates and amounts in `locale`,
// all in one transaction. A record whose line gives no amount in words gets it written from its
// amount. Lines of which no column feeds a check field are refused: they would be blank records. Throws ImportError naming the file line, the column and the text of
// the first value that does not convert; then, and when the progress callback cancels, `data`
// is left as it was. Returns the number of records imported, or nothing when cancelled.
std::optional<int> importCheckData(store::Database& db, const ImportStaging& staging, const QLocale& locale,
                                   const ImportProgress& progress = {});

// A date written in the locale's short date format with a two-digit (1950 to 2049) or
// four-digit year, or as yyyy-mm-dd. Nothing for any other text.
std::optional<QDate> readImportDate(const QString& text, const QLocale& locale);

} // namespace checkdata
