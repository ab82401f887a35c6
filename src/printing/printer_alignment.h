// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The offsets that put a printer's ink where the page puts it, kept per printer name.

#include "report/printer_offset.h"

#include <QString>

namespace printing {

// Offsets go up to half an inch either way, in steps of 1/100 in.
inline constexpr double kMaxPrinterOffset = 0.5;
inline constexpr double kPrinterOffsetStep = 0.01;

// The stored offset of `printerName` (none for a printer never aligned, or for printing to a file,
// which has no name). Stored values outside the range are brought into it.
report::PrinterOffset storedPrinterOffset(const QString& printerName);

// Keeps `offset`, rounded to the step and brought into the range, for `printerName`, and writes
// it to the settings file at once. Throws text::Error for an empty printer name and, naming the
// file and the reason, when the settings file cannot be written.
void storePrinterOffset(const QString& printerName, report::PrinterOffset offset);

// An offset rounded to the step and brought into the range.
report::PrinterOffset normalizedPrinterOffset(report::PrinterOffset offset);

} // namespace printing
