// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the preview does about checks that break the check rules: which rules hold for the run,
// the list it shows, the marks on a page, and whether printing or exporting may go on.

#include "report/check_rules.h"
#include "report/definition.h"
#include "report/page.h"

#include <QString>

#include <vector>

namespace store {
class Database;
}

namespace printing::PrintProblems {

// The rules for the print rows of `db`: checks with data unless the folder prints blank checks;
// the words as the user's words service writes them.
report::CheckRuleOptions options(store::Database& db);

// Every problem and warning, one line each, by check and field; empty when there is none.
QString listText(const std::vector<report::CheckProblem>& problems, int maxLines = 12);

// Marks, on `page`, the texts of the checks with problems that show the field at fault (every
// text of the check when the field is printed nowhere), so that they print red in the preview.
void markPage(report::Page& page, const report::Definition& definition,
              const std::vector<report::CheckProblem>& problems);

enum class Decision { Go, Ask, Refuse };
struct Answer {
    Decision decision = Decision::Go;
    QString message;  // the question or the refusal; empty for Go
};

// Before the run is printed (`print` true) or exported: a MICR line a bank cannot read is refused;
// any other problem is asked about; warnings alone let it go.
Answer beforeOutput(const std::vector<report::CheckProblem>& problems, bool print);

} // namespace printing::PrintProblems
