// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alignment test page: one sheet of a check template with sample data, printed on plain paper
// and held against the check stock to the light to read how far the printer puts the page off.

#include "report/definition.h"
#include "report/page.h"
#include "report/rows.h"

#include <vector>

namespace report {

// The element that names the check face of a template whose detail band holds more than the check
// (a stub, a voucher): a rectangle in the detail band, drawn without a pen, which the designer
// shows.
inline const QString kCheckFaceElement = QStringLiteral("CheckFace");

// Bottom strip of a check face that belongs to the MICR line, and the pitch of its characters.
inline constexpr double kMicrBandHeight = 0.625;
inline constexpr double kMicrPitch = 0.125;

// Margin of the paper that a printer cannot reach: the test page puts no mark of its own there.
inline constexpr double kUnprintableMargin = 0.25;

// The check face within the detail band, in inches from the band's top-left corner: the
// CheckFace rectangle where the template has one, else the whole band.
QRectF checkFace(const Definition& definition);

// Where marks may go on the sheet: inside the template's margins and off the edge a printer
// cannot reach.
QRectF alignmentPrintableArea(const Definition& definition);

// Sample print rows, one per check: payee, amount and date as a real check carries them.
TableRowSource alignmentSampleRows(int count);

// The first sheet of `definition` filled with sample data, a thin outline of each check face, the
// word VOID across each face (never on a stub), crop marks at its corners inside the printable
// area, a ruler in tenths of an inch along the top and the left edge of the paper, and in the MICR
// band of each check nothing but a ruler at the MICR character pitch.
Page alignmentTestPage(const Definition& definition);

// The check faces on an alignment test page of `definition`, on the page.
std::vector<QRectF> alignmentCheckFaces(const Definition& definition, const Page& page);

} // namespace report
