// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws laid-out pages on any QPainter: screen, printer, PDF or image.

#include "report/page.h"

class QPainter;

namespace report {

// Draws `page` with its top-left corner at the painter's origin. `dotsPerInchX/Y` say how many
// units of the painter's current coordinate system make one inch (the printer's resolution, or
// the screen's pixels per inch times the zoom). The painter's state is left as it was; the page is
// only read.
void paintPage(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY);

// Marks every text of `page` that printed an error (a failed expression, a MICR line a bank could
// not read) with a red frame, for the preview; printing and exports never draw these marks.
void paintProblemMarks(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY);

// One item, in the same coordinates as paintPage.
void paintItem(QPainter& painter, const Item& item, double dotsPerInchX, double dotsPerInchY);

} // namespace report
