// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace store {

class Database;

// The schema upgrade run at every start-up, right after the database opens.
namespace Upgrade {

// Adds each column of the current release that a table lacks, once, at
// the end of the table (`template`, `config`, `check`, `data`, `setting`),
// and records user version 2.1 on the first four. Makes the indexes of the
// current release that a table lacks (`template`, `update`). A table that fails (missing, locked) is
// skipped without a message; the others are still upgraded.
void AlterTables(Database& db);

// Copies TemplatePaperType from every `update` row to the `template` row
// with the same TemplateID (exact, case-sensitive). Throws StoreError.
void UpdateTemplatePaperType(Database& db);

} // namespace Upgrade

} // namespace store
