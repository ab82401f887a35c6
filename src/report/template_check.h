// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding what would print as an error before anything prints: expressions that do not parse or
// name no column, expressions that fail on a row's data, and MICR lines a bank could not read.

#include "report/check_rules.h"
#include "report/definition.h"

#include <QString>

#include <vector>

namespace report {

class RowSource;

// A fault of the template itself, found without data.
struct TemplateProblem {
    QString element;  // the element's name, or "Filter" / "Sort" for the dataset
    QString reason;
};

// Every expression of `definition` (elements, the dataset's filter and sort) that does not parse or
// names a field that the print rows do not have, in the order of the definition.
std::vector<TemplateProblem> checkTemplate(const Definition& definition);

// The problems as lines for a message: `element "Name": reason`.
QString describeTemplateProblems(const std::vector<TemplateProblem>& problems);

// The problems of the checks that `definition` prints from `rows`, found by the layout's own
// measuring pass (LayoutEngine::checkProblems): expressions that fail, MICR lines a bank could not
// read and, with options.withData, the check rules on date, payee, amount and words. Throws
// ExpressionError when the dataset's filter or sort cannot be used (the layout would refuse the run
// too).
std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows,
                                            const CheckRuleOptions& options);

// Only expressions and MICR lines (no data rules), as for blank checks; stops after `limit`
// problems; with `expressions` false only MICR lines are checked.
std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows, int limit = 50,
                                            bool expressions = true);

} // namespace report
