// SPDX-License-Identifier: GPL-3.0-or-later
#include "queue_print.h"

#include "check_export.h"
#include "command_table.h"
#include "printer_queue.h"
#include "progress_line.h"

#include "printing/printer_alignment.h"
#include "report/layout.h"
#include "report/printer_output.h"
#include "report/report_error.h"
#include "report/rows.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace cli {

namespace {

constexpr int kMaxCopies = 999;

// A printer on the queue with the template's paper and printer settings. A queue without that
// paper is refused: a check is never scaled, and nobody is there to choose another paper.
std::unique_ptr<QPrinter> openPrinter(const QueueTarget& target, const report::PageSetup& setup, const QString& title)
{
    requireQueue(target);
    // The queue must also be known to Qt's printer list, which is separate from the CUPS lookup in
    // requireQueue.
    if (QPrinterInfo::printerInfo(target.printer).isNull())
        throw text::Error(QStringLiteral("there is no printer queue \"%1\"").arg(target.printer));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(target.printer);
    // The name is read back after setting it: if Qt did not take the name, or the printer is
    // invalid, the queue is refused.
    if (printer->printerName() != target.printer || !printer->isValid())
        throw text::Error(QStringLiteral("the printer queue \"%1\" could not be opened").arg(target.printer));
    // The template's settings and paper are applied first; only then is it asked whether the queue
    // offers that paper.
    report::applyPrinterSettings(*printer, setup);
    report::applyReportPaper(*printer, setup);
    if (!report::printerOffersPaper(*printer, setup))
        throw text::Error(QStringLiteral("the printer queue \"%1\" does not offer the paper of this template, %2; "
                                         "nothing was printed (checks are never scaled to another paper)")
                              .arg(target.printer, report::reportPaperName(setup)));
    printer->setDocName(title);
    return printer;
}

QString copiesText(int copies)
{
    // One copy adds nothing to the summary; 3 copies adds ", 3 copies".
    return copies == 1 ? QString() : QStringLiteral(", %1 copies").arg(copies);
}

} // namespace

QStringList queueOptionNames()
{
    return {QStringLiteral("printer"), QStringLiteral("copies")};
}

std::optional<QueueTarget> queueTargetOption(const Options& options)
{
    const bool printer = options.has(QStringLiteral("printer"));
    const bool file = options.has(QStringLiteral("out"));
    // Exactly one of --out and --printer must be given. --copies goes only with --printer and
    // --format only with --out.
    if (printer && file)
        throw UsageError(QStringLiteral("choose either --out or --printer"));
    if (!printer && !file)
        throw UsageError(QStringLiteral("missing --out or --printer"));
    if (!printer) {
        if (options.has(QStringLiteral("copies")))
            throw UsageError(QStringLiteral("--copies goes with --printer only"));
        return std::nullopt;
    }
    if (options.has(QStringLiteral("format")))
        throw UsageError(QStringLiteral("--format goes with --out only"));
    QueueTarget target;
    target.printer = options.value(QStringLiteral("printer")).trimmed();
    if (target.printer.isEmpty())
        throw UsageError(QStringLiteral("--printer needs the name of a printer queue"));
    if (options.has(QStringLiteral("copies"))) {
        const QString text = options.value(QStringLiteral("copies")).trimmed();
        // The pattern takes one to four digits. "0" and "1000" pass it but fail the 1 to 999
        // range; "12345" fails the pattern and is read as 0, which is refused too.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        const int copies = digits.match(text).hasMatch() ? text.toInt() : 0;
        if (copies < 1 || copies > kMaxCopies)
            throw UsageError(QStringLiteral("--copies takes 1 to %1, not \"%2\"").arg(kMaxCopies).arg(text));
        target.copies = copies;
    }
    return target;
}

void requireQueue(const QueueTarget& target)
{
    requireQueueTakesJobs(target.printer);
}

void printChecks(const report::Definition& definition, const report::RowSource& rows, const QueueTarget& target,
                 const QString& rowNoun, QTextStream& out, bool allowErrors, int startPosition, bool withData)
{
    requireQueue(target);
    // The check rules are applied before the printer is opened, so a refused run sends nothing to
    // the queue.
    holdToCheckRules(definition, rows, out, allowErrors, withData);
    const auto printer = openPrinter(target, definition.page, definition.page.title);
    // The sink shifts output by the offset stored for this queue and prints the number of copies
    // the target holds.
    report::PrinterSink sink(*printer, printing::storedPrinterOffset(target.printer), target.copies);
    report::LayoutEngine engine(definition, rows);
    engine.setStartPosition(startPosition);
    ProgressLine progress(QStringLiteral("printing %1").arg(rowNoun));
    engine.setProgress([&progress](int done, int total) {
        progress.update(done, total);
        // The callback returns true after each update; it only feeds the progress line.
        return true;
    });
    const int pages = engine.run(sink);
    // The progress line is ended before the summary, so the summary starts on a line of its own.
    progress.finish();
    out << "printer " << target.printer << ": " << rows.rowCount() << " " << rowNoun << ", " << pages << " page(s)"
        << copiesText(target.copies) << "\n";
}

void printPage(const report::Definition& definition, const report::Page& page, const QueueTarget& target,
               const QString& title, QTextStream& out)
{
    // A single ready-made page is printed without the check rules; openPrinter still checks the
    // queue and the paper.
    const auto printer = openPrinter(target, definition.page, title);
    report::PrinterSink sink(*printer, printing::storedPrinterOffset(target.printer), target.copies);
    // The document is marked landscape when the page is wider than it is tall.
    sink.begin(report::DocumentInfo{title, page.size, page.size.width() > page.size.height()});
    sink.addPage(page);
    sink.end();
    out << "printer " << target.printer << ": " << title.toLower() << ", 1 page(s)" << copiesText(target.copies) << "\n";
}

} // namespace cli
