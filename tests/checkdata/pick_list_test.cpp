// SPDX-License-Identifier: GPL-3.0-or-later
// The payee and memo lists: their captions, Add, Edit, Delete, Esc, and the pick that fills a record's lines.
#include "checkdata_fixture.h"

#include "checkdata/pick_entry_dialog.h"
#include "checkdata/pick_list_dialog.h"
#include "platform/scripted_message_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace checkdata::test {
namespace {

using Kind = platform::MessageBox::Kind;

// Each test works on the fixture's db; messages scripts the answers to questions and keeps what
// was shown, and editorRuns logs every editor the list opened.
class PickListTest : public CheckDataFixture {
protected:
    QString addEntry(const PickListKind& kind, const PickLines& lines) { return PickList::add(db, kind, lines); }

    // Every entry's lines, in the list's order.
    std::vector<PickLines> stored(const PickListKind& kind)
    {
        // Collects only the lines of each entry, in the order PickList::entries returns them, so
        // tests can compare whole lists.
        std::vector<PickLines> all;
        for (const PickEntry& e : PickList::entries(db, kind))
            all.push_back(e.lines);
        return all;
    }

    // An editor runner that records what the editor showed and ends it with `ok`, after typing `lines`.
    TfrmPickList::EditorRunner editorTyping(std::optional<PickLines> lines, bool ok)
    {
        // The runner never shows the editor. It first records the lines the editor opened with,
        // then types `lines` when given, and returning `ok` stands for pressing OK or Cancel. Both
        // values are copied into the lambda, so the runner can outlive the call.
        return [this, lines, ok](TfrmPickEntry& editor) {
            editorRuns.push_back(editor.lines());
            if (lines)
                editor.setLines(*lines);
            return ok;
        };
    }

    // The grid's name follows from the list's object name: "frmPayees" gives "gridPayees", and
    // anything else gives "gridMemos".
    static QTableView* grid(TfrmPickList& list) { return list.findChild<QTableView*>(list.objectName() == "frmPayees" ? "gridPayees" : "gridMemos"); }
    // Fires a menu action by its object name, as a menu click would; the action must exist.
    static void trigger(TfrmPickList& list, const char* action) { list.findChild<QAction*>(action)->trigger(); }

    platform::ScriptedMessageBox messages;
    std::vector<PickLines> editorRuns;
};

TEST_F(PickListTest, BothListsShowTheirOwnNamesAndTexts)
{
    // One row for each list kind. kind binds by reference to the object that payees() or memos()
    // returns.
    const struct {
        const PickListKind& kind;
        const char* list;
        const char* caption;
        const char* gridName;
        QStringList titles;
        const char* hints[2];
        const char* items[3];
        const char* editor;
        QStringList labels;
    } cases[] = {
        {PickListKind::payees(), "frmPayees", "Payees", "gridPayees", {"Payee1", "Payee2", "Payee3", "Payee4"},
         {"New Payee", "Delete Payee"}, {"Add Payee", "Edit Payee", "Delete Payee"}, "frmPayee",
         {"Payee:", "Payee 2:", "Payee 3:", "Payee 4:"}},
        {PickListKind::memos(), "frmMemos", "Memos", "gridMemos", {"Memo 1", "Memo 2", "Memo 3", "Memo 4"},
         {"New Memo", "Delete Memo"}, {"Add Memo", "Edit Memo", "Delete Memo"}, "frmMemo",
         {"Memo:", "Memo 2:", "Memo 3:", "Memo 4:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TfrmPickList list(db, messages, c.kind);
        EXPECT_EQ(list.objectName(), c.list);
        EXPECT_EQ(list.windowTitle(), c.caption);
        // The list has no title-bar close button.
        EXPECT_FALSE(list.windowFlags() & Qt::WindowCloseButtonHint);
        auto* view = list.findChild<QTableView*>(c.gridName);
        ASSERT_TRUE(view);
        QStringList titles;
        for (int col = 0; col < view->model()->columnCount(); ++col)
            titles << view->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(list.findChild<QToolButton*>("btnAdd")->toolTip(), c.hints[0]);
        EXPECT_EQ(list.findChild<QToolButton*>("btnDelete")->toolTip(), c.hints[1]);
        EXPECT_EQ(list.findChild<QAction*>("miAdd")->text(), c.items[0]);
        EXPECT_EQ(list.findChild<QAction*>("miEdit")->text(), c.items[1]);
        EXPECT_EQ(list.findChild<QAction*>("miDelete")->text(), c.items[2]);
        // OK is the list's only push button, since Add and Delete are tool buttons, as found
        // below.
        const QList<QPushButton*> buttons = list.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), "OK");

        TfrmPickEntry editor(c.kind);
        EXPECT_EQ(editor.objectName(), c.editor);
        EXPECT_EQ(editor.windowTitle(), c.kind.editorCaption);
        QStringList labels;
        // The labels are read in findChildren order, and the four expected captions give that
        // order.
        for (QLabel* label : editor.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(editor.findChild<QPushButton*>("btnOk")->text(), "OK");
        EXPECT_EQ(editor.findChild<QPushButton*>("btnCancel")->text(), "Cancel");
    }
}

TEST_F(PickListTest, EditAndDeleteOnAnEmptyListDoNothingAndAddWorks)
{
    // The runner would type "Ann" and press OK, but only Add is expected to reach it.
    TfrmPickList list(db, messages, PickListKind::payees(), nullptr, editorTyping(PickLines{"Ann", "", "", ""}, true));
    // The list is shown so its grid has a real viewport for the double-click at (20, 20).
    list.show();
    // On an empty list, Edit from the menu, a double-click, Delete from the menu and the Delete
    // button must neither open the editor nor ask anything.
    trigger(list, "miEdit");
    QTest::mouseDClick(grid(list)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    trigger(list, "miDelete");
    list.findChild<QToolButton*>("btnDelete")->click();
    EXPECT_TRUE(editorRuns.empty());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(list.currentLines(), PickLines{});

    list.findChild<QToolButton*>("btnAdd")->click();
    ASSERT_EQ(editorRuns.size(), 1u);
    // A new entry's editor opens on PickLines{}, which is four empty lines.
    EXPECT_EQ(editorRuns[0], PickLines{}); // a new entry starts with four empty lines
    EXPECT_EQ(stored(PickListKind::payees()), (std::vector<PickLines>{{"Ann", "", "", ""}}));
    EXPECT_EQ(list.currentLines()[0], "Ann");
}

TEST_F(PickListTest, AddKeepsTheCurrentRowAndShowsTheEntryInOrderCancelAddsNothing)
{
    addEntry(PickListKind::payees(), {"Baker", "", "", ""});
    addEntry(PickListKind::payees(), {"Young", "", "", ""});
    const PickLines added{QString::fromUtf8("Ärztekammer Zürich"), QString::fromUtf8("東京都千代田区"),
                          QString(200, u'w'), ""};
    TfrmPickList list(db, messages, PickListKind::payees(), nullptr, editorTyping(added, true));
    // Young is made current before Add, and the test expects it to stay current while the new
    // entry shows at row 2 below it.
    list.locate({"Young", "", "", ""});
    list.findChild<QToolButton*>("btnAdd")->click();
    EXPECT_EQ(list.currentLines()[0], "Young");
    EXPECT_EQ(grid(list)->model()->index(1, 0).data().toString(), "Young");
    EXPECT_EQ(grid(list)->model()->index(2, 0).data().toString(), added[0]);
    // Long and non-Latin lines are kept whole.
    EXPECT_EQ(stored(PickListKind::payees())[2], added);

    // A second list over the same table, whose editor cancels; with no locate it opens on the
    // first row, Baker, and the table keeps its three entries.
    TfrmPickList cancelled(db, messages, PickListKind::payees(), nullptr, editorTyping(PickLines{"Zed", "", "", ""}, false));
    trigger(cancelled, "miAdd");
    EXPECT_EQ(stored(PickListKind::payees()).size(), 3u);
    EXPECT_EQ(cancelled.currentLines()[0], "Baker");
}

TEST_F(PickListTest, EditChangesTheCurrentEntryOnOkOnly)
{
    addEntry(PickListKind::memos(), {"Rent", "March", "", ""});
    addEntry(PickListKind::memos(), {"Water", "", "", ""});
    {
        // The block scope destroys this list before the second one is built over the same table.
        TfrmPickList list(db, messages, PickListKind::memos(), nullptr, editorTyping(PickLines{"Rent", "April", "", "x"}, false));
        trigger(list, "miEdit");
        ASSERT_EQ(editorRuns.size(), 1u);
        // Edit opens on the current entry, here the first row, and Cancel leaves the stored entry
        // unchanged.
        EXPECT_EQ(editorRuns[0], (PickLines{"Rent", "March", "", ""}));
        EXPECT_EQ(stored(PickListKind::memos())[0], (PickLines{"Rent", "March", "", ""}));
    }
    TfrmPickList list(db, messages, PickListKind::memos(), nullptr, editorTyping(PickLines{"Zoning fee", "", "", ""}, true));
    list.show();
    // A double-click edits the current entry, which stays current under its new place in the order.
    QTest::mouseDClick(grid(list)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(stored(PickListKind::memos()), (std::vector<PickLines>{{"Water", "", "", ""}, {"Zoning fee", "", "", ""}}));
    EXPECT_EQ(list.currentLines()[0], "Zoning fee");
}

TEST_F(PickListTest, DeleteAsksAndRemovesOnlyOnYes)
{
    addEntry(PickListKind::payees(), {"Baker", "", "", ""});
    addEntry(PickListKind::payees(), {"Cole", "", "", ""});
    addEntry(PickListKind::payees(), {"Dunn", "", "", ""});
    TfrmPickList list(db, messages, PickListKind::payees());
    // Cole is made current, and answerNo scripts the answer to the next question.
    list.locate({"Cole", "", "", ""});
    messages.answerNo();
    list.findChild<QToolButton*>("btnDelete")->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, "Delete selected Payee?");
    EXPECT_EQ(messages.shown()[0].kind, Kind::Confirmation);
    EXPECT_EQ(stored(PickListKind::payees()).size(), 3u);

    messages.answerYes();
    trigger(list, "miDelete");
    EXPECT_EQ(stored(PickListKind::payees()), (std::vector<PickLines>{{"Baker", "", "", ""}, {"Dunn", "", "", ""}}));
    // With Cole removed, the row that followed it, Dunn, becomes current.
    EXPECT_EQ(list.currentLines()[0], "Dunn");
}

TEST_F(PickListTest, ASaveTheDatabaseRefusesIsShownAndTheListStaysOpen)
{
    addEntry(PickListKind::payees(), {"Baker", "", "", ""});
    // This temporary trigger aborts every insert into the payee table with the text "disk is
    // full", so the save behind Add fails. The test expects an error whose detail carries that
    // text, the list still open, and only Baker stored.
    db.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON payee BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    TfrmPickList list(db, messages, PickListKind::payees(), nullptr, editorTyping(PickLines{"Cole", "", "", ""}, true));
    list.show();
    list.findChild<QToolButton*>("btnAdd")->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].detail.contains("disk is full")) << messages.shown()[0].detail.toStdString();
    EXPECT_EQ(messages.shown()[0].kind, Kind::Error);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(stored(PickListKind::payees()).size(), 1u);
}

TEST_F(PickListTest, EscCancelsAnEditorAndDoesNothingInAList)
{
    TfrmPickList list(db, messages, PickListKind::payees());
    list.show();
    // Escape on the grid neither closes the list nor accepts it.
    QTest::keyClick(grid(list), Qt::Key_Escape);
    EXPECT_TRUE(list.isVisible());
    EXPECT_NE(list.result(), QDialog::Accepted);

    // An editor opens with focus on its first line, and Escape rejects it, typed text and all.
    TfrmPayee editor;
    editor.show();
    auto* first = editor.findChild<QLineEdit*>("edtPayee1");
    ASSERT_TRUE(first);
    EXPECT_EQ(editor.focusWidget(), first);
    QTest::keyClicks(first, "typed");
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);

    // A line is stopped at the width the table keeps instead of being cut when stored.
    TfrmMemo memo;
    auto* line = memo.findChild<QLineEdit*>("edtMemo3");
    // Five characters past kLineLength are typed, and the box is expected to stop at exactly
    // kLineLength.
    QTest::keyClicks(line, QString(TfrmPickEntry::kLineLength + 5, u'm'));
    EXPECT_EQ(line->text().size(), TfrmPickEntry::kLineLength);
}

TEST_F(PickListTest, APickStartsOnTheEqualEntryAndFillsTheFourLines)
{
    addEntry(PickListKind::payees(), {"Baker", "1 Main St", "", ""});
    addEntry(PickListKind::payees(), {"Cole", "", "Suite 5", ""});
    addEntry(PickListKind::payees(), {"", "", "", ""});
    // The current entry when the list opens, for the record's lines; the list is then closed with Ok.
    auto openedOn = [&](PickLines lines) {
        QString current;
        QTimer::singleShot(0, [&current] {
            auto* list = qobject_cast<TfrmPickList*>(QApplication::activeModalWidget());
            ASSERT_TRUE(list);
            current = list->currentLines()[0] + u'|' + list->currentLines()[2];
            list->findChild<QPushButton*>("btnOk")->click();
        });
        EXPECT_TRUE(pickPayee(db, messages, lines, nullptr));
        return std::make_pair(current, lines);
    };
    // Only an exact match on all four lines selects an entry. A case difference, an extra blank or
    // a missing line falls back to the first row, which the expected "|" shows to be the all-empty
    // entry.
    const struct {
        PickLines record;
        QString current;
    } cases[] = {
        {{"Cole", "", "Suite 5", ""}, "Cole|Suite 5"},
        {{"cole", "", "Suite 5", ""}, "|"},           // letter case differs: the first row
        {{"Cole", "", "Suite 5", " "}, "|"},          // a blank more
        {{"Cole", "", "", ""}, "|"},                  // a line fewer
        {{"Baker", "1 Main St", "", ""}, "Baker|"},
    };
    for (const auto& c : cases) {
        const auto [current, lines] = openedOn(c.record);
        EXPECT_EQ(current, c.current) << c.record[0].toStdString();
        // Ok copies the current entry's lines, all four.
        EXPECT_EQ(lines[0] + u'|' + lines[2], c.current);
    }
}

TEST_F(PickListTest, OkOnAnEmptyListEmptiesTheLinesAndTheMemoPickUsesTheMemoTable)
{
    // A payee is stored so the memo pick must show the memo table only; with that table empty, OK
    // clears all four lines.
    addEntry(PickListKind::payees(), {"Baker", "", "", ""});
    auto pressOk = [] {
        QTimer::singleShot(0, [] {
            auto* list = qobject_cast<TfrmPickList*>(QApplication::activeModalWidget());
            ASSERT_TRUE(list);
            EXPECT_EQ(list->objectName(), "frmMemos");
            list->findChild<QPushButton*>("btnOk")->click();
        });
    };
    PickLines lines{"Old memo", "two", "three", "four"};
    pressOk();
    EXPECT_TRUE(pickMemo(db, messages, lines, nullptr));
    EXPECT_EQ(lines, PickLines{});

    // Once one memo exists, the same OK copies all four of its lines, including the last.
    addEntry(PickListKind::memos(), {"Deposit", "", "", "last"});
    pressOk();
    EXPECT_TRUE(pickMemo(db, messages, lines, nullptr));
    EXPECT_EQ(lines, (PickLines{"Deposit", "", "", "last"}));
}

} // namespace
} // namespace checkdata::test
