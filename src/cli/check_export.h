// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands that write checks share: the --format option and the export itself.

#include "report/definition.h"
#include "report/exporters.h"

#include <QString>

class QTextStream;

namespace store {
class Database;
}

namespace report {
class RowSource;
}

namespace cli {

class Options;

// The format named by --format (any letter case); without the option, the format whose extension
// ends the --out name, else the default export format. Throws UsageError listing the known names for an unknown one.
report::ExportFormat exportFormatOption(const Options& options);

// --start-position N: the place on the first sheet that the first check of `definition` takes,
// 1 when the option is missing. Throws UsageError for a place the sheet does not have.
int startPositionOption(const Options& options, const report::Definition& definition);

// The template named by --template, else the one chosen in the folder's settings. Throws
// UsageError for an unknown name or when no template is chosen.
report::Definition templateOption(const Options& options, store::Database& db);

// Holds every row of `rows` to the check rules (checks `withData` to all of them, blank checks to
// the MICR rules) before anything is written or printed: any problem throws report::ReportError
// listing every problem with its check, field and reason. `allowErrors` lets failing expressions
// print their error mark and nothing else. Warnings (a memo or account line cut) go to `out`.
void holdToCheckRules(const report::Definition& definition, const report::RowSource& rows, QTextStream& out,
                      bool allowErrors, bool withData);

// Lays `definition` out over `rows`, writes the pages to `target` in `format` (nothing is left
// behind on failure) and tells `out` what was written, counting rows as `rowNoun` ("check(s)").
// Every check is held to the check rules first (checks `withData` to all of them, blank checks to
// the MICR rules): any problem refuses the run and writes nothing; the message lists every problem
// with its check, field and reason. `allowErrors` lets failing expressions print their error mark
// and nothing else. Warnings (a memo or account line cut) go to `out`. Throws report::ReportError.
void writeChecks(const report::Definition& definition, const report::RowSource& rows, report::ExportFormat format,
                 const QString& target, const QString& rowNoun, QTextStream& out, bool allowErrors = false,
                 int startPosition = 1, bool withData = true);

// The option that lets checks with failing expressions print their error mark.
inline const QString kAllowErrorsOption = QStringLiteral("--allow-errors");

} // namespace cli
