// SPDX-License-Identifier: GPL-3.0-or-later
// align-test: writes the alignment test page of a data folder's check template to a file, the page
// that the program's alignment dialog prints.

#include "check_export.h"
#include "command_table.h"
#include "folder_password.h"
#include "queue_print.h"

#include "report/alignment_test.h"
#include "report/exporters.h"
#include "store/output_target.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Checks the options and the output before opening the data folder. It then builds the single test
// page and either queues it for a printer or exports it to --out. Any std::exception becomes a
// failure message and exit code.
int alignTest(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        // Passwords are refused on the command line before the options are parsed.
        cli::refusePasswordArguments(args);
        const cli::Options options(args, QStringList{QStringLiteral("data-folder"), QStringLiteral("template"),
                                                     QStringLiteral("out"), QStringLiteral("format")}
                                             + cli::passwordOptions() + cli::queueOptionNames());
        if (!options.has(QStringLiteral("data-folder")))
            throw cli::UsageError(QStringLiteral("missing --data-folder"));
        const std::optional<cli::QueueTarget> queue = cli::queueTargetOption(options);
        // The format is read from the options only when writing a file. A queued page uses the
        // default export format.
        const report::ExportFormat format = queue ? report::defaultExportFormat() : cli::exportFormatOption(options);
        // Before the folder is opened: a refused output or queue leaves it as it was.
        if (queue)
            cli::requireQueue(*queue);
        else
            store::OutputTarget::require(options.value(QStringLiteral("out")));
        const QString folder = options.value(QStringLiteral("data-folder"));
        // Checked before opening, so a missing folder gives a plain message instead of whatever
        // opening would report.
        if (!QFileInfo(folder).isDir())
            throw text::Error(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));

        const auto session = cli::openDataFolder(folder, options, QStringLiteral("align-test"), err);
        store::Database& db = session->database();
        // Both tables are needed: the template rows, and the config row that names the chosen
        // template when --template is absent.
        if (db.missingTables().contains(QStringLiteral("template")) || db.missingTables().contains(QStringLiteral("config")))
            throw text::Error(QStringLiteral("the data folder %1 lacks its templates").arg(QDir::toNativeSeparators(folder)));
        const report::Definition definition = cli::templateOption(options, db);

        const report::Page page = report::alignmentTestPage(definition);
        if (queue) {
            // The printer path returns here; no exporter or output file is created.
            cli::printPage(definition, page, *queue, QStringLiteral("Alignment test"), out);
            return 0;
        }
        const QString target = options.value(QStringLiteral("out"));
        const auto exporter = report::makeExporter(format, target);
        // The document is marked landscape exactly when the page is wider than it is tall.
        exporter->begin(report::DocumentInfo{QStringLiteral("Alignment test"), page.size,
                                             page.size.width() > page.size.height()});
        exporter->addPage(page);
        exporter->end();
        // Reports the absolute path, so a relative --out shows where the file went.
        out << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()) << ": alignment test, 1 page(s)\n";
        return 0;
    } catch (const std::exception& e) {
        // The command's name prefixes the message, and the return value is the process's exit
        // code.
        return cli::reportFailure(err, QStringLiteral("align-test"), e);
    }
}

// Registered during static initialization, so the command table knows align-test before main
// parses any arguments.
const cli::CommandRegistration registration({
    QStringLiteral("align-test"),
    QStringLiteral("align-test --data-folder DIR [--template NAME] (--out FILE [--format pdf|rtf|txt|wmf|htm|csv|xml|xlsx] "
                   "| --printer NAME [--copies N]) [--password-file FILE]"),
    QStringLiteral("Writes the alignment test page: one sheet of the template with sample data, VOID across each "
                   "check, its outline and crop marks, and a ruler in tenths of an inch along the top and left edge."),
    alignTest,
});

} // namespace
