// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pages in the real main window, driven by the keyboard: where the focus starts,
// what F1 opens and what Enter presses.
#include "app_fixture.h"

#include "help_window.h"
#include "page_registry.h"
#include "report/definition.h"
#include "store/table_rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace app::test {

namespace {

// Unlike the main window test, this uses the real pages from the standard registry. Template T1
// holds an empty report definition, so the designer and the preview have a design to open. The
// window is shown and made active, because focus and key events only reach widgets in an active
// window.
class PageKeysTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        useFolder({}, false);
        window = makeWindow();
        window->setPageRegistry(PageRegistry::standard());
        ASSERT_TRUE(window->startUp());
        store::TableRows::insert(window->database(), QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), QStringLiteral("T1")},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Plain")},
                                  {QStringLiteral("Template"), report::Definition().toJson()}});
        window->setCurrentTemplateID(QStringLiteral("T1"));
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() stays null until the window is active, so every focus check
        // depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // Help windows are top-level and not owned by the main window, so they are closed here by
        // name before the next test looks for one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmHelp"))
                w->close();
        // Leaving a page may ask to save; nothing here is to be kept.
        box.answerNo();
        window.reset();
    }

    // Returns the topic of the visible help window, or 0 when none is shown, so a missing window
    // fails the comparison.
    static int shownHelpTopic()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmHelp") && w->isVisible())
                return static_cast<HelpWindow*>(w)->topic();
        return 0;
    }

    // Used only in failure messages. It gives "(none)" when the focus is missing or lies outside
    // the current page.
    QString focusName() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && window->currentPage() && window->currentPage()->isAncestorOf(focus) ? focus->objectName()
                                                                                        : QStringLiteral("(none)");
    }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(PageKeysTest, EveryPageFocusesItsFirstFieldAndF1OpensItsTopic)
{
    const struct {
        void (TfrmMain::*show)();
        const char* page;
        const char* field; // empty: the radio button of the current choice
        int topic;
    } cases[] = {
        {&TfrmMain::ShowBlankorData, "frmBlankorData", "", 12},
        {&TfrmMain::ShowData, "frmData", "gridData", 13},
        {&TfrmMain::ShowTypeOfCheck, "frmTypeOfCheck", "gridSelectCheckTemplate", 14},
        {&TfrmMain::ShowDesigner, "frmDesigner", "", 15},
        {&TfrmMain::ShowCheckOptions, "frmCheckOptions", "edtConfigPersonalInfo1", 34},
        {&TfrmMain::ShowPreview, "frmPreview", "", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        (window.get()->*c.show)();
        QWidget* page = window->currentPage();
        ASSERT_TRUE(page);
        ASSERT_EQ(page->objectName(), c.page);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && page->isAncestorOf(focus)) << focusName().toStdString();
        // A named field must hold the focus exactly. With no name, the branch depends on the page:
        // the checked radio button, a child of the QRepDesigner1 widget, or the preview area.
        if (*c.field) {
            EXPECT_EQ(focus->objectName(), c.field);
        } else if (auto* radio = qobject_cast<QRadioButton*>(focus)) {
            EXPECT_TRUE(radio->isChecked());
        } else if (QString(c.page) == QLatin1String("frmDesigner")) {
            EXPECT_EQ(focus->parentWidget()->objectName(), "QRepDesigner1");
        } else if (QString(c.page) == QLatin1String("frmPreview")) {
            EXPECT_EQ(focus->metaObject()->className(), QByteArray("printing::PreviewArea"));
        } else {
            ADD_FAILURE() << "focus on " << focus->objectName().toStdString();
        }
        // F1 is sent to the focused widget, so the topic that opens is the one of the page that
        // holds the focus.
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(shownHelpTopic(), c.topic);
    }
    // Outside any page the main window's own topic.
    QTest::keyClick(window.get(), Qt::Key_F1);
    // F1 sent to the main window outside any page opens the main topic, 10.
    EXPECT_EQ(shownHelpTopic(), 10);
}

TEST_F(PageKeysTest, EnterInAFieldPressesNext)
{
    // On a choice, Enter goes on with it rather than choosing again.
    window->ShowBlankorData();
    auto* withData = window->currentPage()->findChild<QRadioButton*>(QStringLiteral("rbPrintChecksWithData"));
    ASSERT_TRUE(withData);
    // Choosing "with data" first means Enter on the focused radio button goes on to the data page
    // instead of choosing again.
    withData->click();
    withData->setFocus();
    QTest::keyClick(withData, Qt::Key_Return);
    ASSERT_TRUE(window->currentPage());
    EXPECT_EQ(window->currentPage()->objectName(), "frmData");

    window->ShowBlankorData();
    window->currentPage()->findChild<QRadioButton*>(QStringLiteral("rbPrintBlankChecks"))->click();
    auto* count = window->currentPage()->findChild<QLineEdit*>(QStringLiteral("edtNumberofChecks"));
    ASSERT_TRUE(count);
    count->setFocus();
    // Three blank checks are typed, and Enter in the count field goes on to the template list.
    count->setText(QStringLiteral("3"));
    QTest::keyClick(count, Qt::Key_Return);
    ASSERT_TRUE(window->currentPage());
    EXPECT_EQ(window->currentPage()->objectName(), "frmTypeOfCheck");

    // Three blank checks to print: Next on the check information page leads to the preview.
    window->ShowCheckOptions();
    // Earlier messages are dropped, so only messages from the last step would be seen.
    box.clear();
    auto* line = window->currentPage()->findChild<QLineEdit*>(QStringLiteral("edtConfigPersonalInfo2"));
    line->setFocus();
    // Keypad Enter carries KeypadModifier and must act like Return.
    QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(window->currentPage()->objectName(), "frmPreview");
}

} // namespace

namespace {

// The commands a help page names in bold.
QStringList boldNames(int topic)
{
    // The topic may be a built-in qrc URL or an installed local file. A qrc path with ':' in front
    // is a path QFile can open directly.
    const QUrl url = HelpWindow::topicUrl(topic);
    QFile file(url.scheme() == QLatin1String("qrc") ? u':' + url.path() : url.toLocalFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << topic;
    const QString html = QString::fromUtf8(file.readAll());
    QStringList names;
    // Captures bold text that holds no nested tag. Bold text with markup inside is not collected.
    static const QRegularExpression bold(QStringLiteral("<b>([^<]+)</b>"));
    for (auto it = bold.globalMatch(html); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// What a page offers by name: button texts, their short hints and the labels.
QStringList commandsOf(QWidget* page)
{
    QStringList names;
    for (auto* b : page->findChildren<QAbstractButton*>()) {
        // The '&' of a mnemonic is removed, so "&Next" compares as "Next". The tool tip adds each
        // button's short hint.
        names << b->text().remove(u'&') << b->toolTip();
    }
    for (auto* l : page->findChildren<QLabel*>())
        names << l->text();
    return names;
}

} // namespace

// A help page names only the commands its page has (no align or size tools that do not exist).
TEST_F(PageKeysTest, HelpNamesOnlyCommandsThePageHas)
{
    const struct {
        void (TfrmMain::*show)();
        int topic;
    } cases[] = {{&TfrmMain::ShowDesigner, 15}, {&TfrmMain::ShowPreview, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        (window.get()->*c.show)();
        const QStringList commands = commandsOf(window->currentPage());
        const QStringList names = boldNames(c.topic);
        // At least eight bold names are required, so an empty or unreadable page cannot pass the
        // check.
        EXPECT_GE(names.size(), 8);
        for (const QString& name : names)
            EXPECT_TRUE(commands.contains(name)) << name.toStdString();
    }
}

} // namespace app::test
