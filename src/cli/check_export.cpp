// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_export.h"

#include "command_table.h"
#include "progress_line.h"

#include "printing/config_row.h"
#include "printing/print_template.h"
#include "report/definition.h"
#include "report/layout.h"
#include "report/report_error.h"
#include "report/rows.h"
#include "report/template_check.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

// --template picks a template by name, and an unknown name is a usage error. Without it, the
// template named by the config row's ConfigTemplateID is used.
report::Definition templateOption(const Options& options, store::Database& db)
{
    QString templateId;
    if (options.has(QStringLiteral("template"))) {
        const QString name = options.value(QStringLiteral("template"));
        const auto id = printing::PrintTemplate::idByName(db, name);
        if (!id)
            throw UsageError(QStringLiteral("unknown template \"%1\"").arg(name));
        templateId = *id;
    } else {
        templateId = printing::ConfigRow::text(printing::ConfigRow::read(db), QStringLiteral("ConfigTemplateID"));
    }
    // No definition, for instance when ConfigTemplateID names no template, is reported as a usage
    // error that suggests --template.
    auto definition = printing::PrintTemplate::definition(db, templateId);
    if (!definition)
        throw UsageError(QStringLiteral("no check template is chosen in the data folder; name one with --template"));
    return std::move(*definition);
}

report::ExportFormat exportFormatOption(const Options& options)
{
    // Without --format, an output name that ends in a format's extension asks for that format.
    if (!options.has(QStringLiteral("format")))
        return report::exportFormatFromFileName(options.value(QStringLiteral("out"))).value_or(report::defaultExportFormat());
    // Lower-cased first, so --format PDF is accepted as pdf.
    const QString name = options.value(QStringLiteral("format")).toLower();
    if (const auto format = report::exportFormatFromCliName(name))
        return *format;
    QStringList names;
    for (const auto& f : report::exportFormats())
        names << f.cliName;
    // The error lists every format's command-line name, joined by commas.
    throw UsageError(QStringLiteral("unknown format \"%1\" (one of: %2)").arg(name, names.join(QLatin1String(", "))));
}

int startPositionOption(const Options& options, const report::Definition& definition)
{
    // Without the option, printing starts at the first check position on the sheet.
    if (!options.has(QStringLiteral("start-position")))
        return 1;
    const QString text = options.value(QStringLiteral("start-position")).trimmed();
    // The range comes from the template. With three checks to a page, 1 to 3 are accepted and "4"
    // or "x" is a usage error.
    const int places = report::LayoutEngine::detailBandsPerPage(definition);
    bool ok = false;
    const int position = text.toInt(&ok);
    if (!ok || position < 1 || position > places)
        throw UsageError(
            QStringLiteral("--start-position takes 1 to %1 for this template, not \"%2\"").arg(places).arg(text));
    return position;
}

void holdToCheckRules(const report::Definition& definition, const report::RowSource& rows, QTextStream& out,
                      bool allowErrors, bool withData)
{
    // Checked before the exporter exists, so that a refusal leaves no file. --allow-errors lets
    // only failing expressions print their mark: never a missing, wrong or cut date, payee,
    // amount or amount in words, nor a MICR line a bank cannot read.
    report::CheckRuleOptions rules;
    rules.withData = withData;
    // Expression problems are checked only without --allow-errors. The other rules always apply.
    rules.expressions = !allowErrors;
    rules.words = report::CheckRules::userWords();
    const auto problems = report::findCheckProblems(definition, rows, rules);
    std::vector<report::CheckProblem> stopping, warnings;
    for (const report::CheckProblem& p : problems)
        (p.stopsPrinting() ? stopping : warnings).push_back(p);
    if (!stopping.empty()) {
        QString message = QStringLiteral("%1 problem(s), nothing was written:\n%2")
                              .arg(stopping.size() >= size_t(rules.limit) ? QStringLiteral("at least %1").arg(stopping.size())
                                                                          : QString::number(stopping.size()),
                                   report::describeCheckProblems(stopping));
        if (std::any_of(stopping.begin(), stopping.end(),
                        [](const report::CheckProblem& p) { return p.kind == report::CheckProblem::Kind::Expression; }))
            message += QStringLiteral("\n(%1 prints the error mark for failing expressions)").arg(kAllowErrorsOption);
        // Thrown before any exporter exists, so a refusal leaves no output file.
        throw report::ReportError(message);
    }
    for (const report::CheckProblem& p : warnings)
        out << "warning: " << p.describe() << "\n";
}

// Checks the rules, then lays out and exports the rows from the start position. It reports the row
// and page counts with the absolute target path.
void writeChecks(const report::Definition& definition, const report::RowSource& rows, report::ExportFormat format,
                 const QString& target, const QString& rowNoun, QTextStream& out, bool allowErrors, int startPosition,
                 bool withData)
{
    holdToCheckRules(definition, rows, out, allowErrors, withData);
    // Created only after the rules pass; holdToCheckRules throws otherwise.
    const auto exporter = report::makeExporter(format, target);
    report::LayoutEngine engine(definition, rows);
    engine.setStartPosition(startPosition);
    ProgressLine progress(QStringLiteral("writing %1").arg(rowNoun));
    // The callback forwards each count to the progress line and always returns true.
    engine.setProgress([&progress](int done, int total) {
        progress.update(done, total);
        return true;
    });
    // run returns the number of pages written, which goes into the summary line.
    const int pages = engine.run(*exporter);
    progress.finish();
    out << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) << ": " << rows.rowCount() << " "
        << rowNoun << ", " << pages << " page(s)\n";
}

} // namespace cli
