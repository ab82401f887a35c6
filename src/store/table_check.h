// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace store {

class Database;
struct TableDef;

// Checks of a table file that comes from outside (a backup), attached to db under its table's
// name, before it may replace a live one.
namespace TableCheck {

// Throws StoreError with the reason unless the file is sound and holds exactly what this
// program makes: the table with its columns (of this release or of the release before the
// upgrade columns), its indexes, a user version of either release, and no views, other tables
// or triggers but the program's own.
void verify(Database& db, const TableDef& table);

// After verify() (and the upgrade): the file in the engine's rollback-journal mode, with the
// program's own triggers made anew, whatever the ones of the same names did.
void normalize(Database& db, const TableDef& table);

} // namespace TableCheck

} // namespace store
