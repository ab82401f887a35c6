// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing laid-out pages on a QPrinter.

#include "report/definition.h"
#include "report/page.h"
#include "report/printer_offset.h"

#include <functional>
#include <memory>
#include <vector>

class QPageSize;
class QPainter;
class QPrinter;

namespace report {

// Draws `page` as printPages() puts it on a printer of `dotsPerInchX/Y`: moved by `offset`.
void paintPrintedPage(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY,
                      PrinterOffset offset);

// Puts the report's printer settings on the printer: duplex, orientation, paper source and paper
// size. Copies and collation stay as the print dialog left them.
void applyPrinterSettings(QPrinter& printer, const PageSetup& setup);

// The paper the report is laid out on, as the printer names it.
QPageSize reportPaperSize(const PageSetup& setup);

// Puts the report's paper size and orientation on the printer (again, after a print dialog that
// may have put its queue's default paper there): checks are never printed on another paper
// unless the user chooses so.
void applyReportPaper(QPrinter& printer, const PageSetup& setup);

// True when the printer's queue offers the report's paper (a paper of that size, either way
// round, or a custom size that holds it). Printing to a file offers every paper.
bool printerOffersPaper(const QPrinter& printer, const PageSetup& setup);

// The question when the queue does not offer the report's paper: printing on the queue's own
// paper at full size, nothing scaled, or not at all.
QString paperNotOfferedQuestion(const QPrinter& printer, const PageSetup& setup);

// Puts the queue's default paper on the printer, in the report's orientation. The pages still
// print at full size from the paper's corner: nothing is scaled.
void useQueuePaper(QPrinter& printer, const PageSetup& setup);

// A name for the report's paper: "Letter (8.5 x 11 in)".
QString reportPaperName(const PageSetup& setup);

// Prints pages `fromPage` to `toPage` (1-based, inclusive; 0 for "to the last page") with the
// printer's copy count and collation. When the printer cannot make copies itself, the pages are
// sent once per copy: collated as 1 2 3 1 2 3, else 1 1 2 2 3 3. Throws ReportError when the
// printer cannot be started.
void printPages(QPrinter& printer, const std::vector<Page>& pages, int fromPage, int toPage,
                PrinterOffset offset = {});

// Prints with the range that a print dialog left on the printer (all pages, or its page range).
void printPages(QPrinter& printer, const std::vector<Page>& pages, PrinterOffset offset = {});

// The same for a report of `count` pages that are laid out one at a time as they print:
// `pageAt(n)` gives page n (1-based).
void printPages(QPrinter& printer, int count, const std::function<Page(int)>& pageAt, PrinterOffset offset = {});

// Prints the pages a layout sends, one at a time, on a printer whose paper is already set: moved
// by `offset`, `copies` times. The copies are made by the printer when it can (collated), else
// each page is sent `copies` times. Throws ReportError when the printer cannot be started or
// reports an error at the end of the job.
class PrinterSink : public PageSink {
public:
    PrinterSink(QPrinter& printer, PrinterOffset offset, int copies = 1);
    ~PrinterSink() override;
    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

private:
    QPrinter& printer_;
    PrinterOffset offset_;
    int ownCopies_ = 1;
    bool first_ = true;
    std::unique_ptr<QPainter> painter_;
};

} // namespace report
