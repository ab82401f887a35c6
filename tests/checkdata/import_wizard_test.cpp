// SPDX-License-Identifier: GPL-3.0-or-later
// The import wizard as a user drives it: file page, lines page, ticks, Finish, Cancel and the
// messages for files and values that cannot be imported; and opened from the check data page.

#include "import_fixture.h"

#include "checkdata/check_data_model.h"
#include "checkdata/check_data_page.h"
#include "checkdata/import_wizard.h"
#include "platform/scripted_message_box.h"
#include "support/recording_page_host.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace checkdata::test {

namespace {

class ImportWizard : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // Dates and amounts are read in the user's locale; these tests are written in the US one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        wizard = std::make_unique<TfrmImport>(db, messages);
        wizard->show();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    template <typename T>
    T* find(const char* name)
    {
        T* w = wizard->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    QString page() { return find<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }
    QAbstractItemModel* grid() { return find<QTableView>("gridImport")->model(); }
    QString cell(int row, int column) { return grid()->index(row, column).data().toString(); }
    void clickSelect(int row)
    {
        auto* view = find<QTableView>("gridImport");
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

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
    const QString path = writeFile("CheckNo;Payee1;Amount;Notes\n1;Ann;10.5;a\n2;Bob;20;b\n3;Cy;30;c\n");
    wizard->setDialogRunner([&](QDialog& dialog) {
        auto& open = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(open.nameFilters(), (QStringList{"CSV files (*.csv)", "Text files (*.txt)"}));
        EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
        open.selectFile(path);
        return true;
    });
    click("btnBrowse");
    EXPECT_EQ(QDir::fromNativeSeparators(find<QLineEdit>("edtFile")->text()), path);

    find<QComboBox>("cboDelimiter")->setCurrentText(";");
    click("btnNext");
    ASSERT_EQ(page(), "tabImport");
    ASSERT_EQ(grid()->rowCount(), 3);
    ASSERT_EQ(grid()->columnCount(), 5);
    QStringList titles;
    for (int c = 0; c < grid()->columnCount(); ++c)
        titles << grid()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Select", "CheckNo", "Payee1", "Amount", "Notes"}));
    EXPECT_EQ(cell(1, 2), "Bob");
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
    find<QLineEdit>("edtFile")->setText(QStringLiteral("  ") + path + QStringLiteral(" "));
    find<QCheckBox>("chkFirst")->setChecked(false);
    click("btnNext");
    ASSERT_EQ(page(), "tabImport");
    EXPECT_EQ(grid()->headerData(12, Qt::Horizontal).toString(), "AmountInWords");
    clickSelect(0);

    click("btnBack");
    EXPECT_EQ(page(), "tabWelcome");
    EXPECT_EQ(grid()->rowCount(), 2);
    click("btnNext");
    EXPECT_EQ(cell(0, 0), "True") << "a new Next starts from the file again";

    // The grid's popup clears and sets every tick.
    auto* popup = find<QTableView>("gridImport")->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(popup, nullptr);
    popup->findChild<QAction*>(QStringLiteral("miUnselectAll"))->trigger();
    EXPECT_EQ(cell(0, 0) + cell(1, 0), "FalseFalse");
    popup->findChild<QAction*>(QStringLiteral("miSelectAll"))->trigger();
    EXPECT_EQ(cell(0, 0) + cell(1, 0), "TrueTrue");
    popup->findChild<QAction*>(QStringLiteral("miUnselectAll"))->trigger();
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
        find<QLineEdit>("edtFile")->setText(c.file.isNull() ? dir.filePath(QStringLiteral("missing.csv")) : writeFile(c.file));
        click("btnNext");
        EXPECT_EQ(page(), "tabWelcome");
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(messages.shown()[0].text.contains(c.message)) << messages.shown()[0].text.toStdString();
    }
    EXPECT_TRUE(wizard->isVisible());

    // Esc leaves like Cancel.
    QTest::keyClick(find<QLineEdit>("edtFile"), Qt::Key_Escape);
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
    wizard.reset();
    testsupport::RecordingPageHost host(db);
    TfrmData page(host);
    page.resize(900, 500);
    page.show();
    ASSERT_EQ(page.model()->rowCount(), 0);

    const QString path = writeFile("CheckNo,Payee1,Amount\n11,Ann,5\n12,Bob,6\n13,Cy,7\n");
    bool driven = false;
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
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
        driven = true;
    });
    page.findChild<QAction*>(QStringLiteral("miImportCheckData"))->trigger();
    ASSERT_TRUE(driven) << "the wizard did not open";
    EXPECT_TRUE(host.messages.texts().isEmpty()) << host.messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(page.model()->rowCount(), 2);
    EXPECT_EQ(page.model()->index(0, 3).data().toString(), "Ann");
    EXPECT_EQ(page.model()->index(1, 3).data().toString(), "Cy");
}

} // namespace checkdata::test
