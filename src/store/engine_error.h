// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/store_error.h"

#include <QString>

struct sqlite3;

namespace store {

// The engine's last failure on db as an error for the user: a sentence naming the table file or
// the data folder it concerns (a missing table its missing file; a damaged, unreadable or
// unwritable file is looked for among the attached table files), with the engine's own text
// `engineText` as the detail.
StoreError engineError(sqlite3* db, const QString& engineText);

// The sentence that sends the user to a backup: "Restore the data folder from a backup (HOW)."
// HOW names the window's menu command unless setRestoreCommand() named another way (the
// command-line tool names its own command).
QString restoreAdvice();
void setRestoreCommand(const QString& how);
// text without a restoreAdvice() sentence and without its closing period, to go inside another
// sentence (a restore that fails over a backup's own table is not mended by another restore).
QString withoutAdvice(const QString& text);

// "The table file X ..." with what the user can do about it.
QString tableFileProblem(const QString& file, const QString& problem);

// A table whose file is not in the data folder, named by its file.
StoreError missingTable(const QString& table, const QString& folder = {});

} // namespace store
