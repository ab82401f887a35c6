// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/template_check.h"

#include "report/check_columns.h"
#include "report/expression.h"
#include "report/fonts.h"
#include "report/layout.h"
#include "report/micr_line.h"
#include "report/report_error.h"
#include "report/rows.h"

#include <optional>

namespace report {

namespace {

// The print rows' columns without any row: what a template's fields are checked against.
const TableRowSource& checkColumnRows()
{
    // Built once, on the first call, from the names of checkColumns() alone, and shared by every
    // later check.
    static const TableRowSource rows = [] {
        QStringList names;
        for (const CheckColumn& c : checkColumns())
            names << c.name;
        return TableRowSource(names);
    }();
    return rows;
}

// Returns the message of the ExpressionError thrown while parsing or binding, or nullopt when the
// source both parses and binds to `rows`.
std::optional<QString> expressionProblem(const QString& source, const RowSource& rows)
{
    try {
        // Binding against `rows` is the step that checks field names; parsing alone checks only
        // the syntax.
        Expression::parse(source).bind(rows);
    } catch (const ExpressionError& e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

std::vector<TemplateProblem> checkTemplate(const Definition& definition)
{
    // Element problems come first, in element order, then Filter, then Sort; elements of any other
    // kind are not checked.
    std::vector<TemplateProblem> problems;
    for (const Element& e : definition.elements)
        if (e.kind == ElementKind::Expression)
            if (const auto reason = expressionProblem(e.text, checkColumnRows()))
                problems.push_back({e.name, *reason});
    // A filter or sort made only of blanks counts as none, so it is not checked.
    if (!definition.dataset.filter.trimmed().isEmpty())
        if (const auto reason = expressionProblem(definition.dataset.filter, checkColumnRows()))
            problems.push_back({QStringLiteral("Filter"), *reason});
    if (!definition.dataset.sortField.trimmed().isEmpty())
        if (const auto reason = expressionProblem(definition.dataset.sortField, checkColumnRows()))
            problems.push_back({QStringLiteral("Sort"), *reason});
    return problems;
}

QString describeTemplateProblems(const std::vector<TemplateProblem>& problems)
{
    QStringList lines;
    // One line per problem and no trailing newline; an empty list gives an empty string.
    for (const TemplateProblem& p : problems)
        lines << QStringLiteral("element \"%1\": %2").arg(p.element, p.reason);
    return lines.join(QLatin1Char('\n'));
}

std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows,
                                            const CheckRuleOptions& options)
{
    // Each call builds a new LayoutEngine for its measuring pass, so nothing is kept between
    // calls.
    return LayoutEngine(definition, rows).checkProblems(options);
}

std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows, int limit,
                                            bool expressions)
{
    // With the data rules off, only failing expressions and MICR lines can be reported.
    CheckRuleOptions options;
    options.withData = false;
    options.expressions = expressions;
    options.limit = limit;
    std::vector<CheckProblem> problems = findCheckProblems(definition, rows, options);
    // Cut texts of blank checks are told where they show, not here.
    std::erase_if(problems, [](const CheckProblem& p) { return !p.stopsPrinting(); });
    return problems;
}

} // namespace report
