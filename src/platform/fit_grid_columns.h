#pragma once

#include <QList>

class QTableView;

namespace platform {

// Gives each column of a list its share of the list's width: percents[i] is
// the share of model column i (0 leaves a column as it is). A column is only
// widened, never narrowed below its width. The header takes the cell font's
// size. The shares are kept and applied again whenever the list is resized,
// so call it once after every change of the list's font.
void FitGridColumns(QTableView* grid, const QList<int>& percents);

} // namespace platform
