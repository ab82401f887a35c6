// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QTableView;

namespace platform {

// Gives each column of a list its share of the list's width: percents[i] is
// the share of model column i (0 leaves a column as it is). This call only
// widens a column, never narrows it below its width. The header takes the cell
// font's size. The shares are kept, and whenever the list is resized each
// column with a share takes it again, narrower or wider, so call it once after
// every change of the list's font.
void FitGridColumns(QTableView* grid, const QList<int>& percents);

} // namespace platform
