// SPDX-License-Identifier: GPL-3.0-or-later
// The import wizard as a user drives it: file page, lines page, ticks, Finish, Cancel and the
// messages for files and values that cannot be imported; and opened from the check data page.

#include "import_fixture.h"

#include "checkdata/check_data_model.h"
#include "checkdata/check_data_page.h"
#include "checkdata/import_wizard.h"
#include "platform/scripted_message_box.h"
#include "text/numwords.h"
#include "support/recording_page_host.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace checkdata::test {

namespace {

class ImportWizard : public ImportFixture {
protected:
    // Each test starts with a shown wizard on the fixture's data folder. Its messages go to a
    // scripted message box, so the texts can be checked without anything being shown.
    void SetUp() override
    {
        ImportFixture::SetUp();
        // Dates and amounts are read in the user's locale; these tests are written in the US one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        GlobalNumWords.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        wizard = std::make_unique<TfrmImport>(db, messages);
        wizard->show();
    }
    // Puts the process-wide default locale back to C, so the US default set in SetUp does not
    // reach other tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    template <typename T>
    T* find(const char* name)
    {
        // A missing child records a failure naming it and returns null.
        T* w = wizard->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    QComboBox* field(int row)
    {
        // The field chosen for a file column is the combo box in column 2 of that column's row in
        // the mapping grid.
        return qobject_cast<QComboBox*>(find<QTableWidget>("gridMapping")->cellWidget(row, 2));
    }
    QString page() { return find<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    QAbstractItemModel* grid() { return find<QTableView>("gridImport")->model(); }
    QString cell(int row, int column) { return grid()->index(row, column).data().toString(); }
    // Clicks the centre of the row's Select cell, which toggles that line's tick.
    void clickSelect(int row)
    {
        auto* view = find<QTableView>("gridImport");
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Declared before wizard, so it is built before the wizard that is given it and destroyed
    // after it.
    platform::ScriptedMessageBox messages;
    std::unique_ptr<TfrmImport> wizard;
};

} // namespace

TEST_F(ImportWizard, ChooseFileUntickALineAndFinish)
{
    EXPECT_EQ(wizard->windowTitle(), "Import Check Data");
    EXPECT_EQ(page(), "tabWelcome");
    EXPECT_EQ(find<QComboBox>("cboDelimiter")->currentText(), ",");
    EXPECT_TRUE(find<QCheckBox>("chkFirst")->isChecked());

    // The file is chosen in the open dialog.
    const QString path = writeFile("CheckNo;Payee1;Amount;Ref\n1;Ann;10.5;a\n2;Bob;20;b\n3;Cy;30;c\n");
    // The runner takes the place of running the dialog. It checks the open dialog's filters and
    // mode, selects the file, and returns true as if the user accepted.
    wizard->setDialogRunner([&](QDialog& dialog) {
        auto& open = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(open.nameFilters(), (QStringList{"CSV files (*.csv)", "Text files (*.txt)", "QIF files (*.qif)"}));
        EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
        open.selectFile(path);
        return true;
    });
    click("btnBrowse");
    EXPECT_EQ(QDir::fromNativeSeparators(find<QLineEdit>("edtFile")->text()), path);

    find<QComboBox>("cboDelimiter")->setCurrentText(";");
    // With ";" the header splits into four columns. Ref is no check field, so Next stops at the
    // mapping page.
    click("btnNext");
    // A column that is no check field is shown on the mapping page as not imported.
    ASSERT_EQ(page(), "tabMapping");
    EXPECT_EQ(find<QLabel>("lblNotImported")->text(), R"(Not imported: "Ref")");
    click("btnBack2");
    EXPECT_EQ(page(), "tabWelcome");
    click("btnNext");
    click("btnNext2");
    ASSERT_EQ(page(), "tabImport");
    ASSERT_EQ(grid()->rowCount(), 3);
    QStringList titles;
    for (int c = 0; c < grid()->columnCount(); ++c)
        titles << grid()->headerData(c, Qt::Horizontal).toString();
    // The grid starts with the Select column, then the mapped fields. AmountInWords is added and
    // Ref is not shown.
    EXPECT_EQ(titles, (QStringList{"Select", "CheckNo", "Payee1", "Amount", "AmountInWords"}));
    EXPECT_EQ(cell(1, 2), "Bob");
    EXPECT_EQ(cell(0, 4), "Ten Dollars and Fifty Cents");
    click("btnBack");
    EXPECT_EQ(page(), "tabMapping");
    click("btnNext2");
    // Going back and forward again leaves every line ticked.
    EXPECT_EQ(cell(1, 0), "True");

    clickSelect(1);
    EXPECT_EQ(cell(1, 0), "False");
    click("btnFinish");
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(wizard->importedCount(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(records({"CheckNo", "Payee1", "Amount"}),
              (std::vector<QStringList>{{"1", "Ann", "10.50"}, {"3", "Cy", "30.00"}}));
}

TEST_F(ImportWizard, BackKeepsTheLinesAndNextReadsTheFileAgain)
{
    const QString path = writeFile("5,2024-03-05,Ann,,,,Rent,,,,10.5,Ten\n6,,Bob,,,,,,,,1,One\n");
    // The blanks around the path are trimmed. With chkFirst off, the first line is data, and these
    // twelve columns go straight to the lines page. AmountInWords is grid column 12 because column
    // 0 is Select.
    find<QLineEdit>("edtFile")->setText(QStringLiteral("  ") + path + QStringLiteral(" "));
    find<QCheckBox>("chkFirst")->setChecked(false);
    click("btnNext");
    ASSERT_EQ(page(), "tabImport");
    EXPECT_EQ(grid()->headerData(12, Qt::Horizontal).toString(), "AmountInWords");
    clickSelect(0);

    click("btnBack");
    EXPECT_EQ(page(), "tabWelcome");
    // Back keeps the lines that were read.
    EXPECT_EQ(grid()->rowCount(), 2);
    click("btnNext");
    // Row 0 was unticked before going back, yet is ticked again.
    EXPECT_EQ(cell(0, 0), "True") << "a new Next starts from the file again";

    // The grid's popup clears and sets every tick.
    auto* popup = find<QTableView>("gridImport")->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    popup->findChild<QAction*>(QStringLiteral("miUnselectAll"))->trigger();
    EXPECT_EQ(cell(0, 0) + cell(1, 0), "FalseFalse");
    popup->findChild<QAction*>(QStringLiteral("miSelectAll"))->trigger();
    EXPECT_EQ(cell(0, 0) + cell(1, 0), "TrueTrue");
    popup->findChild<QAction*>(QStringLiteral("miUnselectAll"))->trigger();
    // Finish with no line ticked still accepts the wizard and writes nothing.
    click("btnFinish");
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(recordCount(), 0);
}

TEST_F(ImportWizard, FilesThatCannotBeReadKeepTheFilePage)
{
    const struct {
        QByteArray file;  // empty: no such file
        QString message;
    } cases[] = {
        {{}, "does not exist"},
        {"CheckNo,Payee1\n1,\"Ann\n", "Terminating '\"' missing"},
        {"CheckNo,CheckNo\n", "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages.clear();
        // A null QByteArray stands for a path to a file that was never written.
        find<QLineEdit>("edtFile")->setText(c.file.isNull() ? dir.filePath(QStringLiteral("missing.csv")) : writeFile(c.file));
        click("btnNext");
        EXPECT_EQ(page(), "tabWelcome");
        // Each file leaves the wizard on the file page with exactly one error message.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(messages.shown()[0].text.contains(c.message)) << messages.shown()[0].text.toStdString();
    }
    EXPECT_TRUE(wizard->isVisible());

    // Esc leaves like Cancel.
    QTest::keyClick(find<QLineEdit>("edtFile"), Qt::Key_Escape);
    // Esc rejects the wizard and hides it.
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(recordCount(), 0);
}

TEST_F(ImportWizard, ABadValueKeepsTheLinesPageAndCancelImportsNothing)
{
    find<QLineEdit>("edtFile")->setText(writeFile("CheckNo,CheckDate\n1,3/5/24\n2,31/5/24\n"));
    click("btnNext");
    click("btnFinish");
    EXPECT_EQ(page(), "tabImport");
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(R"(Line 3 of the file, column "CheckDate": "31/5/24")"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(recordCount(), 0);

    click("btnCancel2");
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(recordCount(), 0);
}

TEST_F(ImportWizard, ThePagesPopupOpensTheWizardAndTheListShowsTheImportedRecords)
{
    // The fixture's wizard is dropped, so the active modal widget is the one the page opens.
    wizard.reset();
    testsupport::RecordingPageHost host(db);
    TfrmData page(host);
    page.resize(900, 500);
    page.show();
    ASSERT_EQ(page.model()->rowCount(), 0);

    const QString path = writeFile("CheckNo,Payee1,Amount\n11,Ann,5\n12,Bob,6\n13,Cy,7\n");
    bool driven = false;
    // Runs once the modal loop of the triggered wizard is going. If something else is modal, it is
    // closed so trigger returns with driven still false.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TfrmImport*>(QApplication::activeModalWidget());
        if (!shown) {
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        shown->findChild<QLineEdit*>(QStringLiteral("edtFile"))->setText(path);
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);
        auto* view = shown->findChild<QTableView*>(QStringLiteral("gridImport"));
        // Unticks the second line, so only Ann and Cy are written.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
        driven = true;
    });
    // trigger returns only after the wizard has closed. The page's list then shows the new
    // records, and its column 3 holds the payee.
    page.findChild<QAction*>(QStringLiteral("miImportCheckData"))->trigger();
    ASSERT_TRUE(driven) << "the wizard did not open";
    EXPECT_TRUE(host.messages.texts().isEmpty()) << host.messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(page.model()->index(0, 3).data().toString(), "Ann");
    EXPECT_EQ(page.model()->index(1, 3).data().toString(), "Cy");
}

TEST_F(ImportWizard, ASpreadsheetFileIsMappedAndTheCheckDataPageShowsIt)
{
    wizard.reset();
    testsupport::RecordingPageHost host(db);
    TfrmData page(host);
    page.resize(900, 500);
    page.show();

    // Day-first dates and amounts with a comma, as a spreadsheet of another country writes them.
    const QString path = writeFile("Date,Payee,Amount,Memo,Ref\n"
                                   "05.03.2024,Ann Smith,\"(1.234,50)\",Rent March,x1\n"
                                   "06.03.2024,Bob Jones,\"€ 20,00\",Gas,x2\n");
    bool driven = false;
    QStringList mapped, shown;
    QString notImported;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmImport*>(QApplication::activeModalWidget());
        if (!w) {
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        auto click = [w](const char* name) {
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        };
        w->findChild<QLineEdit*>(QStringLiteral("edtFile"))->setText(path);
        click("btnNext");
        auto* mapping = w->findChild<QTableWidget*>(QStringLiteral("gridMapping"));
        // If the file does not reach the mapping page, driven stays false and the test fails after
        // trigger returns.
        if (!mapping->isVisible())
            return;
        for (int row = 0; row < mapping->rowCount(); ++row)
            mapped << mapping->item(row, 0)->text() + u'=' + qobject_cast<QComboBox*>(mapping->cellWidget(row, 2))->currentData().toString();
        notImported = w->findChild<QLabel*>(QStringLiteral("lblNotImported"))->text();
        // The combo box indexes follow the enum values, so the DateForm and DecimalForm values
        // select the day-first and decimal-comma entries.
        w->findChild<QComboBox*>(QStringLiteral("cboDateFormat"))->setCurrentIndex(int(DateForm::DayMonthYear));
        w->findChild<QComboBox*>(QStringLiteral("cboAmountForm"))->setCurrentIndex(int(DecimalForm::Comma));
        click("btnNext2");
        // The lines as they will be written, before anything is.
        auto* grid = w->findChild<QTableView*>(QStringLiteral("gridImport"));
        // Column 0 is Select, so shown holds CheckDate, Payee1, Memo1, Amount and AmountInWords of
        // the first line.
        for (int c = 1; c < grid->model()->columnCount(); ++c)
            shown << grid->model()->index(0, c).data().toString();
        click("btnFinish");
        driven = true;
    });
    page.findChild<QAction*>(QStringLiteral("miImportCheckData"))->trigger();
    ASSERT_TRUE(driven) << "the wizard did not reach its mapping page";
    EXPECT_EQ(mapped, (QStringList{"Date=CheckDate", "Payee=Payee1", "Amount=Amount", "Memo=Memo1", "Ref="}));
    EXPECT_EQ(notImported, R"(Not imported: "Ref")");
    // "(1.234,50)" becomes -1234.50. The words of that negative amount are empty, while "€ 20,00"
    // on the next line gets "Twenty Dollars only".
    EXPECT_EQ(shown, (QStringList{"2024-03-05", "Ann Smith", "Rent March", "-1234.50", ""}));
    EXPECT_TRUE(host.messages.texts().isEmpty()) << host.messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(page.model()->rowCount(), 2);
    auto at = [&page](int row, int column) { return page.model()->index(row, column).data().toString(); };
    // The page shows dates in the default locale's short form and amounts with US grouping.
    EXPECT_EQ(at(0, CheckDataModel::CheckDate), QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    EXPECT_EQ(at(0, CheckDataModel::Payee), "Ann Smith");
    EXPECT_EQ(at(0, CheckDataModel::Memo), "Rent March");
    EXPECT_TRUE(at(0, CheckDataModel::Amount).contains(QLatin1String("1,234.50"))) << at(0, CheckDataModel::Amount).toStdString();
    EXPECT_EQ(at(1, CheckDataModel::Payee), "Bob Jones");
    EXPECT_EQ(at(1, CheckDataModel::AmountInWords), "Twenty Dollars only");
}

TEST_F(ImportWizard, ASavedLayoutIsProposedForAFileOfTheSameColumns)
{
    const QByteArray header = "Pay To,When,Total,Account\n";
    find<QLineEdit>("edtFile")->setText(writeFile(header + "Ann,2024-03-05,10,Rent\n"));
    click("btnNext");
    ASSERT_EQ(page(), "tabMapping");
    EXPECT_EQ(field(0)->currentData().toString(), "Payee1");
    // "When" gets no field from propose and is set by hand, as is Account to Memo1.
    EXPECT_EQ(field(1)->currentData().toString(), "") << "When is no known name";
    field(1)->setCurrentIndex(field(1)->findData(QStringLiteral("CheckDate")));
    field(3)->setCurrentIndex(field(3)->findData(QStringLiteral("Memo1")));
    find<QComboBox>("cboDateFormat")->setCurrentIndex(int(DateForm::YearMonthDay));
    EXPECT_EQ(find<QLabel>("lblNotImported")->text(), "Every column is imported.");

    click("btnSaveLayout");
    // Saving without a name only shows this message and saves nothing.
    EXPECT_EQ(messages.texts(), QStringList{"Give the layout a name."});
    find<QLineEdit>("edtLayoutName")->setText(QStringLiteral("Rent roll"));
    click("btnSaveLayout");
    // Cancelling on the mapping page writes nothing, but the layout saved before stays.
    click("btnCancel3");
    EXPECT_EQ(recordCount(), 0);

    // Next month's file: the layout comes with it.
    wizard = std::make_unique<TfrmImport>(db, messages);
    wizard->show();
    find<QLineEdit>("edtFile")->setText(writeFile(header + "Bob,2024-04-05,11,Rent\n", QStringLiteral("april.csv")));
    click("btnNext");
    ASSERT_EQ(page(), "tabMapping");
    EXPECT_EQ(find<QComboBox>("cboLayout")->currentText(), "Rent roll");
    EXPECT_EQ(find<QLabel>("lblLayout")->text(), R"(The saved layout "Rent roll" fits this file.)");
    EXPECT_EQ(find<QComboBox>("cboDateFormat")->currentIndex(), int(DateForm::YearMonthDay));
    click("btnNext2");
    click("btnFinish");
    EXPECT_EQ(records({"Payee1", "CheckDate", "Amount", "Memo1"}),
              (std::vector<QStringList>{{"Bob", "2024-04-05", "11.00", "Rent"}}));
}

TEST_F(ImportWizard, AQifFileShowsItsTransactionsWithTheDepositsUnticked)
{
    find<QLineEdit>("edtFile")->setText(writeFile("!Type:Bank\nD1/ 5'24\nN101\nPAnn\nT-12.50\n^\n"
                                                  "D1/ 6'24\nNDEP\nPPay day\nT500.00\n^\n",
                                                  QStringLiteral("bank.QIF")));
    // A QIF file goes straight to the lines page with no mapping page.
    click("btnNext");
    ASSERT_EQ(page(), "tabImport");
    ASSERT_EQ(grid()->rowCount(), 2);
    // The deposit line is unticked. Its kind, "Deposit", is in grid column 10, one past the QIF
    // fields' index 9 because of the Select column.
    EXPECT_EQ(cell(0, 0) + cell(1, 0), "TrueFalse");
    EXPECT_EQ(cell(1, 10), "Deposit");
    click("btnFinish");
    // Only the payment is written, with its amount stored without the minus sign.
    EXPECT_EQ(records({"CheckNo", "CheckDate", "Payee1", "Amount"}),
              (std::vector<QStringList>{{"101", "2024-01-05", "Ann", "12.50"}}));
}

} // namespace checkdata::test
