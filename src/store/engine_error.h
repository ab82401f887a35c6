#pragma once

#include <QString>

struct sqlite3;

namespace store {

// The engine's message for the last failure on db, with the table file it concerns: a missing
// table names its missing file; a damaged, unreadable or unwritable file is looked for among the
// attached table files and named, or else the data folder is.
QString engineError(sqlite3* db, const QString& message);

// "The table file X ..." with what the user can do about it.
QString tableFileProblem(const QString& file, const QString& problem);

} // namespace store
