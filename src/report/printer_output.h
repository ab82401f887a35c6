// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing laid-out pages on a QPrinter.

#include "report/definition.h"
#include "report/page.h"
#include "report/printer_offset.h"

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Draws `page` as printPages() puts it on a printer of `dotsPerInchX/Y`: moved by `offset`.
void paintPrintedPage(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY,
                      PrinterOffset offset);

// Puts the report's printer settings on the printer: duplex, orientation, paper source and paper
// size. Copies and collation stay as the print dialog left them.
void applyPrinterSettings(QPrinter& printer, const PageSetup& setup);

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

} // namespace report
