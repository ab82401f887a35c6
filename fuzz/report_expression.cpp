// SPDX-License-Identifier: GPL-3.0-or-later
// Any text given to the expression parser either parses or raises ExpressionError with a position
// inside the text (or just past its end); what parses evaluates over a row or raises
// ExpressionError, never anything else.

#include "report/check_columns.h"
#include "report/expression.h"
#include "report/report_error.h"
#include "report/rows.h"

#include <cstdint>
#include <cstdlib>

namespace {

const report::TableRowSource& sampleRows()
{
    static const report::TableRowSource rows = [] {
        QStringList names;
        for (const auto& c : report::checkColumns())
            names << c.name;
        report::TableRowSource r(names);
        std::vector<QVariant> row(names.size());
        row[size_t(report::checkColumnIndex(QStringLiteral("CheckNo")))] = 1001;
        row[size_t(report::checkColumnIndex(QStringLiteral("Amount")))] = QVariant::fromValue(report::Money::fromUnits(12345000));
        row[size_t(report::checkColumnIndex(QStringLiteral("CheckDate")))] = QDate(2024, 2, 29);
        row[size_t(report::checkColumnIndex(QStringLiteral("Payee1")))] = QStringLiteral("Jane");
        row[size_t(report::checkColumnIndex(QStringLiteral("Print")))] = true;
        r.addRow(row);
        return r;
    }();
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        report::Expression e = report::Expression::parse(source);
        e.bind(sampleRows());
        report::EvalContext context;
        context.rows = &sampleRows();
        context.row = 0;
        context.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
        const report::Value v = e.evaluate(context);
        (void)v.toText();
    } catch (const report::ExpressionError& e) {
        if (e.position() < 0 || e.position() > source.size() + 1)
            std::abort();
    }
    return 0;
}
