// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer_queue.h"

#include "text/error.h"

#include <cups/cups.h>

#include <QStringList>

#include <algorithm>

namespace cli {

namespace {

QString option(const cups_dest_t& dest, const char* name)
{
    // cupsGetOption returns null for an option the destination lacks, which becomes a null QString
    // here.
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? QString::fromUtf8(value) : QString();
}

PrinterQueue queueOf(const cups_dest_t& dest)
{
    PrinterQueue q;
    q.name = QString::fromUtf8(dest.name);
    q.isDefault = dest.is_default != 0;
    const QString accepting = option(dest, "printer-is-accepting-jobs");
    // A missing printer-is-accepting-jobs option counts as accepting; only a value other than
    // "true" or "1" marks the queue as refusing jobs.
    q.accepting = accepting.isEmpty() || accepting == QLatin1String("true") || accepting == QLatin1String("1");
    // IPP printer-state: 3 idle, 4 processing, 5 stopped.
    q.stopped = option(dest, "printer-state") == QLatin1String("5");
    q.stateMessage = option(dest, "printer-state-message").trimmed();
    QStringList reasons = option(dest, "printer-state-reasons").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The keyword "none" is dropped, so "none" alone gives empty reasons and "paused,none" gives
    // "paused".
    reasons.removeAll(QStringLiteral("none"));
    q.reasons = reasons.join(QStringLiteral(", "));
    return q;
}

// The queue's words for a state: its message, else its reasons.
QString words(const PrinterQueue& q)
{
    if (!q.stateMessage.isEmpty())
        return q.stateMessage;
    return q.reasons;
}

} // namespace

std::vector<PrinterQueue> printerQueues()
{
    cups_dest_t* dests = nullptr;
    // cupsGetDests2 fills dests with an array that cupsFreeDests releases below. A count of 0
    // leaves the list empty.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterQueue> queues;
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance)
            queues.push_back(queueOf(dests[i]));
    cupsFreeDests(count, dests);
    // The queues are sorted by QString comparison, which compares UTF-16 code units, so the order
    // is case-sensitive.
    std::sort(queues.begin(), queues.end(), [](const PrinterQueue& a, const PrinterQueue& b) { return a.name < b.name; });
    return queues;
}

std::optional<PrinterQueue> findPrinterQueue(const QString& name)
{
    // An empty name is answered with no queue without asking the print system.
    if (name.isEmpty())
        return std::nullopt;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return std::nullopt;
    PrinterQueue q = queueOf(*dest);
    // q already holds copies of the option strings as QStrings, so the destination can be freed
    // before the request is made.
    cupsFreeDests(1, dest);

    // The list of destinations may carry the state without the queue's message: asked for it.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     q.name.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                         "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    // A failed request leaves the values read from the destination list. Only the attributes found
    // in a response overwrite them, each one on its own.
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            q.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            q.accepting = ippGetBoolean(a, 0) != 0;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            q.stateMessage = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
            QStringList reasons;
            for (int i = 0; i < ippGetCount(a); ++i)
                if (const char* r = ippGetString(a, i, nullptr); r && qstrcmp(r, "none") != 0)
                    reasons << QString::fromUtf8(r);
            q.reasons = reasons.join(QStringLiteral(", "));
        }
        ippDelete(response);
    }
    return q;
}

void requireQueueTakesJobs(const QString& name)
{
    const std::optional<PrinterQueue> q = findPrinterQueue(name);
    if (!q) {
        // The last print-system error from the failed lookup is appended in parentheses only when
        // it is non-empty.
        const QString why = QString::fromUtf8(cupsLastErrorString());
        throw text::Error(QStringLiteral("there is no printer queue \"%1\"%2")
                              .arg(name, why.isEmpty() ? QString() : QStringLiteral(" (the print system says: %1)").arg(why)));
    }
    const QString said = words(*q);
    // Empty words give no suffix; otherwise the suffix reads, for example, ": Out of paper".
    const QString saying = said.isEmpty() ? QString() : QStringLiteral(": %1").arg(said);
    // The accepting check comes first, so a queue that is both stopped and refusing jobs is
    // reported as not taking jobs.
    if (!q->accepting)
        throw text::Error(QStringLiteral("the printer queue \"%1\" does not take jobs%2").arg(name, saying));
    if (q->stopped)
        throw text::Error(QStringLiteral("the printer queue \"%1\" is stopped%2").arg(name, saying));
}

} // namespace cli
