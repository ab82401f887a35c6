// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

// The swap that puts restored table files into a data folder, safe against a crash at any point.
// The folder's key record ("folder.key") swaps with the tables it belongs to: the staged one takes
// its place, and without a staged one the folder's own goes, as the restored tables are then
// under the default key.
// The restore stages the new table files, checked and flushed to disk, in stagingDir(); swap()
// then writes a small journal (which tables, and whether the folder had each one) before its
// first rename, moves each live file aside and the staged one into its place, and removes its
// work folder. recover(), run at every start before the tables are opened, finishes a swap that
// a crash interrupted (or, when a staged file has gone, puts the old files back), so the folder
// holds wholly the old tables or wholly the new ones.
namespace RestoreJournal {
enum class Outcome { Nothing, Finished, RolledBack };

// The restore's work folder inside the data folder (on the same disk, so that files move by
// rename), and the folder in it where the new table files are staged.
QString workDir(const QString& dataDir);
QString stagingDir(const QString& dataDir);

// Moves every table file staged in stagingDir() into dataDir. Throws StoreError; after a
// failure recover() puts the folder right.
void swap(const QString& dataDir);

// Finishes or undoes an interrupted swap; clears what a restore left before its swap began.
// Throws StoreError when the folder cannot be put right.
Outcome recover(const QString& dataDir);

// What the user is told about the outcome of recover(); empty for Nothing.
QString message(Outcome outcome, const QString& dataDir);

} // namespace RestoreJournal

} // namespace store
