// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableView;

namespace templates {

// The look of the one-column template lists: whole-row single selection,
// centred title, the column filling the width, the page font of 9 points.
namespace TemplateGrid {

void configure(QTableView* view);
// Makes the row current and selected (nothing when row is -1).
void selectRow(QTableView* view, int row);
int currentRow(const QTableView* view);

} // namespace TemplateGrid

} // namespace templates
