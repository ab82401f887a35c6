// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fit_grid_columns.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Builds a three-column, two-row QTableView with a default section size of 20 and a 9-point font.
// The tests check that platform::FitGridColumns sizes each column to its percentage of the
// viewport width and keeps doing so as the view is resized. They also check that columns with a
// zero share keep their width and that the header shows the 9-point size.
struct Grid {
    Grid()
    {
        model.setColumnCount(3);
        model.setRowCount(2);
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setDefaultSectionSize(20);
        view.horizontalHeader()->setMinimumSectionSize(5);
        view.resize(400, 200);
        view.show();
        QFont f = view.font();
        f.setPointSize(9);
        view.setFont(f);
    }
    int width(int column) const { return view.horizontalHeader()->sectionSize(column); }

    QStandardItemModel model;
    QTableView view;
};

} // namespace

TEST(FitGridColumns, ColumnsTakeTheirShareOfTheWidth)
{
    Grid g;
    const int before = g.width(2);
    platform::FitGridColumns(&g.view, {50, 25, 0});
    const int total = g.view.viewport()->width();
    // Integer percentage of the viewport: for a 380-pixel viewport, column 0 expects 380 * 50 /
    // 100 = 190 and column 1 expects 95.
    EXPECT_EQ(g.width(0), total * 50 / 100);
    EXPECT_EQ(g.width(1), total * 25 / 100);
    EXPECT_EQ(g.width(2), before);
    EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), 9);

    // Wider list, wider columns; narrower again, narrower columns: no sideways scrolling.
    for (const int width : {800, 300}) {
        g.view.resize(width, 200);
        // Delivers the events posted by the resize, so any column fitting queued for it has run
        // before the widths are read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(g.width(0), g.view.viewport()->width() * 50 / 100) << width;
        EXPECT_EQ(g.width(1), g.view.viewport()->width() * 25 / 100) << width;
        EXPECT_EQ(g.width(2), before) << width;
    }
}

TEST(FitGridColumns, ZeroSharesChangeNoWidthButStillSetTheHeaderFont)
{
    Grid g;
    const QList<int> before{g.width(0), g.width(1), g.width(2)};
    platform::FitGridColumns(&g.view, {0, 0, 0});
    // Parenthesised because the braced list has commas that EXPECT_EQ would otherwise split into
    // extra macro arguments.
    EXPECT_EQ((QList<int>{g.width(0), g.width(1), g.width(2)}), before);
    EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), 9);
}
