// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing from the command line: --printer NAME sends the pages to a printer queue, on the
// template's paper, moved by the offsets stored for that printer, --copies N times.

#include "report/definition.h"
#include "report/page.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace report {
class RowSource;
}

namespace cli {

class Options;

struct QueueTarget {
    QString printer;
    int copies = 1;
};

// The options a printing command adds to its own.
QStringList queueOptionNames();

// --printer and --copies: the queue to print on; none when the command writes a file. Exactly
// one of --out and --printer is wanted, and --copies (1 to 999) goes with --printer only. Throws
// UsageError.
std::optional<QueueTarget> queueTargetOption(const Options& options);

// Throws text::Error in the queue's words before any work is done, when the queue is unknown,
// stopped or refuses jobs.
void requireQueue(const QueueTarget& target);

// Lays `definition` out over `rows` and prints the pages on the queue, after holding every check
// to the check rules as the file route does (see writeChecks). Tells `out` what was sent.
void printChecks(const report::Definition& definition, const report::RowSource& rows, const QueueTarget& target,
                 const QString& rowNoun, QTextStream& out, bool allowErrors = false, int startPosition = 1,
                 bool withData = true);

// Prints one page laid out on `definition`'s paper (the alignment test) on the queue.
void printPage(const report::Definition& definition, const report::Page& page, const QueueTarget& target,
               const QString& title, QTextStream& out);

} // namespace cli
