// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alignment test page: one sheet of a check template with sample data, printed on plain paper
// and held against the check stock to the light to read how far the printer puts the page off.

#include "report/definition.h"
#include "report/page.h"
#include "report/rows.h"

namespace report {

// Sample print rows, one per check: payee, amount and date as a real check carries them.
TableRowSource alignmentSampleRows(int count);

// The first sheet of `definition` filled with sample data, with the word VOID across each check, a
// thin outline of each check, crop marks at its corners and a ruler in tenths of an inch along the
// top and the left edge of the paper.
Page alignmentTestPage(const Definition& definition);

} // namespace report
