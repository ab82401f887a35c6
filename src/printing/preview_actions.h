// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the print preview decides when the user prints or exports, apart from its window: whether
// a print run uses up the check numbers, and which files an export writes, replaces and removes.

#include "report/exporters.h"

#include <QString>
#include <QStringList>

namespace printing {

namespace PreviewActions {

// True when a print run of pageCount pages used up the check stock to its highest number, so
// that the next check number follows the last one printed: every page was printed, or a range
// that reaches the last page. A shorter range leaves open which numbers went out. toPage is the
// last page of a range (0 or less: none).
bool printAdvancesCheckNumber(bool pageRange, int toPage, int pageCount);

// The export that a file name and a format chosen in the list ask for.
struct ExportTarget {
    report::ExportFormat format;
    QString fileName; // with the extension of the format
};
// A name that ends in one of the formats' extensions asks for that format, whatever the list says
// (formatIndex: the position in report::exportFormats(), clamped to it).
ExportTarget exportTarget(const QString& chosenFileName, int formatIndex);
// True when the files of an export depend on the number of pages (a file per page).
bool needsPageCount(report::ExportFormat format);

struct ExportPlan {
    QStringList files;    // every file the export writes
    QStringList replaced; // of those, the ones that exist now
    QStringList stale;    // files of an earlier export of that name that go
    // The one question before anything is replaced or removed; empty when nothing is.
    QString question() const;
    // What the user is told when the export is written (with the exporter's own notice).
    QString doneMessage(const QString& fileName, const QString& notice) const;
};
ExportPlan planExport(const ExportTarget& target, int pageCount);

} // namespace PreviewActions

} // namespace printing
