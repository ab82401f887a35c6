// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace report {

// How far a printer's ink lands from where the page puts it, corrected for when printing: every
// item moves by this much, in inches (positive: to the right and down). Only the printing path
// applies it; the preview and every export stay at the design position.
struct PrinterOffset {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const PrinterOffset&) const = default;
};

} // namespace report
