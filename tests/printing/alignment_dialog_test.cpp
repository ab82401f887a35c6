// SPDX-License-Identifier: GPL-3.0-or-later
// The printer alignment dialog through its widgets: Enter after a test page keeps the offsets
// instead of printing another page, and OK never loses what was typed without a word.

#include "platform/scripted_message_box.h"
#include "printing/alignment_dialog.h"
#include "printing/printer_alignment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using printing::TfrmAlignment;

namespace {

// Drives TfrmAlignment through its named child widgets, with a ScriptedMessageBox in place of real
// boxes. One test checks that Enter after a test page accepts the dialog and stores the offset
// without requesting a second test. The other checks that an OK which cannot store keeps the
// dialog open and shows one error box. child looks widgets up by object name and flags a missing
// one without stopping the test. The fixture clears the PrinterAlignment group and removes any
// folder left at the settings file's path.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class AlignmentDialog : public ::testing::Test {
protected:
    // Starts each test with no stored offsets, so storedPrinterOffset reflects only what the test
    // saves.
    void SetUp() override { QSettings().remove(QStringLiteral("PrinterAlignment")); }
    void TearDown() override
    {
        const QString file = QSettings().fileName();
        // A directory at the settings file's path is removed first, so the remove() below can
        // write the file again.
        if (QFileInfo(file).isDir())
            QDir(file).removeRecursively();
        QSettings().remove(QStringLiteral("PrinterAlignment"));
    }

    void type(TfrmAlignment& dialog, const QString& printer, double x, double y)
    {
        // Offsets are given in inches; when the dialog shows metric units they are scaled by 25.4,
        // so 0.12 becomes 3.048 in the spin box.
        const double scale = dialog.metric() ? 25.4 : 1.0;
        child<QComboBox>(&dialog, "cmbPrinter")->setCurrentText(printer);
        child<QDoubleSpinBox>(&dialog, "spnHorizontal")->setValue(x * scale);
        child<QDoubleSpinBox>(&dialog, "spnVertical")->setValue(y * scale);
    }

    platform::ScriptedMessageBox box;
};

} // namespace

TEST_F(AlignmentDialog, EnterAfterATestKeepsTheOffsetsAndPrintsNoSecondPage)
{
    TfrmAlignment dialog(QStringLiteral("Office Laser"));
    dialog.setMessageBox(&box);
    int tests = 0;
    // Counts alignmentTestRequested emissions; a second one after Enter is the failure being
    // checked.
    QObject::connect(&dialog, &TfrmAlignment::alignmentTestRequested, [&] { ++tests; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Key clicks reach the focus widget only once the dialog is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    type(dialog, QStringLiteral("Office Laser"), 0.12, 0.07);

    auto* test = child<QPushButton>(&dialog, "btnAlignmentTest");
    test->setFocus();
    QTest::keyClick(test, Qt::Key_Space);  // pressed as a user presses it: the button has the focus
    ASSERT_EQ(tests, 1);
    // Return goes to whatever holds focus after the test, falling back to the dialog, so the
    // default-button choice is checked as a user meets it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
    EXPECT_EQ(tests, 1) << "Enter printed a second test page";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting stores the typed values in inches, whatever units the dialog displayed.
    EXPECT_EQ(printing::storedPrinterOffset(QStringLiteral("Office Laser")), (report::PrinterOffset{0.12, 0.07}));
    EXPECT_TRUE(box.shown().isEmpty());
}

// OK without a printer name, or with a settings file that cannot be written, says so and keeps the
// dialog open with everything as typed; nothing is stored.
TEST_F(AlignmentDialog, OkThatCannotKeepTheOffsetsSaysWhyAndStaysOpen)
{
    struct Case {
        const char* name;
        QString printer;
        bool settingsInTheWay;
        QStringList says;
    } cases[] = {
        {"no printer", QString(), false, {QStringLiteral("name of the printer")}},
        {"settings cannot be written", QStringLiteral("Office Laser"), true,
         {QDir::toNativeSeparators(QSettings().fileName()), QStringLiteral("a folder of that name is in the way")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // box is a fixture member shared by the cases, so it is cleared to keep shown() to this
        // case's boxes.
        box.clear();
        const QString file = QSettings().fileName();
        // Deleting the file starts each case with no stored offset; a directory is then made at
        // its path for the unwritable case.
        QFile::remove(file);
        if (c.settingsInTheWay) {
            ASSERT_TRUE(QDir().mkpath(file));
        }
        TfrmAlignment dialog(c.printer);
        dialog.setMessageBox(&box);
        dialog.show();
        type(dialog, c.printer, 0.25, -0.1);
        // Clicking OK goes through the dialog's own accept handling with the values as typed.
        child<QDialogButtonBox>(&dialog, "buttons")->button(QDialogButtonBox::Ok)->click();

        ASSERT_EQ(box.shown().size(), 1);
        EXPECT_EQ(box.shown().front().kind, platform::MessageBox::Kind::Error);
        for (const QString& words : c.says)
            EXPECT_TRUE(box.shown().front().text.contains(words)) << box.shown().front().text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // offset() reads back the typed values in inches, the same units type() was given.
        EXPECT_EQ(dialog.offset(), (report::PrinterOffset{0.25, -0.1})) << "what was typed stays";
        if (c.settingsInTheWay)
            QDir(file).removeRecursively();
        // Nothing reached storage in either case, so the stored offset for the printer is still
        // the default PrinterOffset.
        EXPECT_EQ(printing::storedPrinterOffset(QStringLiteral("Office Laser")), report::PrinterOffset{});
    }
}
