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
    static const TableRowSource rows = [] {
        QStringList names;
        for (const CheckColumn& c : checkColumns())
            names << c.name;
        return TableRowSource(names);
    }();
    return rows;
}

std::optional<QString> expressionProblem(const QString& source, const RowSource& rows)
{
    try {
        Expression::parse(source).bind(rows);
    } catch (const ExpressionError& e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

std::vector<TemplateProblem> checkTemplate(const Definition& definition)
{
    std::vector<TemplateProblem> problems;
    for (const Element& e : definition.elements)
        if (e.kind == ElementKind::Expression)
            if (const auto reason = expressionProblem(e.text, checkColumnRows()))
                problems.push_back({e.name, *reason});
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
    for (const TemplateProblem& p : problems)
        lines << QStringLiteral("element \"%1\": %2").arg(p.element, p.reason);
    return lines.join(QLatin1Char('\n'));
}

QString CheckProblem::describe() const
{
    return QStringLiteral("%1, element \"%2\": %3").arg(check, element, reason);
}

QString checkName(const RowSource& rows, int row)
{
    if (row < 0)
        return QStringLiteral("the report");
    const int column = rows.columnIndex(QStringLiteral("CheckNo"));
    const QVariant number = column >= 0 ? rows.value(row, column) : QVariant();
    if (!number.isNull() && !number.toString().trimmed().isEmpty())
        return QStringLiteral("check %1").arg(number.toString().trimmed());
    return QStringLiteral("the check in row %1").arg(row + 1);
}

std::vector<CheckProblem> findCheckProblems(const Definition& definition, const RowSource& rows, int limit,
                                            bool expressions)
{
    struct Prepared {
        const Element* element;
        std::optional<Expression> expression;
        QString reason;
        bool micr;
    };
    std::vector<Prepared> detail, other;
    for (const Element& e : definition.elements) {
        if (!e.isText() || !definition.band(e.band).enabled)
            continue;
        const bool micr = isMicrFamily(e.style.font.family);
        if ((e.kind == ElementKind::Label || !expressions) && !micr)
            continue;
        Prepared p{&e, std::nullopt, QString(), micr};
        if (e.kind == ElementKind::Expression) {
            try {
                Expression x = Expression::parse(e.text);
                x.bind(rows);
                p.expression = std::move(x);
            } catch (const ExpressionError& error) {
                p.reason = error.message();
            }
        }
        (e.band == BandKind::Detail ? detail : other).push_back(std::move(p));
    }

    const QRectF printable = definition.page.printableRect();
    const double pageWidth = definition.page.pageSize().width();
    EvalContext context;
    context.rows = &rows;
    context.reportTitle = definition.page.title;
    context.now = QDateTime::currentDateTime();

    std::vector<CheckProblem> problems;
    auto inspect = [&](const Prepared& p, int row) {
        const Element& e = *p.element;
        CheckProblem problem;
        problem.row = row;
        problem.element = e.name;
        QString text;
        if (e.kind == ElementKind::Label) {
            text = e.text;
        } else if (!p.expression) {
            problem.reason = p.reason;
        } else {
            context.row = row;
            try {
                text = displayText(p.expression->evaluate(context), e.displayFormat);
            } catch (const ReportError& error) {
                problem.reason = error.message();
            }
        }
        if (problem.reason.isEmpty() && p.micr) {
            const QRectF box = e.geometry.translated(printable.left(), printable.top());
            const QString micr = Micr::lineProblem(text, box, e.style.hAlign, e.style.font.pointSize, pageWidth);
            if (!micr.isEmpty()) {
                problem.kind = CheckProblem::Kind::Micr;
                problem.reason = QStringLiteral("MICR line: %1").arg(micr);
            }
        }
        if (problem.reason.isEmpty() || (!expressions && problem.kind != CheckProblem::Kind::Micr))
            return;
        problem.check = checkName(rows, row);
        problems.push_back(std::move(problem));
    };

    // Bands without a row (title, headers, footers) are checked once.
    for (const Prepared& p : other)
        if (int(problems.size()) < limit)
            inspect(p, -1);
    const std::vector<int> order = LayoutEngine(definition, rows).selectRows();
    for (int row : order)
        for (const Prepared& p : detail) {
            if (int(problems.size()) >= limit)
                return problems;
            inspect(p, row);
        }
    return problems;
}

} // namespace report
