// SPDX-License-Identifier: GPL-3.0-or-later
// From the check data page: the Search button finds a record and makes it current; the record
// dialog's pick buttons open the payee and memo lists and fill its lines.
#include "checkdata_fixture.h"

#include "checkdata/check_data_page.h"
#include "checkdata/check_record_dialog.h"
#include "checkdata/pick_list_dialog.h"
#include "checkdata/search_dialog.h"
#include "support/recording_page_host.h"
#include "text/money.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace checkdata::test {
namespace {

class PageSearchPickTest : public CheckDataFixture {
protected:
    void SetUp() override
    {
        CheckDataFixture::SetUp();
        // The default locale is set before any page or dialog is built, so the dates and money the
        // widgets show read the same on every machine; TearDown puts back the C locale so later
        // tests do not inherit US English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<testsupport::RecordingPageHost>(db);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Drives the next modal window once it is shown.
    template <typename Window>
    static void whenShown(const std::function<void(Window*)>& act)
    {
        // singleShot with 0 only queues the callback, and it runs once an event loop spins, here
        // inside the modal loop started by the next click, so each whenShown call must come before
        // the click that opens its window. ASSERT_TRUE inside the lambda returns from the callback
        // only, not from the test.
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            act(window);
        });
    }

    // Reads the four boxes named edt<prefix>1 to edt<prefix>4, so prefix "Payee" reads
    // edtPayee1..edtPayee4; findChild is used unchecked, so all four boxes must exist.
    static QStringList lines(TfrmDataDlg& dialog, const char* prefix)
    {
        QStringList texts;
        for (int i = 1; i <= 4; ++i)
            texts << dialog.findChild<QLineEdit*>(QStringLiteral("edt%1%2").arg(prefix).arg(i))->text();
        return texts;
    }

    QString stored(const QString& id, const char* field)
    {
        store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM data WHERE DataID = ?").arg(field));
        q.bind(1, id);
        return q.next() ? q.columnText(0) : QStringLiteral("<none>");
    }

    // Created in SetUp on the fixture's db; the page reports through it, and the test reads its
    // messages to check nothing was shown.
    std::unique_ptr<testsupport::RecordingPageHost> host;
};

TEST_F(PageSearchPickTest, SearchMakesTheChosenRecordCurrentAndEscLeavesThePageAsItWas)
{
    addData("A", {{"CheckNo", 1}, {"Payee1", "Baker"}});
    addData("B", {{"CheckNo", 2}, {"Payee1", "Jane Smith"}});
    addData("C", {{"CheckNo", 3}, {"Memo1", "smithy repairs"}});
    TfrmData page(*host);
    // The page opens on the first record, A.
    ASSERT_EQ(page.currentId(), "A");

    // "SMITH" is expected to match B by its payee and C by its memo, despite the letter case; Down
    // moves from the first match to the second, and Return takes it, so C becomes current.
    whenShown<TfrmCheckDataSearch>([](TfrmCheckDataSearch* search) {
        EXPECT_EQ(search->selectedDataID(), "A"); // opens on the page's record
        auto* box = search->findChild<QLineEdit*>("edtSearch");
        QTest::keyClicks(box, "SMITH");
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The click runs the search dialog modally, and the callback queued above drives it from
    // inside that loop.
    page.findChild<QPushButton*>("btnSearch")->click();
    EXPECT_EQ(page.currentId(), "C");

    // The second search opens on the record the first one made current.
    whenShown<TfrmCheckDataSearch>([](TfrmCheckDataSearch* search) {
        EXPECT_EQ(search->selectedDataID(), "C");
        auto* box = search->findChild<QLineEdit*>("edtSearch");
        QTest::keyClicks(box, "baker");
        // Escape drops the typed "baker", so the page keeps C, gains no selection and shows no
        // message.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    page.findChild<QPushButton*>("btnSearch")->click();
    EXPECT_EQ(page.currentId(), "C");
    EXPECT_TRUE(page.selectedIds().isEmpty());
    EXPECT_TRUE(host->messages.shown().isEmpty());
}

TEST_F(PageSearchPickTest, PickButtonsOfTheRecordDialogFillItsLinesAndOkSavesThem)
{
    // The record below holds the first payee's lines exactly, which makes the list open on row 0;
    // selecting row 1 then takes the second entry, the Danish one.
    PickList::add(db, PickListKind::payees(), {"Acme Ltd.", "PO Box 12", "", ""});
    PickList::add(db, PickListKind::payees(), {QString::fromUtf8("Ørsted A/S"), "Kraftværksvej 53", "7000 Fredericia",
                                               "Denmark"});
    PickList::add(db, PickListKind::memos(), {"Invoice 4471", "", "", ""});
    addData("A", {{"CheckNo", 7}, {"CheckDate", QDate(2025, 12, 16)},
                  {"Amount", QVariant::fromValue(text::Money::fromUnits(125000))}, {"Payee1", "Acme Ltd."},
                  {"Payee2", "PO Box 12"}, {"Memo1", "typed memo"}});
    TfrmData page(*host);

    QStringList payeesInDialog;
    bool cancel = false;
    // The runner stands in for the modal run of the record dialog and returns its result, so the
    // page sees Accepted or Rejected as usual. Both double-clicks below use it, and the cancel
    // flag chooses which button ends the dialog.
    page.setDialogRunner([&](TfrmDataDlg& dialog) {
        // The list opens on the entry equal to the record's lines; the user takes the next one.
        whenShown<TfrmPickList>([](TfrmPickList* list) {
            EXPECT_EQ(list->objectName(), "frmPayees");
            EXPECT_EQ(list->currentLines()[0], "Acme Ltd.");
            auto* grid = list->findChild<QTableView*>("gridPayees");
            grid->selectRow(1);
            list->findChild<QPushButton*>("btnOk")->click();
        });
        dialog.findChild<QPushButton*>("btnPayee")->click();
        // Captured right after the pick and before OK or Cancel, so even the cancelled run shows
        // that the pick reached the dialog's boxes.
        payeesInDialog = lines(dialog, "Payee");
        // The memo list has no equal entry: it opens on its first row.
        whenShown<TfrmPickList>([](TfrmPickList* list) {
            EXPECT_EQ(list->objectName(), "frmMemos");
            list->findChild<QPushButton*>("btnOk")->click();
        });
        dialog.findChild<QPushButton*>("btnMemo")->click();
        EXPECT_EQ(lines(dialog, "Memo"), (QStringList{"Invoice 4471", "", "", ""}));
        dialog.findChild<QPushButton*>(cancel ? "btnCancel" : "btnOk")->click();
        return dialog.result();
    });

    // Cancel after a pick keeps the stored record as it was.
    cancel = true;
    // Opens the record dialog for the current record A through the runner above.
    page.gridDataDblClick();
    EXPECT_EQ(payeesInDialog, (QStringList{QString::fromUtf8("Ørsted A/S"), "Kraftværksvej 53", "7000 Fredericia",
                                           "Denmark"}));
    EXPECT_EQ(stored("A", "Payee1"), "Acme Ltd.");
    EXPECT_EQ(stored("A", "Memo1"), "typed memo");

    cancel = false;
    page.gridDataDblClick();
    EXPECT_EQ(stored("A", "Payee1"), QString::fromUtf8("Ørsted A/S"));
    EXPECT_EQ(stored("A", "Payee4"), "Denmark");
    EXPECT_EQ(stored("A", "Memo1"), "Invoice 4471");
    // Saving also writes PayeeCalc1 from the picked payee, not only the Payee lines.
    EXPECT_EQ(stored("A", "PayeeCalc1"), QString::fromUtf8("Ørsted A/S"));
}

} // namespace
} // namespace checkdata::test
