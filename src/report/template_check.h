// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding what would print as an error before anything prints: expressions that do not parse or
// name no column, expressions that fail on a row's data, and MICR lines a bank could not read.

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

// A fault that shows when a check is printed.
struct CheckProblem {
    enum class Kind { Expression, Micr };
    Kind kind = Kind::Expression;
    int row = -1;       // the print row, or -1 for a band without a row
    QString check;      // "check 1001", or "the check in row 3" when it has no number
    QString element;
    QString reason;

    // "check 1001, element \"MICR\": reason"
    QString describe() const;
};

// The name of the check printed from `row` of `rows`, as CheckProblem::check gives it.
QString checkName(const RowSource& rows, int row);

// Evaluates every expression element of `definition` for each row that prints and checks every
// MICR line, without laying anything out. Stops after `limit` problems; with `expressions` false
// only MICR lines are checked. Throws ExpressionError when the dataset's filter or sort cannot be
// used (the layout would refuse the run too).
std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows, int limit = 50,
                                            bool expressions = true);

} // namespace report
