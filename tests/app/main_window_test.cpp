// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"

#include "help_window.h"
#include "platform/hint.h"
#include "platform/settings.h"
#include "store/store_error.h"
#include "store/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

namespace app::test {

using platform::PageId;

namespace {

// A page for the host to show: it can refuse to close, as the designer does
// when the user cancels "Save changes?".
class TestPage : public QWidget {
public:
    // The id records which operation built the page, so tests can compare it with the PageId they
    // expect. The fixed object name "testPage" lets a test count the pages alive under the window
    // with findChildren.
    TestPage(PageId id, QWidget* parent) : QWidget(parent), id(id) { setObjectName(QStringLiteral("testPage")); }
    PageId id;
    // While true, closeEvent ignores the event and the host sees a refusal. A test that sets it
    // clears it again before it ends, so that later closes of the window go through.
    bool refuseClose = false;

protected:
    // An event left accepted lets the host close or replace the page; ignoring it is the only way
    // this page refuses.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuseClose)
            event->ignore();
    }
};

// Builds a started window over the fixture's folder, with a registry that maps all six page ids to
// TestPage. Navigation, captions and refusals can then be checked without the real pages and their
// data.
class MainWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        useFolder({}, false);
        window = makeWindow();
        // Each factory captures its id by value and parents the new TestPage to the widget the
        // host passes in. It never looks at the host.
        PageRegistry pages;
        for (PageId id : {PageId::BlankorData, PageId::Data, PageId::TypeOfCheck, PageId::Designer,
                          PageId::CheckOptions, PageId::Preview})
            pages.add(id, [id](platform::PageHost&, QWidget* parent) { return new TestPage(id, parent); });
        window->setPageRegistry(pages);
        // ASSERT inside SetUp stops the test at once if the window cannot start, so no test body
        // runs against a half-built window.
        ASSERT_TRUE(window->startUp());
    }

    // The static_cast holds only while every page the registry can build is a TestPage. The result
    // is null when no page is open, and tests compare it with nullptr before using it.
    TestPage* page() const { return static_cast<TestPage*>(window->currentPage()); }

    // Only TemplateID and TemplateName are filled. That is enough for the designer caption, which
    // appends the template's name.
    void addTemplate(const char* id, const char* name)
    {
        store::TableRows::insert(window->database(), QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), QString::fromLatin1(id)},
                                  {QStringLiteral("TemplateName"), QString::fromLatin1(name)}});
    }

    std::unique_ptr<TfrmMain> window;
};

} // namespace

TEST_F(MainWindowTest, MenuToolBarAndStatusBarByName)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere"));
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // Expected menu contents in order. An empty string marks a separator, because a separator
    // action has empty text.
    const struct {
        const char* menu;
        const char* caption;
        QStringList items;
    } menus[] = {
        {"miFile", "&File", {"&Backup Database...", "&Restore Database...", "", "Check &Register...", "&Settings...", "", "E&xit"}},
        {"miHelp", "&Help", {"&Help File", "", "Check for &Update...", "", "&About..."}},
    };
    for (const auto& m : menus) {
        auto* button = window->findChild<QToolButton*>(QString::fromLatin1(m.menu));
        ASSERT_NE(button, nullptr) << m.menu;
        EXPECT_EQ(button->text(), QString::fromLatin1(m.caption));
        ASSERT_NE(button->menu(), nullptr);
        QStringList captions;
        for (QAction* a : button->menu()->actions())
            captions << a->text();
        EXPECT_EQ(captions, m.items) << m.menu;
    }
    // Every one of these actions must exist by name and carry a non-null icon.
    for (const char* name : {"miBackup", "miRestore", "miSettings", "miExit", "miHelpFile", "miCheckforUpdate", "miAbout"}) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->icon().isNull()) << name;
    }

    ASSERT_NE(window->findChild<QStatusBar*>(QStringLiteral("StatusBar")), nullptr);
    for (const char* panel : {"StatusPanel0", "StatusPanel1"}) {
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(panel));
        ASSERT_NE(label, nullptr);
        // Both status panels are expected at a fixed width of 350 pixels.
        EXPECT_EQ(label->width(), 350);
    }
}

// The hint "Next Step|Go on to the template list" is split at the bar. "Next Step" becomes the
// tool tip, and the long part reaches StatusPanel0 with one leading space.
TEST_F(MainWindowTest, StatusBarShowsTheLongPartOfTheHint)
{
    window->show();
    auto* panel = window->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    // The button needs a parent inside the window, because Qt passes an unhandled status tip up
    // the parent chain to the main window.
    QPushButton button(window->currentPage() ? window->currentPage() : window->centralWidget());
    platform::Hint::set(&button, QStringLiteral("Next Step|Go on to the template list"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Next Step"));

    // Sends the button's status tip as hovering over it would, without needing a real mouse.
    QStatusTipEvent tip(button.statusTip());
    QApplication::sendEvent(&button, &tip);
    EXPECT_EQ(panel->text(), QStringLiteral(" Go on to the template list"));

    // Text with no bar is shown whole, with the same leading space.
    window->DisplayHint(QStringLiteral("No bar here"));
    EXPECT_EQ(panel->text(), QStringLiteral(" No bar here"));
}

TEST_F(MainWindowTest, WindowPlaceIsStoredAndRestored)
{
    namespace Settings = platform::Settings;
    // Defaults first, on the screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // With nothing stored, the size is 800x600 cut down to the available screen area. For example,
    // on a 1024x560 area it becomes 800x560.
    EXPECT_EQ(window->size(), QSize(800, 600).boundedTo(available.size()));
    EXPECT_TRUE(available.contains(window->geometry()));

    window->show();
    window->resize(720, 480);
    window->move(30, 70);
    // Closing stores the place under General as Width, Height, Left and Top, together with the
    // data folder path under Data.
    ASSERT_TRUE(window->close());
    const QString general = QStringLiteral("General");
    EXPECT_EQ(Settings::value(general, QStringLiteral("Width")).toInt(), 720);
    EXPECT_EQ(Settings::value(general, QStringLiteral("Height")).toInt(), 480);
    // Left and Top are compared with the window's actual position rather than 30 and 70, because
    // the window system may place the window elsewhere than asked.
    EXPECT_EQ(Settings::value(general, QStringLiteral("Left")).toInt(), window->x());
    EXPECT_EQ(Settings::value(general, QStringLiteral("Top")).toInt(), window->y());
    EXPECT_EQ(Settings::value(general, QStringLiteral("Data")).toString(), store::DataDir());

    // The stored position is overwritten with new values, so the second window is shown to read
    // them from settings rather than keep the first window's place.
    Settings::setValue(general, QStringLiteral("Left"), 40);
    Settings::setValue(general, QStringLiteral("Top"), 90);
    auto again = makeWindow();
    again->startUp();
    EXPECT_EQ(again->size(), QSize(720, 480));
    EXPECT_EQ(again->pos(), QPoint(40, 90));

    // A close that changes no value leaves the settings file alone: each write replaces the file
    // and syncs it.
    again->show();
    ASSERT_TRUE(again->close());
    // The test takes the default QSettings file to be the one where these settings are kept.
    const QString file = QSettings().fileName();
    // The same inode and the same nanosecond modification time before and after the third close
    // show the file was neither replaced nor rewritten.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    auto third = makeWindow();
    third->startUp();
    third->show();
    ASSERT_TRUE(third->close());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A place stored on a larger screen or at another scaling opens shrunk to this screen and on it.
TEST_F(MainWindowTest, StoredPlaceIsClampedToTheScreen)
{
    namespace Settings = platform::Settings;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QRect stored;
    } cases[] = {
        {"twice the screen", QRect(100, 50, available.width() * 2, available.height() * 2)},
        {"left of and above the screen", QRect(-3000, -2000, 400, 300)},
        {"right of and below the screen", QRect(available.right() + 500, available.bottom() + 500, 400, 300)},
        {"straddling the right edge", QRect(available.right() - 100, available.top() + 10, 400, 300)},
    };
    const QString general = QStringLiteral("General");
    // Every case writes all four values before a fresh window starts up. The window must then lie
    // wholly inside the available area, with its size bounded by the area's size. For example,
    // "twice the screen" opens exactly at the available size.
    for (const auto& c : cases) {
        Settings::setValue(general, QStringLiteral("Left"), c.stored.x());
        Settings::setValue(general, QStringLiteral("Top"), c.stored.y());
        Settings::setValue(general, QStringLiteral("Width"), c.stored.width());
        Settings::setValue(general, QStringLiteral("Height"), c.stored.height());
        auto w = makeWindow();
        w->startUp();
        EXPECT_TRUE(available.contains(w->geometry())) << c.name;
        EXPECT_EQ(w->size(), c.stored.size().boundedTo(available.size())) << c.name;
    }
}

// Before show() no page exists; showing the window opens the blank-or-data page and sets its
// caption.
TEST_F(MainWindowTest, ShowingTheWindowOpensTheFirstPage)
{
    EXPECT_EQ(page(), nullptr);
    window->show();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->id, PageId::BlankorData);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Data or Blank"));
}

// Started with a check template file, the window opens on the template list, which offers the
// import (the list's own test covers the offer).
TEST_F(MainWindowTest, AStartTemplateFileOpensTheTemplateList)
{
    // Only the start file's path is given; the page the window opens depends on it being set.
    window->setStartTemplateFile(root.filePath(QStringLiteral("blankstock.ctf")));
    window->show();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->id, PageId::TypeOfCheck);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Select Check Template"));
}

// The template T1 named "Business" exists so the designer caption can end in its name.
TEST_F(MainWindowTest, EachOperationShowsItsPageAndCaption)
{
    addTemplate("T1", "Business");
    window->setCurrentTemplateID(QStringLiteral("T1"));
    window->show();
    const struct {
        // Pointer to a member function, so one loop can call each Show operation in turn.
        void (TfrmMain::*show)();
        PageId id;
        const char* caption;
    } cases[] = {
        {&TfrmMain::ShowData, PageId::Data, "Quillmere - Check Data"},
        {&TfrmMain::ShowTypeOfCheck, PageId::TypeOfCheck, "Quillmere - Select Check Template"},
        {&TfrmMain::ShowDesigner, PageId::Designer, "Quillmere - Edit Check Template Design - Business"},
        {&TfrmMain::ShowCheckOptions, PageId::CheckOptions, "Quillmere - Additional Check Information"},
        {&TfrmMain::ShowPreview, PageId::Preview, "Quillmere - Print Preview"},
        {&TfrmMain::ShowBlankorData, PageId::BlankorData, "Quillmere - Data or Blank"},
    };
    for (const auto& c : cases) {
        (window.get()->*c.show)();
        ASSERT_NE(page(), nullptr) << c.caption;
        EXPECT_EQ(page()->id, c.id);
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
        // One page at a time, filling the middle of the window.
        EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("testPage")).size(), 1);
        EXPECT_EQ(page()->parentWidget(), window->centralWidget());
    }
}

// The refusing first page stays open through ShowData, and the caption is not changed. The
// window's own close then fails too, and the window stays visible. The flag is reset at the end so
// the fixture can close the window.
TEST_F(MainWindowTest, PageThatRefusesToCloseStays)
{
    window->show();
    TestPage* first = page();
    first->refuseClose = true;
    window->ShowData();
    EXPECT_EQ(page(), first);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Data or Blank"));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    first->refuseClose = false;
}

// A preview whose template id matches no row opens no page, but the caption is still changed to
// the preview's.
TEST_F(MainWindowTest, PreviewWithoutItsTemplateOpensNoPage)
{
    window->show();
    window->setCurrentTemplateID(QStringLiteral("NOSUCH"));
    window->ShowPreview();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Print Preview"));
}

TEST_F(MainWindowTest, DesignerWithAnUnknownKeyNamesTheFirstTemplate)
{
    // Rows go in as B and then A. The caption expected for key "b" is B's name, "Second", not A's.
    addTemplate("B", "Second");
    addTemplate("A", "First in table order");
    window->setCurrentTemplateID(QStringLiteral("b"));
    window->ShowDesigner();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Edit Check Template Design - Second"));
}

// A window place that cannot be saved is told as the window closes, naming the settings file and
// why; the window closes all the same.
TEST_F(MainWindowTest, WindowPlaceThatCannotBeSavedIsReported)
{
    window->show();
    // The new size differs from what is stored, so closing has a value to write.
    window->resize(700, 500);
    const QString file = QSettings().fileName();
    QFile::remove(file);
    // A folder at the file's path stops the settings file from being written.
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file belongs: nobody can write it
    box.clear();
    EXPECT_TRUE(window->close());
    // The folder is removed before any ASSERT can end the test, so a failure does not leave it
    // behind to block the settings of later tests.
    QDir(file).removeRecursively();
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown().front().kind, platform::MessageBox::Kind::Warning);
    EXPECT_TRUE(box.shown().front().text.contains(QDir::toNativeSeparators(file))) << box.shown().front().text.toStdString();
    EXPECT_TRUE(box.shown().front().text.contains(QLatin1String("in the way")));
}

// The only factory throws StoreError. Blank-or-data then has no page and the caption stays plain
// "Quillmere". ShowData catches the error, opens nothing and shows the error text in one message.
TEST_F(MainWindowTest, MissingOrFailingPagesLeaveTheWindowUsable)
{
    PageRegistry pages;
    pages.add(PageId::Data, [](platform::PageHost&, QWidget*) -> QWidget* {
        throw store::StoreError(QStringLiteral("no such table: data"));
    });
    window->setPageRegistry(pages);
    window->show(); // blank-or-data has no page yet
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere"));
    window->ShowData();
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("no such table: data")});
}

// With no Data factory registered, ShowData leaves the open page visible, keeps its caption and
// shows no message.
TEST_F(MainWindowTest, AnOperationWhosePageDoesNotExistKeepsTheOpenPage)
{
    PageRegistry pages;
    pages.add(PageId::BlankorData, [](platform::PageHost&, QWidget* parent) {
        return new TestPage(PageId::BlankorData, parent);
    });
    window->setPageRegistry(pages);
    window->show();
    TestPage* first = page();
    ASSERT_NE(first, nullptr);
    window->ShowData();
    EXPECT_EQ(page(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmere - Data or Blank"));
    EXPECT_TRUE(box.texts().isEmpty());
}

TEST_F(MainWindowTest, HelpOpensAtItsTopic)
{
    // Each topic the pages ask for must exist in the help, whether the pages are installed or
    // built in.
    for (int topic : {10, 12, 13, 14, 15, 17, 18, 19, 31, 34})
        EXPECT_TRUE(HelpWindow::hasTopic(topic)) << topic;

    window->findChild<QAction*>(QStringLiteral("miHelpFile"))->trigger();
    // Finds the visible top-level window named frmHelp that the menu action opened, or null if
    // there is none.
    auto* help = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmHelp") && w->isVisible())
                return static_cast<HelpWindow*>(w);
        return static_cast<HelpWindow*>(nullptr);
    }();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->topic(), 10);
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("browserHelp"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Quillmere")));

    window->showHelp(34);
    EXPECT_EQ(help->topic(), 34);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Routing Number")));
    // Topic 99 does not exist, so the help falls back to the main topic 10.
    window->showHelp(99);
    EXPECT_EQ(help->topic(), 10);
}

// File > Check Register opens the register over the window's data folder.
TEST_F(MainWindowTest, CheckRegisterOpensFromTheFileMenu)
{
    auto* action = window->findChild<QAction*>(QStringLiteral("miRegister"));
    ASSERT_NE(action, nullptr);
    QString title;
    // The timer fires only from an event loop that runs inside trigger(), such as the register
    // dialog's own loop. It records the register's title and closes the dialog so trigger() can
    // return.
    QTimer::singleShot(0, [&title] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmRegister") && w->isVisible()) {
                title = w->windowTitle();
                w->close();
            }
    });
    action->trigger();
    EXPECT_EQ(title, QStringLiteral("Check Register"));
}

} // namespace app::test
