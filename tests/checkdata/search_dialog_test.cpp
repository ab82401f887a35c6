// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog through its widgets: typing, moving from the search box, Ok, Enter, Esc.
#include "checkdata_fixture.h"

#include "checkdata/search_dialog.h"
#include "platform/page_keys.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>

namespace checkdata::test {
namespace {

class SearchDialogTest : public CheckDataFixture {
protected:
    void SetUp() override
    {
        CheckDataFixture::SetUp();
        // Check numbers 1 to 20; every third payee is a Smith.
        for (int no = 1; no <= 20; ++no)
            addData(QStringLiteral("ID%1").arg(no, 2, 10, QChar(u'0')),
                    {{"CheckNo", no},
                     {"Payee1", no % 3 == 0 ? QStringLiteral("Smith %1").arg(no) : QStringLiteral("Payee %1").arg(no)},
                     {"Print", no % 2 == 0}});
    }

    // Runs the dialog as the check data page does, with `act` driving it once it is shown.
    QString runSearch(const QString& current, const std::function<void(TfrmCheckDataSearch*)>& act)
    {
        // The timer fires only once an event loop runs, which here is the loop of the modal dialog
        // that searchCheckData opens, so the active modal widget is that dialog. `act` is captured
        // by reference and lives only while runSearch is on the stack, so the dialog has to be
        // driven and closed before searchCheckData returns.
        QTimer::singleShot(0, [&act] {
            auto* dialog = qobject_cast<TfrmCheckDataSearch*>(QApplication::activeModalWidget());
            // An ASSERT inside the lambda leaves only the lambda: if no search dialog is active,
            // `act` is skipped and the failure is recorded.
            ASSERT_TRUE(dialog);
            act(dialog);
        });
        // The returned text is the DataID the dialog chose, and the tests below expect an empty
        // string whenever nothing was chosen.
        return searchCheckData(db, current, nullptr);
    }

    // Column 1 is the check number column, so this returns check numbers as text in grid order,
    // for example "3" for record ID03, and not DataIDs.
    static QStringList listedIds(TfrmCheckDataSearch& dialog)
    {
        auto* grid = dialog.findChild<QTableView*>("gridSearch");
        QStringList ids;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            ids << grid->model()->index(row, 1).data().toString();
        return ids;
    }

    // Shown and active, so that focus moves as it does on a desktop.
    static void showActive(QWidget& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        // A failed wait leaves only this helper; the calling test goes on without the window being
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static int currentRow(TfrmCheckDataSearch& dialog)
    {
        // Gives -1 when the grid has no current index.
        return dialog.findChild<QTableView*>("gridSearch")->selectionModel()->currentIndex().row();
    }
};

TEST_F(SearchDialogTest, OpensOnThePagesRecordAndNarrowsAsTheUserTypes)
{
    TfrmCheckDataSearch dialog(db);
    // locate is called before the dialog is shown, so the dialog opens with ID05 selected among
    // all 20 rows.
    dialog.locate("ID05");
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Search Check Data");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblSearch")->text(), "Search For:");
    auto* box = dialog.findChild<QLineEdit*>("edtSearch");
    auto* grid = dialog.findChild<QTableView*>("gridSearch");
    auto* ok = dialog.findChild<QPushButton*>("btnOk");
    ASSERT_TRUE(box && grid && ok);
    EXPECT_EQ(ok->text(), "OK");
    // Because OK is the default button, Return pressed in the search box accepts the dialog.
    EXPECT_TRUE(ok->isDefault());
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Print", "Check No", "Date", "Payee", "Memo", "Amount", "Amount In Words"}));
    // Row 1 holds check 2, which is even and so marked Checked. Row 0 holds check 1, which is odd
    // and so Unchecked.
    EXPECT_EQ(grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    EXPECT_EQ(listedIds(dialog).size(), 20);
    EXPECT_EQ(dialog.selectedDataID(), "ID05");
    EXPECT_TRUE(box->hasFocus());

    // The mixed-case "sMi" still matches the six Smith payees, and the selection jumps to the
    // first listed record, ID03, leaving ID05.
    QTest::keyClicks(box, "sMi");
    EXPECT_EQ(listedIds(dialog), (QStringList{"3", "6", "9", "12", "15", "18"}));
    EXPECT_EQ(dialog.selectedDataID(), "ID03");
    // The box now reads "sMith 1", which only Smith 12, 15 and 18 contain.
    QTest::keyClicks(box, "th 1");
    EXPECT_EQ(listedIds(dialog), (QStringList{"12", "15", "18"}));
    QTest::keyClicks(box, "x");
    EXPECT_TRUE(listedIds(dialog).isEmpty());
    // With no rows listed, nothing is selected, and the selected DataID is empty.
    EXPECT_EQ(dialog.selectedDataID(), "");
    box->clear();
    EXPECT_EQ(listedIds(dialog).size(), 20);
    // After clearing, the first row is selected, ID01, not the ID05 the dialog opened on.
    EXPECT_EQ(dialog.selectedDataID(), "ID01");
}

TEST_F(SearchDialogTest, KeysAndWheelInTheSearchBoxMoveTheRowAndKeepTheText)
{
    TfrmCheckDataSearch dialog(db);
    showActive(dialog);
    auto* box = dialog.findChild<QLineEdit*>("edtSearch");
    auto* grid = dialog.findChild<QTableView*>("gridSearch");
    // "ay" matches every "Payee n" but no "Smith n": 20 - 6 = 14 rows.
    QTest::keyClicks(box, "ay");
    ASSERT_EQ(listedIds(dialog).size(), 14);
    // The cursor is moved inside the text so the checks below can show that the navigation keys
    // leave it where it was.
    box->setCursorPosition(1);

    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_PageDown, 13},
                 {Qt::Key_Down, 13}, {Qt::Key_PageUp, 0}, {Qt::Key_Up, 0}, {Qt::Key_PageDown, 13}};
    for (const auto& step : steps) {
        QTest::keyClick(box, step.key);
        // The key is streamed into the message so that a failure names the step.
        EXPECT_EQ(currentRow(dialog), step.row) << step.key;
    }
    EXPECT_EQ(box->text(), "ay");
    EXPECT_EQ(box->cursorPosition(), 1);
    EXPECT_TRUE(box->hasFocus());

    auto wheel = [&](int delta) {
        // A vertical wheel event at viewport point (10, 10). A delta of 120 is one notch away from
        // the user, and -120 is one notch toward them.
        QWheelEvent event(QPointF(10, 10), grid->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(120);
    // One notch up from row 13, where the key steps left the grid, moves the current row to 12.
    EXPECT_EQ(currentRow(dialog), 12);
    wheel(-120);
    wheel(0);
    // One notch down brings the row back to 13, and a zero delta leaves it there.
    EXPECT_EQ(currentRow(dialog), 13);

    // A click on a row hands the focus back to the box.
    const QRect third = grid->visualRect(grid->model()->index(2, 3));
    // This is a click on the Payee cell (column 3) of the third row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(currentRow(dialog), 2);
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(SearchDialogTest, OkEnterAndDoubleClickChooseTheRowEscAndNoMatchChooseNothing)
{
    // With nothing typed, OK returns the record the search was opened on.
    EXPECT_EQ(runSearch("ID07", [](TfrmCheckDataSearch* d) { d->findChild<QPushButton*>("btnOk")->click(); }),
              "ID07");
    EXPECT_EQ(runSearch("ID07",
                        [](TfrmCheckDataSearch* d) {
                            auto* box = d->findChild<QLineEdit*>("edtSearch");
                            // "smith" lists ID03 first, Down moves to ID06, and Return accepts
                            // through the default button.
                            QTest::keyClicks(box, "smith");
                            QTest::keyClick(box, Qt::Key_Down);
                            QTest::keyClick(box, Qt::Key_Return);
                        }),
              "ID06");
    EXPECT_EQ(runSearch("ID07",
                        [](TfrmCheckDataSearch* d) {
                            auto* grid = d->findChild<QTableView*>("gridSearch");
                            // With the full list, row 3 holds ID04. The single click selects it
                            // and the double click accepts it.
                            const QPoint at = grid->visualRect(grid->model()->index(3, 3)).center();
                            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                        }),
              "ID04");
    EXPECT_EQ(runSearch("ID07",
                        [](TfrmCheckDataSearch* d) {
                            auto* box = d->findChild<QLineEdit*>("edtSearch");
                            QTest::keyClicks(box, "smith");
                            // Esc returns nothing even though a Smith row is selected.
                            QTest::keyClick(box, Qt::Key_Escape);
                        }),
              "");
    EXPECT_EQ(runSearch("ID07",
                        [](TfrmCheckDataSearch* d) {
                            QTest::keyClicks(d->findChild<QLineEdit*>("edtSearch"), "no such payee");
                            d->findChild<QPushButton*>("btnOk")->click();
                        }),
              "");
}

TEST_F(SearchDialogTest, F1AsksForTheSearchHelpTopic)
{
    QList<int> topics;
    // While helpKey exists, every help topic requested is appended to `topics`. The test expects
    // F1 in the box to ask once, for topic 19.
    const platform::HelpKey helpKey([&](int topic) { topics << topic; });
    TfrmCheckDataSearch dialog(db);
    dialog.show();
    QTest::keyClick(dialog.findChild<QLineEdit*>("edtSearch"), Qt::Key_F1);
    EXPECT_EQ(topics, QList<int>{19});
}

} // namespace
} // namespace checkdata::test
