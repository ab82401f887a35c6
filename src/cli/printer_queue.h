// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer queues of the print system, as the commands that print on one see them: whether a
// queue exists, takes jobs and runs, in the queue's own words.

#include <QString>

#include <optional>
#include <vector>

namespace cli {

struct PrinterQueue {
    QString name;
    bool isDefault = false;
    bool accepting = true;      // takes new jobs
    bool stopped = false;       // holds its jobs until it is started again
    QString stateMessage;       // what the queue says of itself ("Paused", "Out of paper"), may be empty
    QString reasons;            // its state reasons ("paused", "media-empty-error"), may be empty
};

// Every queue the print system offers, by name.
std::vector<PrinterQueue> printerQueues();

// The queue `name`; none when the print system has no queue of that name.
std::optional<PrinterQueue> findPrinterQueue(const QString& name);

// Throws text::Error, with the queue's own words, when the queue `name` is unknown, stopped or
// does not take jobs.
void requireQueueTakesJobs(const QString& name);

} // namespace cli
