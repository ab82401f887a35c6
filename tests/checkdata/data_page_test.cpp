// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_data_model.h"
#include "checkdata/check_data_page.h"
#include "checkdata/check_record_dialog.h"

#include "platform/scripted_message_box.h"
#include "platform/settings.h"
#include "printing/print_rows.h"
#include "printing/printing_fixture.h"
#include "support/recording_page_host.h"
#include "store/folders.h"
#include "text/money.h"
#include "text/numwords.h"

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <functional>

namespace checkdata::test {

namespace {

using Fill = std::function<void(TfrmDataDlg&)>;

// Fixture for the check data page. Each test gets a fresh data folder from PrintingFixture, a page
// host that records what the page asks of it, and a queue of fills that stand in for a user
// working the record dialog.
class DataPageTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // Amounts such as "$1,234.50" and dates such as "12/16/2025" are only read in the United
        // States English locale, and the amount in words must come out in English. TearDown puts
        // the default back to C so that later tests do not inherit this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        GlobalNumWords.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The host is made after the base SetUp because it needs the open database. It keeps the
        // names of the pages the page asks for (calls), the message boxes it shows (messages) and
        // the help topics it opens.
        host = std::make_unique<testsupport::RecordingPageHost>(db);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Returns a page whose record dialog never runs modally. The page is resized so that the grid
    // has room to lay out its rows and columns.
    std::unique_ptr<TfrmData> open()
    {
        auto page = std::make_unique<TfrmData>(*host);
        page->resize(900, 500);
        // Each time the page opens its record dialog, the next queued fill is taken, in the order
        // it was queued. The fill is run, OK is clicked, and the dialog's own result is returned.
        // With the queue empty, the dialog is left untouched and Rejected is returned, which acts
        // as Cancel. A fill that leaves a value the dialog refuses therefore returns a result
        // other than Accepted.
        page->setDialogRunner([this](TfrmDataDlg& dialog) {
            if (fills.isEmpty())
                return int(QDialog::Rejected);
            fills.takeFirst()(dialog);
            dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            return dialog.result();
        });
        return page;
    }

    // The check is non-fatal. A missing widget fails the test with its object name, and the
    // pointer is still returned to the caller.
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // Puts the whole text into the box at once with no key events. The per-key refusal tested
    // further down is therefore not exercised by this helper.
    static void type(TfrmDataDlg& d, const char* name, const QString& text)
    {
        child<QLineEdit>(&d, name)->setText(text);
    }

    static void click(QWidget* page, const char* name) { child<QPushButton>(page, name)->click(); }
    static void trigger(QWidget* page, const char* name) { child<QAction>(page, name)->trigger(); }

    // Reads the display text of a grid cell. What is compared is the page's own formatting, for
    // example "$99.00" for an amount typed as "99".
    QString shown(TfrmData& page, int row, int column)
    {
        return page.model()->index(row, column).data().toString();
    }

    std::unique_ptr<testsupport::RecordingPageHost> host;
    // The dialog fills still to be used, first in first out. open() consumes one for each dialog
    // the page shows.
    QList<Fill> fills;
};

} // namespace

// Two dialogs give three rows because the second asks for two copies. The first dialog starts with
// number 1, Print ticked and one copy, and is changed to 100. The second dialog proposes 101, one
// more than the number just used. Its two copies are 101 and 102, which is why row 2 shows 102.
TEST_F(DataPageTest, AUserAddsEditsMarksAndPrintsChecks)
{
    auto page = open();
    // Three checks, one of them as two copies.
    fills << [](TfrmDataDlg& d) {
        EXPECT_EQ(child<QLineEdit>(&d, "edtCheckNo")->text(), QStringLiteral("1"));
        EXPECT_TRUE(child<QCheckBox>(&d, "chkPrint")->isChecked());
        EXPECT_EQ(child<QSpinBox>(&d, "edtNumberChecks")->value(), 1);
        child<QLineEdit>(&d, "edtCheckNo")->setText(QStringLiteral("100"));
        type(d, "edtPayee1", QStringLiteral("Ann Lee"));
        type(d, "edtAmount", QStringLiteral("$1,234.50"));
        child<QPushButton>(&d, "btnCreateAmountInWords")->click();
    };
    fills << [](TfrmDataDlg& d) {
        EXPECT_EQ(child<QLineEdit>(&d, "edtCheckNo")->text(), QStringLiteral("101"));
        type(d, "edtPayee2", QStringLiteral("Bob \"the\" Builder"));
        type(d, "edtAmount", QStringLiteral("12.5"));
        child<QSpinBox>(&d, "edtNumberChecks")->setValue(2);
    };
    click(page.get(), "btnAdd");
    click(page.get(), "btnAdd");
    ASSERT_EQ(page->model()->rowCount(), 3);
    EXPECT_EQ(shown(*page, 0, checkdata::CheckDataModel::Payee), QStringLiteral("Ann Lee"));
    EXPECT_EQ(shown(*page, 0, checkdata::CheckDataModel::Amount), QStringLiteral("$1,234.50"));
    EXPECT_EQ(shown(*page, 2, checkdata::CheckDataModel::CheckNo), QStringLiteral("102"));
    const QString words = store::TableRows::first(db, QStringLiteral("data"))->value(QStringLiteral("AmountInWords")).toString();
    EXPECT_TRUE(words.startsWith(QStringLiteral("One Thousand, Two Hundred"))) << words.toStdString();
    // The stored words must be exactly what EMoney makes for 1234.5, so the dialog's button and
    // this call produce the same text.
    EXPECT_EQ(words, GlobalNumWords.EMoney(1234.5, store::EuroCurrency()));

    // A value that does not convert keeps the dialog open and names the field.
    fills << [this](TfrmDataDlg& d) {
        type(d, "edtAmount", QStringLiteral("12,50"));
        d.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        EXPECT_TRUE(child<QLabel>(&d, "lblAmountProblem")->text().contains(QStringLiteral("not a valid amount")));
        type(d, "edtAmount", QStringLiteral("99"));
        type(d, "edtMemo3", QStringLiteral("rent"));
    };
    // Row 1 is the first copy of check 101. The true form of makeCurrent is used wherever the next
    // command acts on the selection.
    page->makeCurrent(page->model()->dataId(1), true);
    page->gridDataDblClick();
    EXPECT_EQ(shown(*page, 1, checkdata::CheckDataModel::Amount), QStringLiteral("$99.00"));
    const QVariantMap edited = *store::TableRows::find(db, QStringLiteral("data"), QStringLiteral("DataID"), page->model()->dataId(1));
    EXPECT_EQ(edited.value(QStringLiteral("MemoCalc4")).toString(), QStringLiteral("rent"));
    EXPECT_EQ(edited.value(QStringLiteral("PayeeCalc4")).toString(), QStringLiteral("Bob \"the\" Builder"));

    // Unmark the first; Cancel changes nothing.
    page->makeCurrent(page->model()->dataId(0), true);
    // Unmarking leaves the same record current. The double click that follows therefore opens
    // record 100.
    trigger(page.get(), "miUncheckPrintSelected");
    EXPECT_EQ(page->currentId(), page->model()->dataId(0));
    // No fill is queued, so the runner answers Rejected and nothing is added or changed.
    page->gridDataDblClick(); // no fill: Cancel
    EXPECT_EQ(page->model()->rowCount(), 3);

    // What the preview prints: the marked records.
    printing::PrintRows::MakeDataRows(db, {});
    // Record 100 was unmarked, so only the two copies numbered 101 and 102 are expected among the
    // printed rows.
    EXPECT_EQ(column(QStringLiteral("CheckNo")), QStringList({"101", "102"}));
    click(page.get(), "btnNext");
    // Next leaves the page through the host, which records only the name of the page it is asked
    // to show.
    EXPECT_EQ(host->calls, QStringList({"ShowTypeOfCheck"}));
}

// The list marks every record that could not print, and says why where the user points.
TEST_F(DataPageTest, RecordsThatCannotPrintAreMarkedWithTheirReasons)
{
    // GOOD's words are made by the same EMoney call from 12.5, so they match its amount. STALE has
    // the same amount with other words. EMPTY has nothing but a number.
    const QString words = GlobalNumWords.EMoney(12.5, store::EuroCurrency());
    const QVariant amount = QVariant::fromValue(text::Money::fromUnits(125000));
    const QDate date(2025, 12, 16);
    addData(QStringLiteral("GOOD"), {{QStringLiteral("CheckNo"), 1}, {QStringLiteral("CheckDate"), date},
                                     {QStringLiteral("Payee1"), QStringLiteral("Ann")}, {QStringLiteral("Amount"), amount},
                                     {QStringLiteral("AmountInWords"), words}});
    addData(QStringLiteral("STALE"), {{QStringLiteral("CheckNo"), 2}, {QStringLiteral("CheckDate"), date},
                                      {QStringLiteral("Payee1"), QStringLiteral("Bob")}, {QStringLiteral("Amount"), amount},
                                      {QStringLiteral("AmountInWords"), QStringLiteral("Five Dollars only")}});
    addData(QStringLiteral("EMPTY"), {{QStringLiteral("CheckNo"), 3}});
    auto page = open();
    // The records were written straight into the table, so the list must be reloaded to show them.
    page->reloadList();
    const auto tip = [&](int row) {
        return page->model()->index(row, checkdata::CheckDataModel::Payee).data(Qt::ToolTipRole).toString();
    };
    // A record that cannot print is marked by a foreground colour on the payee cell. A valid
    // foreground role is therefore taken as "marked".
    const auto marked = [&](int row) {
        return page->model()->index(row, checkdata::CheckDataModel::Payee).data(Qt::ForegroundRole).isValid();
    };
    ASSERT_EQ(page->model()->rowCount(), 3);
    EXPECT_FALSE(marked(0));
    // A record that can print has only its payee as the tooltip, with no reasons.
    EXPECT_EQ(tip(0), QStringLiteral("Ann"));
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(tip(1).contains(QStringLiteral("amount in words: the amount in words does not match the amount"))) << tip(1).toStdString();
    EXPECT_TRUE(marked(2));
    // Each reason starts with the field it is about, and one tooltip lists all of a record's
    // reasons.
    for (const char* reason : {"date: the check has no date", "payee: the check has no payee", "amount: the check has no amount"})
        EXPECT_TRUE(tip(2).contains(QLatin1String(reason))) << reason << "\n" << tip(2).toStdString();
}

// The list by keys alone: Space marks and unmarks the selected records, Delete asks and deletes.
TEST_F(DataPageTest, SpaceMarksAndDeleteDeletesFromTheList)
{
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 1}, {QStringLiteral("Print"), false}});
    addData(QStringLiteral("B"), {{QStringLiteral("CheckNo"), 2}, {QStringLiteral("Print"), true}});
    auto page = open();
    page->reloadList();
    page->show();
    auto* grid = child<QTableView>(page.get(), "gridData");
    const auto key = [&](Qt::Key k) {
        // Space is sent with its text " " and Delete with none, as a keyboard would send them. The
        // grid gets the events directly, so no focus is needed.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(grid, &press);
    };
    // Print column of the data table, read in table order: A first, then B.
    const auto marks = [&] { return column(QStringLiteral("Print"), QStringLiteral("data")); };

    page->makeCurrent(QStringLiteral("A"), true);
    key(Qt::Key_Space);
    // With one record selected, Space flips its own mark. Unmarked A becomes marked, and the
    // second Space unmarks it again.
    EXPECT_EQ(marks(), QStringList({"1", "1"}));
    key(Qt::Key_Space);
    EXPECT_EQ(marks(), QStringList({"0", "1"}));
    // A selection of marked and unmarked records gets the mark on all.
    page->makeCurrent(QStringLiteral("A"), true);
    grid->selectionModel()->select(page->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    key(Qt::Key_Space);
    // With a mixed selection, Space marks every selected record. It does not flip each one, so B,
    // already marked, stays marked.
    EXPECT_EQ(marks(), QStringList({"1", "1"}));

    page->makeCurrent(QStringLiteral("B"), true);
    // Earlier messages are cleared so that the count at the end holds only the two delete
    // questions. answerNo and answerYes script the answer to the next question.
    host->messages.clear();
    host->messages.answerNo();
    key(Qt::Key_Delete);
    EXPECT_EQ(page->model()->rowCount(), 2) << "No deletes nothing";
    host->messages.answerYes();
    key(Qt::Key_Delete);
    EXPECT_EQ(column(QStringLiteral("DataID"), QStringLiteral("data")), QStringList{"A"});
    // Both Delete keys asked the same question. Only the Yes answer deleted B.
    EXPECT_EQ(host->messages.texts().size(), 2);
}

TEST_F(DataPageTest, CommandsOnEmptyListsAndSelectionsSayWhatIsMissing)
{
    // With no records, Copy, Delete and Check Print on All show no message at all. Search is the
    // only command that says why it does nothing.
    auto page = open();
    // Empty list: nothing happens, Search says why.
    for (const char* b : {"btnCopy", "btnDelete"})
        click(page.get(), b);
    trigger(page.get(), "miCheckPrintonAll");
    click(page.get(), "btnSearch");
    EXPECT_EQ(host->messages.texts(), QStringList({"There are no check record to search.\nUse the plus button to add check records."}));

    // Both records are added unmarked, so the later Check Print on All has something to change.
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 1}, {QStringLiteral("Print"), false}});
    addData(QStringLiteral("B"), {{QStringLiteral("CheckNo"), 2}, {QStringLiteral("Print"), false}});
    page->reloadList();
    host->messages.clear();
    // reloadList selected nothing, so Copy and Delete each report an empty selection, in the order
    // they were clicked.
    click(page.get(), "btnCopy");
    click(page.get(), "btnDelete");
    EXPECT_EQ(host->messages.texts(),
              QStringList({"No checks selected to copy.\nYou can hold Ctrl and click to select multiple checks.",
                           "No checks selected to delete.\nYou can hold Ctrl and click to select multiple checks."}));
    // The popup's Delete is the tool bar's: with nothing selected it says so and deletes nothing.
    host->messages.clear();
    trigger(page.get(), "miDeleteData");
    EXPECT_EQ(page->model()->rowCount(), 2);
    EXPECT_EQ(host->messages.texts(),
              QStringList({"No checks selected to delete.\nYou can hold Ctrl and click to select multiple checks."}));

    // Check Print on All keeps the current row.
    page->makeCurrent(QStringLiteral("B"));
    trigger(page.get(), "miCheckPrintonAll");
    EXPECT_EQ(page->currentId(), QStringLiteral("B"));
    EXPECT_EQ(column(QStringLiteral("Print"), QStringLiteral("data")), QStringList({"1", "1"}));

    // Copy of the selection, then the tool bar's Delete answered No and Yes.
    page->makeCurrent(QStringLiteral("A"), true);
    click(page.get(), "btnCopy");
    EXPECT_EQ(column(QStringLiteral("CheckNo"), QStringLiteral("data")), QStringList({"1", "2", "3"}));
    // A is made current and selected again so that Delete acts on it.
    page->makeCurrent(QStringLiteral("A"), true);
    host->messages.answerNo();
    click(page.get(), "btnDelete");
    EXPECT_EQ(page->model()->rowCount(), 3);
    host->messages.answerYes();
    click(page.get(), "btnDelete");
    EXPECT_EQ(column(QStringLiteral("DataID"), QStringLiteral("data")).contains(QStringLiteral("A")), false);
    EXPECT_EQ(host->messages.texts().mid(host->messages.texts().size() - 2),
              QStringList({"Delete the selected check record?\n\nIt is deleted for good.",
                           "Delete the selected check record?\n\nIt is deleted for good."}));

    // Export through the page: the dialog opens in the user's documents, then in the folder used
    // last; the filter's extension is added and the export says where it wrote.
    platform::Settings::setValue(QStringLiteral("General"), QStringLiteral("Export Data Folder"), QVariant());
    QStringList startFolders;
    // Stands in for the save dialog. It records the folder the dialog would start in, picks filter
    // 1, and returns a name without an extension. The page must add ".txt" itself.
    page->setSaveNameAsker([this, &startFolders](const QString& folder, int& filter) {
        startFolders << folder;
        filter = 1;
        return dir.filePath(QStringLiteral("checks"));
    });
    for (int run = 0; run < 2; ++run) {
        host->messages.clear();
        trigger(page.get(), "miExportCheckData");
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("checks.txt"))));
        // After each export the last row is current.
        EXPECT_EQ(page->currentId(), page->model()->dataId(page->model()->rowCount() - 1));
        ASSERT_EQ(host->messages.shown().size(), 1);
        EXPECT_EQ(host->messages.shown()[0].kind, platform::MessageBox::Kind::Information);
        EXPECT_EQ(host->messages.texts()[0], QStringLiteral("The check records were exported to \"%1\".")
                                                  .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("checks.txt")))));
    }
    // The second run starts in the folder written to last, given with a trailing slash.
    EXPECT_EQ(startFolders, (QStringList{platform::Settings::documentsFolder(), dir.path() + u'/'}));

    click(page.get(), "btnHelp");
    EXPECT_EQ(host->helpTopics, QList<int>({13}));
}

// The record dialog's boxes refuse, as they are typed, what the check number column and the MICR
// line cannot hold, and say why beside the box; a stored number with such a character keeps the
// dialog open on its tab.
TEST_F(DataPageTest, RecordDialogBoxesRefuseWhatCannotPrint)
{
    // The dialog is built alone with a scripted message box. Any box it shows is recorded instead
    // of waiting for an answer.
    platform::ScriptedMessageBox messages;
    TfrmDataDlg dialog(messages, QLocale(QLocale::English, QLocale::UnitedStates));
    dialog.show();
    // Each case lists the box, the characters typed one by one, the text that must remain, and the
    // label and opening words of the reason.
    const struct {
        const char* box;
        QString typed;
        QString kept;
        const char* reasonLabel;
        const char* reason;
    } cases[] = {
        {"edtCheckNo", QStringLiteral("12345678901"), QStringLiteral("1234567890"), "lblCheckNoProblem",
         "The check number takes digits only"},
        {"edtCheckNo", QStringLiteral("5-"), QStringLiteral("5"), "lblCheckNoProblem", "The check number takes digits only"},
        {"edtRoutingNumber", QStringLiteral("A0210x a-0A"), QStringLiteral("A0210 0A"), "lblMicrRule",
         "The routing number only takes"},
        {"edtAccountNumber", QStringLiteral("55é66C"), QStringLiteral("5566C"), "lblMicrRule", "The account number only takes"},
        {"edtFractional", QStringLiteral("1-2/210q"), QStringLiteral("1-2/210"), "lblMicrRule", "The fractional number only takes"},
    };
    // One box is checked at a time. It is cleared and focused first, so each case starts from an
    // empty box.
    for (const auto& c : cases) {
        auto* box = child<QLineEdit>(&dialog, c.box);
        box->clear();
        box->setFocus();
        for (const QChar ch : c.typed) {
            // Key_unknown carries only the character. The box has to judge the text alone, as it
            // would for any keyboard layout.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(box, &key);
        }
        // Expected results: the check number keeps ten digits and refuses an eleventh or a "-".
        // The routing box refuses "x", lower-case "a" and "-". The account box refuses "é". The
        // fractional box keeps "-" and "/" but refuses "q".
        EXPECT_EQ(box->text(), c.kept) << c.box;
        auto* reason = child<QLabel>(&dialog, c.reasonLabel);
        EXPECT_TRUE(reason->text().startsWith(QLatin1String(c.reason))) << reason->text().toStdString();
    }

    // setRecord passes the typing filter. A stored account number with "-" and "c" can only reach
    // the OK check this way.
    QVariantMap record;
    record.insert(QStringLiteral("CheckNo"), 7);
    record.insert(QStringLiteral("CheckDate"), QDate(2025, 12, 16));
    record.insert(QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(100000)));
    record.insert(QStringLiteral("DataAccountNumber"), QStringLiteral("55-c"));
    dialog.setRecord(record);
    // The dialog starts on the first tab. It must switch to tab 1 by itself to show the refused
    // box.
    child<QTabWidget>(&dialog, "pgcDataDlg")->setCurrentIndex(0);
    click(&dialog, "btnOk");
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(messages.shown().isEmpty()) << "the reason shows at the box";
    EXPECT_EQ(child<QTabWidget>(&dialog, "pgcDataDlg")->currentIndex(), 1);
    // The reason names "-", the character before "c" in the stored number.
    EXPECT_EQ(child<QLabel>(&dialog, "lblMicrRule")->text(),
              QStringLiteral("The account number may hold only digits, blanks and the letters A, B, C and D for the MICR "
                             "symbols; \"-\" is not one of them."));
}

// The record dialog warns beside the routing box about a nine-digit number whose check digit is
// wrong and asks before taking it; No keeps the dialog open with what was typed.
TEST_F(DataPageTest, RecordDialogAsksAboutARoutingNumberThatFailsItsCheckDigit)
{
    platform::ScriptedMessageBox messages;
    TfrmDataDlg dialog(messages, QLocale(QLocale::English, QLocale::UnitedStates));
    dialog.show();
    type(dialog, "edtCheckNo", QStringLiteral("7"));
    type(dialog, "edtDate", QStringLiteral("12/16/2025"));
    type(dialog, "edtAmount", QStringLiteral("10"));
    auto* routing = child<QLineEdit>(&dialog, "edtRoutingNumber");
    auto* warning = child<QLabel>(&dialog, "lblRoutingWarning");
    // The warning shows as soon as the text changes, before OK is clicked.
    routing->setText(QStringLiteral("A021000022A"));
    EXPECT_FALSE(warning->isHidden());
    messages.answerNo();
    click(&dialog, "btnOk");
    // The question gives the nine digits without the surrounding MICR symbols.
    EXPECT_EQ(messages.texts(), QStringList{"The routing number 021000022 fails its check digit. Print anyway?"});
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(routing->text(), QStringLiteral("A021000022A"));

    messages.clear();
    messages.answerYes();
    click(&dialog, "btnOk");
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The stored number keeps its symbols, exactly as typed.
    EXPECT_EQ(dialog.record().value(QStringLiteral("DataRoutingNumber")).toString(), QStringLiteral("A021000022A"));

    // These numbers raise neither the warning nor a question. The first has a check digit that
    // passes, and the last differs from the one that fails only in its final digit. The second has
    // only five digits, and the third holds a D symbol among its digits.
    for (const char* silent : {"A021000021A", "12345", "A12345D001A"}) {
        SCOPED_TRACE(silent);
        messages.clear();
        routing->setText(QString::fromLatin1(silent));
        EXPECT_TRUE(warning->isHidden());
        click(&dialog, "btnOk");
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

} // namespace checkdata::test
