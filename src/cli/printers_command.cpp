// SPDX-License-Identifier: GPL-3.0-or-later
// printers: the printer queues the checks can be printed on, with the paper each takes by
// default and the offsets stored for it.

#include "command_table.h"
#include "printer_queue.h"

#include "printing/printer_alignment.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <QTextStream>

namespace {

QString inches(double value)
{
    // The value is written with two decimals, so 0.1 prints as "0.10".
    return QString::number(value, 'f', 2);
}

int printers(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        // Options is built with an empty list of allowed names.
        const cli::Options options(args, {});
        const std::vector<cli::PrinterQueue> queues = cli::printerQueues();
        if (queues.empty()) {
            out << "no printer queues\n";
            return 0;
        }
        for (const cli::PrinterQueue& q : queues) {
            const QPrinterInfo info = QPrinterInfo::printerInfo(q.name);
            // A queue that Qt cannot see gets a default QPageSize, which is invalid and prints as
            // "unknown".
            const QPageSize paper = info.isNull() ? QPageSize() : info.defaultPageSize();
            const report::PrinterOffset offset = printing::storedPrinterOffset(q.name);
            QStringList state;
            if (q.isDefault)
                state << QStringLiteral("default");
            if (q.stopped)
                state << QStringLiteral("stopped");
            if (!q.accepting)
                state << QStringLiteral("not taking jobs");
            out << q.name << "\tpaper " << (paper.isValid() ? paper.name() : QStringLiteral("unknown"));
            // An offset equal to a default-constructed PrinterOffset is shown as "no offset"
            // rather than as zeros.
            if (offset == report::PrinterOffset{})
                out << "\tno offset";
            else
                out << "\toffset " << inches(offset.x) << " in right, " << inches(offset.y) << " in down";
            if (!state.isEmpty())
                out << "\t" << state.join(QStringLiteral(", "));
            // Each queue gives one tab-separated line, for example "Office\tpaper Letter\tno
            // offset\tdefault, stopped".
            out << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("printers"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("printers"),
    QStringLiteral("printers"),
    QStringLiteral("Lists the printer queues, one a line: its name, the paper it takes by default and the offsets "
                   "stored for it (print --printer moves the checks by them), and whether it is the default queue, "
                   "stopped or not taking jobs."),
    printers,
});

} // namespace
