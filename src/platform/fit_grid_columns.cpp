// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fit_grid_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QPointer>
#include <QTableView>

namespace platform {

namespace {

const char* const kPercents = "quillmereFitPercents";

// onlyWiden: a column keeps a width above its share (when the shares are first given); once
// the list is resized, every column with a share follows the list's width both ways.
void fit(QTableView* grid, bool onlyWiden)
{
    const QList<int> percents = grid->property(kPercents).value<QList<int>>();
    QHeaderView* header = grid->horizontalHeader();
    const int total = grid->viewport()->width();
    for (int column = 0; column < percents.size() && column < header->count(); ++column) {
        const int share = int(qint64(total) * percents[column] / 100);
        if (percents[column] > 0 && (share > header->sectionSize(column) || !onlyWiden))
            header->resizeSection(column, share);
    }
}

class Refit : public QObject {
public:
    explicit Refit(QTableView* grid) : QObject(grid), grid_(grid) { grid->viewport()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && grid_ && watched == grid_->viewport())
            fit(grid_, false);
        return false;
    }

private:
    QPointer<QTableView> grid_;
};

} // namespace

void FitGridColumns(QTableView* grid, const QList<int>& percents)
{
    const bool first = !grid->property(kPercents).isValid();
    grid->setProperty(kPercents, QVariant::fromValue(percents));
    if (first)
        new Refit(grid);

    QFont headerFont = grid->horizontalHeader()->font();
    headerFont.setPointSizeF(grid->font().pointSizeF());
    grid->horizontalHeader()->setFont(headerFont);
    fit(grid, true);
    grid->viewport()->update();
}

} // namespace platform
