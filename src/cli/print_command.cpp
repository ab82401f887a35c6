// SPDX-License-Identifier: GPL-3.0-or-later
// print: builds the print rows of a data folder the way the wizard's pages do and writes the
// checks of a template as an export.

#include "check_export.h"
#include "command_table.h"
#include "folder_password.h"
#include "progress_line.h"
#include "queue_print.h"
#include "print_register.h"

#include "printing/check_table_rows.h"
#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "report/exporters.h"
#include "report/layout.h"
#include "store/output_target.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <limits>
#include <optional>

namespace {

using cli::UsageError;

// A whole number written with digits only, within [minimum, the largest check number].
int number(const cli::Options& options, const QString& name, int minimum)
{
    // The value is trimmed, so " 12 " reads as 12.
    const QString text = options.value(name).trimmed();
    // The digits-only pattern refuses signs, inner spaces and decimals before toInt runs: "-5",
    // "+5" and "1.5" leave ok false.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    // toInt also fails on a value too large for int. "2147483648" matches the pattern but sets ok
    // to false, so the same error is raised. Leading zeros are accepted: "007" gives 7.
    const int value = digits.match(text).hasMatch() ? text.toInt(&ok) : 0;
    // The caller sets the minimum: --count takes 0 and up, --start takes 1 and up.
    if (!ok || value < minimum)
        throw UsageError(QStringLiteral("--%1 needs a whole number from %2 to 2147483647, not \"%3\"")
                             .arg(name)
                             .arg(minimum)
                             .arg(options.value(name)));
    return value;
}

int print(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        cli::refusePasswordArguments(args);
        QStringList rest = args;
        // Bare flags are stripped from the list before the remaining words are parsed as named
        // options. Each flag is true if it appeared at least once.
        const bool blank = rest.removeAll(QStringLiteral("--blank")) > 0;
        const bool data = rest.removeAll(QStringLiteral("--data")) > 0;
        const bool allowErrors = rest.removeAll(cli::kAllowErrorsOption) > 0;
        const bool record = rest.removeAll(cli::kRecordOption) > 0;
        const bool allowReissue = rest.removeAll(cli::kAllowReissueOption) > 0;
        // This removes --quiet and silences every ProgressLine made later in this run, including
        // the one the printer path creates.
        cli::ProgressLine::takeQuietOption(rest);
        const cli::Options options(rest, cli::passwordOptions() + cli::queueOptionNames()
                                             + QStringList{QStringLiteral("data-folder"), QStringLiteral("start"),
                                                           QStringLiteral("count"), QStringLiteral("template"),
                                                           QStringLiteral("out"), QStringLiteral("format"),
                                                            QStringLiteral("start-position")});
        if (!options.has(QStringLiteral("data-folder")))
            throw cli::UsageError(QStringLiteral("missing --data-folder"));
        // This call throws when both or neither of --out and --printer are given. A result of
        // nullopt means the checks go to a file.
        const std::optional<cli::QueueTarget> queue = cli::queueTargetOption(options);
        // The same equality test refuses both modes given together and neither mode given.
        if (blank == data)
            throw cli::UsageError(QStringLiteral("choose either --blank or --data"));
        if (data && (options.has(QStringLiteral("start")) || options.has(QStringLiteral("count"))))
            throw cli::UsageError(QStringLiteral("--start and --count go with --blank only"));

        std::optional<int> start;
        int count = 0;
        if (blank) {
            if (!options.has(QStringLiteral("count")))
                throw cli::UsageError(QStringLiteral("missing --count"));
            // A count of 0 passes the number check; only the blank mode reads --count and --start.
            count = number(options, QStringLiteral("count"), 0);
            if (options.has(QStringLiteral("start")))
                start = number(options, QStringLiteral("start"), 1);
            // The sum is done in qint64 so it cannot overflow int. For example, start 2147483000
            // with count 1000 gives a last number of 2147483999, which is over the int maximum and
            // is refused. A count of 0 gives start - 1, which always fits.
            if (start && qint64(*start) + count - 1 > std::numeric_limits<int>::max())
                throw cli::UsageError(QStringLiteral("the check numbers would pass 2147483647"));
        }

        // Before anything is done: a refused output or a queue that takes no jobs leaves the data
        // folder as it was.
        const report::ExportFormat format = queue ? report::defaultExportFormat() : cli::exportFormatOption(options);
        // Both the queue and the output path are checked here, before the data folder is opened,
        // so a refusal leaves no print rows built and nothing recorded.
        if (queue)
            cli::requireQueue(*queue);
        else
            store::OutputTarget::require(options.value(QStringLiteral("out")));

        const QString folder = options.value(QStringLiteral("data-folder"));
        if (!QFileInfo(folder).isDir())
            throw text::Error(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));

        // Opened as the program opens it at its start: an interrupted restore or re-keying is put
        // right first, and the tables of an older release are brought up to date.
        const auto session = cli::openDataFolder(folder, options, QStringLiteral("print"), err);
        store::Database& db = session->database();
        // The table named "update" is left out of this check; any other missing table stops the
        // run, and every missing name is listed.
        QStringList missing;
        for (const QString& table : db.missingTables())
            if (table != QLatin1String("update"))
                missing << table;
        if (!missing.isEmpty())
            throw text::Error(QStringLiteral("the data folder %1 lacks the table(s) %2")
                            .arg(QDir::toNativeSeparators(folder), missing.join(QLatin1String(", "))));

        const QVariantMap config = printing::ConfigRow::read(db);
        const report::Definition definition = cli::templateOption(options, db);

        // Both builders write the print rows into the database. CheckTableRows then reads whatever
        // the chosen builder left there.
        if (blank)
            printing::PrintRows::MakeCompleteBlankRows(db, start, count, config);
        else
            printing::PrintRows::MakeDataRows(db, config);
        const printing::CheckTableRows rows(db);
        if (rows.rowCount() == 0)
            throw text::Error(QStringLiteral("No check records to print"));
        // The guard against repeated checks runs after the rows exist and before any output, so a
        // refused run writes and records nothing.
        cli::guardRepeats(db, allowReissue, out);

        if (queue) {
            // Printing to a queue always records the run, while a file output is recorded only
            // with --record.
            cli::printChecks(definition, rows, *queue, QStringLiteral("check(s)"), out, allowErrors,
                             cli::startPositionOption(options, definition), data);
            // Checks on paper are issued: a spoiled one is voided in the register afterwards.
            cli::recordRun(db, options, QStringLiteral("printer %1").arg(queue->printer), out);
            return 0;
        }
        cli::writeChecks(definition, rows, format, options.value(QStringLiteral("out")), QStringLiteral("check(s)"), out,
                          allowErrors, cli::startPositionOption(options, definition), data);
        if (record)
            cli::recordRun(db, options, store::OutputTarget::resolve(options.value(QStringLiteral("out"))), out);
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("print"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("print"),
    QStringLiteral("print --data-folder DIR (--blank [--start N] --count N | --data) [--template NAME] (--out FILE "
                   "[--format pdf|rtf|txt|wmf|htm|csv|xml|xlsx] | --printer NAME [--copies N]) [--password-file FILE] "
                   "[--allow-errors] [--start-position N] [--record] [--allow-reissue] [--quiet]"),
    QStringLiteral("Builds the print rows of a data folder (blank checks or the records marked for printing) and "
                   "writes the checks of a template. Refuses the run, naming check, field and reason, when a check with data "
                   "lacks its date, payee, a positive amount or the matching amount in words, when a text of these is cut, "
                   "when a MICR line is incomplete or a bank could not read it, and when an expression fails unless "
                   "--allow-errors is given (which lets only the error mark print). --start-position leaves the first places of a sheet "
                   "of several checks empty. --printer prints on that printer queue instead, on the template's paper and with the "
                   "printer's stored offsets, and enters the checks in the check register as printed; on a terminal, progress shows "
                   "on standard error unless --quiet is given. --record enters the checks written to a file in the check register "
                   "and clears the Print marks of their records. A check number the register already holds for the account, or a "
                   "payee and amount paid in the last 30 days, refuses the run unless --allow-reissue is given."),
    print,
});

} // namespace
