// SPDX-License-Identifier: GPL-3.0-or-later
// render: lays a check template out over print rows from a CSV file and writes an export.

#include "check_export.h"
#include "command_table.h"
#include "progress_line.h"
#include "queue_print.h"

#include "report/csv_rows.h"
#include "report/definition.h"
#include "report/exporters.h"
#include "report/layout.h"
#include "store/output_target.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int render(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        QStringList rest = args;
        // --allow-errors is taken out of the list before Options parses it, and so is --quiet by
        // takeQuietOption. Any number of copies of the flag counts as one.
        const bool allowErrors = rest.removeAll(cli::kAllowErrorsOption) > 0;
        cli::ProgressLine::takeQuietOption(rest);
        const cli::Options options(rest, QStringList{QStringLiteral("template"), QStringLiteral("rows"),
                                                     QStringLiteral("format"), QStringLiteral("out"),
                                                     QStringLiteral("start-position")}
                                             + cli::queueOptionNames());
        // Only --template and --rows are checked here. Whether --out or --printer is given is
        // decided by queueTargetOption.
        for (const char* required : {"template", "rows"})
            if (!options.has(QLatin1String(required)))
                throw cli::UsageError(QStringLiteral("missing --%1").arg(QLatin1String(required)));
        const std::optional<cli::QueueTarget> queue = cli::queueTargetOption(options);

        // When printing, --format is not read; the default export format is used only to fill the
        // variable.
        const report::ExportFormat format = queue ? report::defaultExportFormat() : cli::exportFormatOption(options);
        // The queue or the output path is checked before the template and rows are loaded, so a
        // wrong target fails before any layout work.
        if (queue)
            cli::requireQueue(*queue);
        else
            store::OutputTarget::require(options.value(QStringLiteral("out")));

        const report::Definition definition = report::Definition::load(options.value(QStringLiteral("template")));
        // Read from the file as the layout goes: a long file costs no more memory than a short one.
        const report::CsvFileRows rows(options.value(QStringLiteral("rows")));

        // rowsHaveData chooses which check rules apply: the full data rules, or the MICR rules
        // only.
        if (queue) {
            cli::printChecks(definition, rows, *queue, QStringLiteral("row(s)"), out, allowErrors,
                             cli::startPositionOption(options, definition), report::CheckRules::rowsHaveData(rows));
            return 0;
        }
        cli::writeChecks(definition, rows, format, options.value(QStringLiteral("out")), QStringLiteral("row(s)"), out,
                          allowErrors, cli::startPositionOption(options, definition),
                          report::CheckRules::rowsHaveData(rows));
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("render"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("render"),
    QStringLiteral("render --template FILE --rows FILE.csv (--out FILE [--format pdf|rtf|txt|wmf|htm|csv|xml|xlsx] "
                   "| --printer NAME [--copies N]) [--allow-errors] [--start-position N] [--quiet]"),
    QStringLiteral("Lays a check template out over print rows from a CSV file and writes the pages. Rows with an amount, payee or "
                   "date are checks with data and are held to the same rules as print --data; others to the MICR rules only. "
                   "Refuses rows on which an expression fails unless --allow-errors is given. --start-position "
                   "leaves the first places of a sheet of several checks empty. --printer prints on that printer queue instead, on the "
                   "template's paper and with the printer's stored offsets."),
    render,
});

} // namespace
