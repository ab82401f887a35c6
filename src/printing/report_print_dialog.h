// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print dialog of a report: it opens on the report's paper and orientation, and the pages go
// out on that paper whatever the printer's own default is.

#include "report/definition.h"

class QPrinter;
class QWidget;

namespace platform {
class MessageBox;
}

namespace printing {

// Shows the print dialog for `pageCount` pages with the report's paper selected, including on
// the printer's properties page, which otherwise opens on the queue's default paper. True on
// Print.
bool execReportPrintDialog(QPrinter& printer, const report::PageSetup& setup, int pageCount, QWidget* parent);

// Puts the report's paper and orientation on the printer for the job. When the queue does not
// offer that paper, the user chooses between the queue's own paper at full size (nothing is
// scaled) and not printing: false when the user does not print.
bool putReportPaper(QPrinter& printer, const report::PageSetup& setup, platform::MessageBox& box);

} // namespace printing
