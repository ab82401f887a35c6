// SPDX-License-Identifier: GPL-3.0-or-later
// The template name and template files dialogs, driven without exec().
#include "template_fixture.h"

#include "platform/page_keys.h"
#include "templates/template_dialogs.h"
#include "templates/template_files_dialog.h"
#include "templates/template_name_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace templates::test {
namespace {

// Sends only a key press, with no release, through sendEvent, so the event is handled before this
// returns and no active window is needed.
void pressKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Sends a lone double-click straight to the viewport, with no press or release before it; the
// global position is mapped from the local one.
void doubleClick(QWidget* viewport, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

TEST(TemplateNameDialog, RefusesABlankNameAndKeepsBlanksAroundAName)
{
    // ScriptedMessageBox records each message instead of showing it, so the test can read its text
    // and kind.
    platform::ScriptedMessageBox messages;
    TfrmTemplateName dialog(messages);
    EXPECT_EQ(dialog.windowTitle(), "Template Name");
    // The title bar has no close button.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblTemplateName")->text(), "Template Name:");
    auto* edit = dialog.findChild<QLineEdit*>("edtTemplateName");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    ASSERT_TRUE(edit && ok);
    EXPECT_EQ(edit->maxLength(), 50);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    // A single button and no Cancel, so Escape is the only way out without OK.
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);

    dialog.show();
    // An empty text, spaces only, and a tab with a space all count as blank.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t ")}) {
        messages.clear();
        edit->setText(blank);
        ok->click();
        ASSERT_EQ(messages.shown().size(), 1) << blank.toStdString();
        EXPECT_EQ(messages.shown()[0].text, "Template name cannot be blank.");
        EXPECT_EQ(messages.shown()[0].kind, platform::MessageBox::Kind::Error);
        // After the error the dialog stays open and its result is not Accepted.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }

    messages.clear();
    edit->setText(QStringLiteral("  Payroll "));
    ok->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The accepted name keeps its surrounding blanks; only the blank check ignores them.
    EXPECT_EQ(dialog.templateName(), "  Payroll ");
}

// The keys of both dialogs: each opens with the focus in its field, F1 opens the template
// list's help topic, and Escape closes without OK.
TEST(TemplateNameDialog, EscapeClosesWithoutOkAndTheCallerGetsNothing)
{
    platform::ScriptedMessageBox messages;
    // In place of exec(), WidgetTemplateDialogs passes the built dialog to this callback and
    // treats its return value as whether the dialog was accepted.
    WidgetTemplateDialogs dialogs(messages, [](QDialog& dialog) {
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>("edtTemplateName");
        edit->setText(QStringLiteral("Typed"));
        pressKey(edit, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result() == QDialog::Accepted;
    });
    // The callback reports the dialog as not accepted, so templateName gives nullopt even though
    // "Typed" was in the field, and no message appears.
    EXPECT_EQ(dialogs.templateName(nullptr, QStringLiteral("Payroll")), std::nullopt);
    EXPECT_TRUE(messages.shown().isEmpty());
}

class TemplateFilesDialogTest : public TemplateDbTest {};

TEST_F(TemplateFilesDialogTest, BothDialogsFocusTheirFieldAndOpenTheListsHelpTopic)
{
    platform::ScriptedMessageBox messages;
    QList<int> topics;
    // Every help request reaches this callback as a topic number, so the test can see which topic
    // F1 asked for.
    const platform::HelpKey helpKey([&](int topic) { topics << topic; });
    TfrmTemplateName name(messages);
    TfrmTemplateFiles files(db, QStringLiteral("Pick"));
    const struct {
        QDialog* dialog;
        const char* field;
    } cases[] = {{&name, "edtTemplateName"}, {&files, "gridTemplates"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        topics.clear();
        c.dialog->show();
        c.dialog->activateWindow();
        // The focus only settles once the window is active, and keyClick goes to the focus widget,
        // so the test waits first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.dialog));
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // One F1 press per dialog, and both ask for topic 14.
        EXPECT_EQ(topics, QList<int>{14});
        // Hidden before the next case so that only one dialog is active at a time.
        c.dialog->hide();
    }
}

TEST_F(TemplateFilesDialogTest, ListsBothTablesByNameAndReadsTheActiveTab)
{
    // Keys "Z" and "A" are given so that the selected id can be checked.
    addTemplate(QStringLiteral("zeta"), {}, {}, QStringLiteral("Z"));
    addTemplate(QStringLiteral("Alpha"), {}, {}, QStringLiteral("A"));
    TfrmTemplateFiles dialog(db, QStringLiteral("Pick template for new check template"));
    // The caption passed in becomes the window title.
    EXPECT_EQ(dialog.windowTitle(), "Pick template for new check template");

    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "Existing Templates");
    EXPECT_EQ(tabs->tabText(1), "Built-In Templates");
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    // The OK button's text carries an accelerator, unlike the name dialog's.
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());

    auto* existing = dialog.findChild<QTableView*>("gridTemplates");
    // The built-in list is the grid named gridUpdate, filled from the update table.
    auto* builtIn = dialog.findChild<QTableView*>("gridUpdate");
    ASSERT_TRUE(existing && builtIn);
    EXPECT_EQ(existing->model()->headerData(0, Qt::Horizontal).toString(), "Templates");
    // Both grids sort by name, so "Alpha" comes before "zeta" and "blank Stock" is the first
    // built-in.
    EXPECT_EQ(existing->model()->index(0, 0).data().toString(), "Alpha");
    EXPECT_EQ(existing->model()->index(1, 0).data().toString(), "zeta");
    EXPECT_EQ(builtIn->model()->index(0, 0).data().toString(), "blank Stock");

    EXPECT_FALSE(dialog.builtInActive());
    // Before the test selects anything, selectedTemplate reports the first row of the existing
    // list.
    EXPECT_EQ(dialog.selectedTemplate().id, "A");
    existing->selectRow(1);
    EXPECT_EQ(dialog.selectedTemplate().name, "zeta");

    // Switching tabs makes builtInActive true and selectedTemplate read the built-in grid.
    tabs->setCurrentIndex(1);
    builtIn->selectRow(1);
    EXPECT_TRUE(dialog.builtInActive());
    // Row 1 of the built-ins is "Check on Top", stored under kBuiltInA.
    EXPECT_EQ(dialog.selectedTemplate().id, kBuiltInA);
    EXPECT_EQ(dialog.selectedTemplate().name, "Check on Top");
}

TEST_F(TemplateFilesDialogTest, DoubleClickEvenOnAnEmptyListIsOkAndEscapeIsNot)
{
    {
        TfrmTemplateFiles dialog(db, QStringLiteral("Pick"));
        dialog.show();
        auto* existing = dialog.findChild<QTableView*>("gridTemplates");
        EXPECT_EQ(existing->model()->rowCount(), 0);
        // A double-click on the empty grid still accepts the dialog.
        doubleClick(existing->viewport(), QPoint(20, 20));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // With no rows, the accepted choice has an empty id.
        EXPECT_TRUE(dialog.selectedTemplate().id.isEmpty());
    }
    {
        TfrmTemplateFiles dialog(db, QStringLiteral("Pick"));
        dialog.show();
        pressKey(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Escape rejects the dialog and hides it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST_F(TemplateFilesDialogTest, WidgetDialogsHandBackWhatTheDialogsHeld)
{
    platform::ScriptedMessageBox messages;
    int runs = 0;
    // One callback serves both dialogs, telling them apart by their children: the name dialog has
    // edtTemplateName, the files dialog a tab widget.
    WidgetTemplateDialogs dialogs(messages, [&](QDialog& dialog) {
        ++runs;
        if (auto* edit = dialog.findChild<QLineEdit*>("edtTemplateName")) {
            // The offered name is already in the field when the dialog opens.
            EXPECT_EQ(edit->text(), "offered");
            edit->setText(QStringLiteral(" typed "));
            dialog.findChild<QPushButton*>("btnOK")->click();
        } else if (auto* tabs = dialog.findChild<QTabWidget*>()) {
            // On the built-in tab, OK takes the first built-in row, "blank Stock".
            tabs->setCurrentIndex(1);
            dialog.findChild<QPushButton*>("btnOK")->click();
        }
        return dialog.result() == QDialog::Accepted;
    });
    // templateName returns the typed text with its blanks.
    EXPECT_EQ(dialogs.templateName(nullptr, QStringLiteral("offered")), std::optional<QString>(" typed "));
    const auto pick = dialogs.pickTemplate(nullptr, db, QStringLiteral("Pick"));
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->builtIn);
    EXPECT_EQ(pick->entry.name, "blank Stock");
    // The callback ran once for each dialog.
    EXPECT_EQ(runs, 2);

    // A callback that always returns false stands for closing every dialog without OK.
    WidgetTemplateDialogs closed(messages, [](QDialog&) { return false; });
    EXPECT_FALSE(closed.templateName(nullptr, QStringLiteral("x")));
    EXPECT_FALSE(closed.pickTemplate(nullptr, db, QStringLiteral("Pick")));
    // openTemplateFile gives an empty name here.
    EXPECT_TRUE(closed.openTemplateFile(nullptr, dir.path()).isEmpty());
}

} // namespace
} // namespace templates::test
