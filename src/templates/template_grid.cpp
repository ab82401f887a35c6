// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace templates {

void TemplateGrid::configure(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setShowGrid(false);
    view->setWordWrap(false);
    // With Tab navigation off, Tab moves focus out of the list instead of from cell to cell.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setHighlightSections(false);

    // The font is set before the row height is computed, so fontMetrics() below measures the
    // 9-point font.
    QFont font = view->font();
    font.setPointSize(9);
    view->setFont(font);
    view->horizontalHeader()->setFont(font);
    // Each row is the font's height plus 8 pixels; the fixed resize mode keeps every row at that
    // height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
}

void TemplateGrid::selectRow(QTableView* view, int row)
{
    // A row outside the model's range, or a view without a model, changes nothing; for example row
    // 0 of an empty list.
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    const QModelIndex index = view->model()->index(row, 0);
    // ClearAndSelect with Rows makes the row both the current index and the only selected row, so
    // currentRow() reads it back.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

int TemplateGrid::currentRow(const QTableView* view)
{
    // Gives -1 with no selection model or no current index; TemplateListModel::entry turns -1 into
    // an empty entry.
    if (!view->selectionModel())
        return -1;
    const QModelIndex index = view->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

} // namespace templates
