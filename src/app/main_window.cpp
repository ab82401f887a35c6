// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window.h"

#include "help_window.h"
#include "password_prompt.h"
#include "platform/error_box.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "platform/settings.h"
#include "platform/settings_store.h"
#include "platform/update_check.h"
#include "platform/widget_message_box.h"
#include "store/folder_protection.h"
#include "store/folders.h"
#include "templates/template_commands.h"
#include "store/store_error.h"
#include "store/table_rows.h"
#include "text/error.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QIconEngine>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <algorithm>

namespace app {

using platform::PageId;
namespace Settings = platform::Settings;

namespace {

// The settings section that holds the window's position and size (and the data folder), read at
// start-up and written on close.
const QString kGeneral = QStringLiteral("General");
// The fixed width of each of the two status bar panels, in pixels.
constexpr int kStatusPanelWidth = 350;

// A menu icon found in the icon theme (or the style's own) only when it is first drawn: the
// menus are closed at start, and looking icons up and decoding them would delay the window.
class ThemedIconEngine : public QIconEngine {
public:
    // widget_ is a QPointer: if the widget is gone by the time the icon is first drawn, the
    // fallback comes from the application's style instead.
    ThemedIconEngine(QPointer<QWidget> widget, QStringList names, QStyle::StandardPixmap fallback)
        : widget_(std::move(widget)), names_(std::move(names)), fallback_(fallback)
    {
    }

    // Every drawing and sizing call below goes through icon(), so the theme lookup happens on the
    // first of them, whichever it is.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A clone copies icon_ as well, so an icon that was already resolved is not looked up again.
    QIconEngine* clone() const override { return new ThemedIconEngine(*this); }
    bool isNull() override { return false; } // the style's icon stands in for a missing theme icon

private:
    // The names are tried in the given order, and the first one the theme knows wins. If none is
    // found, the style's standard pixmap is used. The result is kept in icon_, so each engine copy
    // does the lookup at most once.
    const QIcon& icon()
    {
        if (!icon_) {
            for (const QString& name : std::as_const(names_)) {
                QIcon found = QIcon::fromTheme(name);
                if (!found.isNull()) {
                    icon_ = std::move(found);
                    break;
                }
            }
            if (!icon_)
                icon_ = (widget_ ? widget_->style() : QApplication::style())->standardIcon(fallback_);
        }
        return *icon_;
    }

    QPointer<QWidget> widget_;
    QStringList names_;
    QStyle::StandardPixmap fallback_;
    std::optional<QIcon> icon_;
};

// QIcon takes ownership of the engine. Example: names {"document-open", "document-revert"} give
// the first of the two that the theme has, else the fallback.
QIcon themedIcon(QWidget* w, std::initializer_list<const char*> names, QStyle::StandardPixmap fallback)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return QIcon(new ThemedIconEngine(w, list, fallback));
}

} // namespace

namespace {
// The window that tells the user of settings that could not be saved.
const TfrmMain* settingsReporter = nullptr;
} // namespace

// session_ gets sessionQuestions() while the window is still being built. Its lambdas capture this
// and read passwordPrompt_ and messageBox_ only when they are called, so both may be set after the
// initialiser list has run.
TfrmMain::TfrmMain(platform::MessageBox* messageBox, QWidget* parent)
    : QMainWindow(parent), session_(store::DataDir(), sessionQuestions(), store::TempDir())
{
    // With no message box given, the window makes and owns one parented to itself; messageBox_
    // then points into ownMessageBox_.
    if (!messageBox) {
        ownMessageBox_ = std::make_unique<platform::WidgetMessageBox>(this);
        messageBox = ownMessageBox_.get();
    }
    messageBox_ = messageBox;
    // Settings the program keeps for the user (window, folders, zoom) that cannot be written are
    // told when they are saved.
    platform::setSettingsProblemReporter([this](const QString& message) { messageBox_->warning(message); });
    // Only the most recently built window is recorded here, so the destructor clears the global
    // reporter only while it still belongs to this window.
    settingsReporter = this;
    // The default opener for the download page in CheckforUpdateAction.
    openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillmere"));
    // The window's own help topic; the Help File item shows the same topic.
    platform::HelpTopic::set(this, kHelpTopic);
    // F1 opens the topic of the page or dialog in which it is pressed.
    new platform::HelpKey([this](int topic) { showHelp(topic); }, this);
    buildMenu();

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Panel 0 starts with a single space so it has height before any hint arrives; DisplayHint
    // writes into it.
    statusPanel0_ = new QLabel(QStringLiteral(" "), bar);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel1_ = new QLabel(bar);
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    for (QLabel* panel : {statusPanel0_, statusPanel1_}) {
        panel->setFixedWidth(kStatusPanelWidth);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
    }

    // The single slot for the current page: showPage and setLocked add to this layout, and
    // closePage and setLocked remove from it.
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("PageArea"));
    auto* layout = new QVBoxLayout(pageArea_);
    layout->setContentsMargins(2, 2, 2, 2);
    setCentralWidget(pageArea_);
}

// help_ is made without a parent in showHelp, so nothing else deletes it.
TfrmMain::~TfrmMain()
{
    if (settingsReporter == this) {
        platform::setSettingsProblemReporter({});
        settingsReporter = nullptr;
    }
    delete page_;
    delete help_;
}

void TfrmMain::buildMenu()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setWindowTitle(QStringLiteral("Menu"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(20, 20));
    // Hiding the toggle action, together with the NoContextMenu policy below, leaves the user no
    // way to hide the toolbar.
    toolBar_->toggleViewAction()->setVisible(false);
    // The two buttons stand for a menu bar: no drop-down arrows.
    toolBar_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    addToolBar(Qt::TopToolBarArea, toolBar_);
    setContextMenuPolicy(Qt::NoContextMenu);

    // Each menu hangs off a tool button that opens it on press. The button takes the given name
    // and the menu that name plus "Menu", for example miFile and miFileMenu.
    auto addMenu = [this](const char* name, const QString& caption) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        toolBar_->addWidget(button);
        return menu;
    };
    // slot may be a member function or a lambda. The object name matters: setLocked finds
    // miBackup, miRestore and miSettings by name, so renaming them takes them out of the locking.
    auto addItem = [this](QMenu* menu, const char* name, const QString& caption, const QIcon& icon,
                          const QString& hint, auto slot) {
        QAction* action = menu->addAction(icon, caption);
        action->setObjectName(QString::fromLatin1(name));
        platform::Hint::set(action, hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu* file = addMenu("miFile", QStringLiteral("&File"));
    addItem(file, "miBackup", QStringLiteral("&Backup Database..."),
            themedIcon(this, {"package-x-generic", "document-save"}, QStyle::SP_DialogSaveButton),
            QStringLiteral("Backup|Save the whole database into a zip file"), &TfrmMain::miBackupExecute);
    addItem(file, "miRestore", QStringLiteral("&Restore Database..."),
            themedIcon(this, {"document-open", "document-revert"}, QStyle::SP_DialogOpenButton),
            QStringLiteral("Restore|Put the database back from a backup zip file"), &TfrmMain::miRestoreExecute);
    file->addSeparator();
    addItem(file, "miRegister", QStringLiteral("Check &Register..."),
            themedIcon(this, {"x-office-spreadsheet", "view-list-details"}, QStyle::SP_FileDialogListView),
            QStringLiteral("Check Register|The checks printed and voided, and positive pay files"), &TfrmMain::miRegisterExecute);
    addItem(file, "miSettings", QStringLiteral("&Settings..."),
            themedIcon(this, {"preferences-system", "preferences-other"}, QStyle::SP_FileDialogDetailedView),
            QStringLiteral("Settings|Set or clear the start-up password"), &TfrmMain::actSettingsExecute);
    file->addSeparator();
    // Exit goes through close(), so closeEvent runs and can still refuse when the page will not
    // close.
    addItem(file, "miExit", QStringLiteral("E&xit"),
            themedIcon(this, {"application-exit"}, QStyle::SP_DialogCloseButton),
            QStringLiteral("Exit|Close Quillmere"), &QWidget::close);

    QMenu* help = addMenu("miHelp", QStringLiteral("&Help"));
    addItem(help, "miHelpFile", QStringLiteral("&Help File"),
            themedIcon(this, {"help-contents", "help-browser"}, QStyle::SP_DialogHelpButton),
            QStringLiteral("Help|Show the help"), [this] { showHelp(kHelpTopic); });
    // Shown beside the command; the key itself opens the topic of the page or dialog.
    help->actions().constLast()->setShortcut(QKeySequence::HelpContents);
    help->addSeparator();
    addItem(help, "miCheckforUpdate", QStringLiteral("Check for &Update..."),
            themedIcon(this, {"system-software-update", "emblem-downloads", "go-down"}, QStyle::SP_ArrowDown),
            QStringLiteral("Check for Update|Look for a newer version of Quillmere"), &TfrmMain::CheckforUpdateAction);
    help->addSeparator();
    addItem(help, "miAbout", QStringLiteral("&About..."),
            themedIcon(this, {"help-about"}, QStyle::SP_MessageBoxInformation),
            QStringLiteral("About|Version and data folder of Quillmere"), &TfrmMain::miAboutExecute);
}

// Geometry is applied first, then the folder is opened. Only a Refused open returns false, and
// main then ends with 0. A Failed open still starts, showing the locked page.
bool TfrmMain::startUp()
{
    restoreGeometryFromSettings();
    return openFolder() != OpenResult::Refused;
}

platform::SessionQuestions TfrmMain::sessionQuestions()
{
    platform::SessionQuestions questions;
    // Without a way to ask, a protected folder cannot be opened.
    questions.password = [this](const platform::SessionQuestions::Accepts& accepts) {
        // With no prompt set, the answer is always no.
        return passwordPrompt_ && passwordPrompt_->ask(accepts, *messageBox_, this);
    };
    questions.backupPassword = [this](const platform::SessionQuestions::Accepts& accepts) {
        if (!passwordPrompt_)
            return false;
        // The user types while the restore waits: no hourglass over the dialog.
        QApplication::restoreOverrideCursor();
        const bool given = passwordPrompt_->askForBackup(accepts, *messageBox_, this);
        // The wait cursor is set again afterwards, so the override-cursor stack is as the restore
        // left it.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return given;
    };
    questions.createTables = [this](const QStringList& missing, bool partial) {
        return confirmCreateTables(missing, partial);
    };
    questions.tell = [this](const QString& message) { messageBox_->information(message); };
    return questions;
}

// Only a folder named on the command line is asked about; otherwise the answer is yes without a
// question. partial chooses between naming the missing files and offering a whole new set of
// tables.
bool TfrmMain::confirmCreateTables(const QStringList& missing, bool partial)
{
    if (!store::Folders::dataDirFromCommandLine())
        return true;
    // A folder the user named may be the wrong one: ask before filling it.
    const QString dataDir = session_.dataDir();
    const QString question = partial
        ? QStringLiteral("The data folder %1 lacks the table file(s) %2.\nCreate them, empty?")
              .arg(QDir::toNativeSeparators(dataDir), missing.join(QStringLiteral(", ")))
        : QStringLiteral("The data folder %1 holds no tables.\nCreate new, empty tables there?")
              .arg(QDir::toNativeSeparators(dataDir));
    if (messageBox_->confirm(question))
        return true;
    // Without any table no page can work: say so and close rather than leave an empty window. A
    // partial folder opens locked and names what is missing.
    if (!partial)
        messageBox_->information(QStringLiteral("Quillmere needs its tables to run, so it will close now. "
                                                "No tables were created in %1.\nStart Quillmere again and "
                                                "answer Yes, or name the data folder that holds your tables.")
                                     .arg(QDir::toNativeSeparators(dataDir)));
    // Refusing answers false in both cases; only the case with no tables at all also tells the
    // user the program will close.
    return false;
}

// Locks first, then maps the outcomes. Yes unlocks and gives Opened. NoTables and NoPassword give
// Refused, the latter with a locked page naming the password. A damaged key record gives whatever
// damagedKeyRecord decides. Any other exception is shown, then the window is locked with its
// message, giving Failed.
TfrmMain::OpenResult TfrmMain::openFolder(const std::optional<QByteArray>& knownKey)
{
    // Nothing of the data is reachable until every step of the session went through.
    setLocked(true);
    try {
        switch (session_.open(knownKey)) {
        case platform::DataFolderSession::Opened::Yes: break;
        case platform::DataFolderSession::Opened::NoTables: return OpenResult::Refused;
        case platform::DataFolderSession::Opened::NoPassword:
            setLocked(true, QStringLiteral("The data folder is protected by a password."));
            return OpenResult::Refused;
        }
        // The template key is read only after a successful open, so a failed open leaves the
        // previous one.
        currentTemplateId_ = session_.configTemplateId();
    } catch (const store::DamagedKeyRecord& e) {
        return damagedKeyRecord(e.message());
    } catch (const std::exception& e) {
        platform::showError(*messageBox_, e);
        setLocked(true, text::errorMessage(e));
        return OpenResult::Failed;
    }
    setLocked(false);
    return OpenResult::Opened;
}

// A repairable record is repaired only after the user confirms, and the folder is then opened
// again from scratch. An unrepairable one locks the window, with Restore as the only way out.
TfrmMain::OpenResult TfrmMain::damagedKeyRecord(const QString& problem)
{
    if (session_.repairable()) {
        // Setting a password never got as far as the tables: the record protects nothing.
        if (!messageBox_->confirm(problem + QStringLiteral("\n\nThe tables of the folder are not protected by a password: "
                                                           "setting one was never finished. Repair the folder? It then "
                                                           "has no start-up password."))) {
            setLocked(true, problem);
            return OpenResult::Failed;
        }
        try {
            session_.repair();
        } catch (const std::exception& e) {
            platform::showError(*messageBox_, e);
            setLocked(true, text::errorMessage(e));
            return OpenResult::Failed;
        }
        messageBox_->information(QStringLiteral("The data folder has been repaired. It has no start-up password now; "
                                                "set one in the settings to protect it."));
        // This is a fresh open with no known key. A damaged record found again would come back
        // through openFolder's catch into this method.
        return openFolder();
    }
    const QString text = problem + QStringLiteral("\nWithout it no password opens the tables. Restore the data folder "
                                                  "from a backup to use it again.");
    messageBox_->error(text);
    setLocked(true, text, true);
    return OpenResult::Failed;
}

// Menu items are enabled by name. Unlocking enables all three; locking disables all of them,
// except miRestore when offerRestore is set. For example, setLocked(true, text, true) leaves only
// Restore usable.
void TfrmMain::setLocked(bool locked, const QString& reason, bool offerRestore)
{
    locked_ = locked;
    restoreOffered_ = locked && offerRestore;
    for (const char* name : {"miBackup", "miRestore", "miSettings"})
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(!locked || (restoreOffered_ && QLatin1String(name) == QLatin1String("miRestore")));
    // Unlocking leaves a data page where it is; only the locked page is taken down. Locking always
    // replaces whatever page is shown.
    if (!locked && !(page_ && page_->objectName() == QLatin1String("LockedPage")))
        return;
    // A page that shows nothing of the data, whatever was open before.
    if (page_) {
        QWidget* old = page_;
        page_ = nullptr;
        pageArea_->layout()->removeWidget(old);
        // Detaching before deleteLater takes the page out of pageArea_ at once, so it is no longer
        // shown while its deletion waits for the event loop.
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Unlocking from the locked page leaves the area empty; the caller shows the next page, as the
    // Try Again handler does with ShowBlankorData.
    if (!locked) {
        setWindowTitle(QStringLiteral("Quillmere"));
        return;
    }
    auto* page = new QWidget(pageArea_);
    page->setObjectName(QStringLiteral("LockedPage"));
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("lblLocked"));
    label->setWordWrap(true);
    label->setText(reason.isEmpty() ? QStringLiteral("The data folder is not open.")
                                    : QStringLiteral("The data folder cannot be used:\n%1\n\nPut it right, then try again.")
                                          .arg(reason));
    auto* retry = new QPushButton(QStringLiteral("&Try Again"), page);
    retry->setObjectName(QStringLiteral("btnTryAgain"));
    // After a successful open, locked_ is false and page_ is null, so ShowBlankorData's
    // leavePageFor lets the first page through.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (openFolder() == OpenResult::Opened)
            ShowBlankorData();
    });
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addWidget(retry, 0, Qt::AlignLeft);
    if (restoreOffered_) {
        auto* restore = new QPushButton(QStringLiteral("&Restore from a Backup..."), page);
        restore->setObjectName(QStringLiteral("btnRestoreBackup"));
        connect(restore, &QPushButton::clicked, this, &TfrmMain::miRestoreExecute);
        layout->addWidget(restore, 0, Qt::AlignLeft);
    }
    layout->addStretch(2);
    // page_ holds the locked page, so a later setLocked(false) recognises it by its object name
    // and takes it down.
    page_ = page;
    pageArea_->layout()->addWidget(page);
    page->show();
    setWindowTitle(QStringLiteral("Quillmere"));
}

// Returns false when the window is locked, when the current password is not confirmed, or when the
// page refuses to close. A failure from setPassword is held until the window is settled: an open
// session shows the first page, and a closed one is locked with the failure as its reason. Only
// then is the failure thrown as a StoreError.
bool TfrmMain::changeStartupPassword(const QString& password)
{
    if (locked_)
        return false;
    // The password is the owner's: changing or removing it asks for it first.
    if (session_.hasPassword() && !session_.confirmCurrentPassword())
        return false;
    if (!closePage())
        return false;
    QString failure;
    QString detail;
    try {
        session_.setPassword(password);
    } catch (const std::exception& e) {
        text::addError(failure, detail, e);
    }
    if (session_.isOpen())
        ShowBlankorData();
    else
        setLocked(true, failure);
    if (!failure.isEmpty())
        throw store::StoreError(failure, detail);
    return true;
}

// Example: available (0, 0, 1920×1080) and wanted (1800, 50, 800×600). The size stays 800×600; x
// is clamped into [0, 1919 − 800 + 1 = 1120], giving 1120; y = 50 lies in [0, 480] and stays.
// boundedTo keeps each upper bound at or above its lower bound, which std::clamp requires.
QRect TfrmMain::clampedGeometry(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    // A window stored on a larger screen, or at another scaling, shrinks to this one and moves
    // fully onto it.
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(QSize(1, 1));
    QPoint at = wanted.topLeft();
    at.setX(std::clamp(at.x(), available.left(), available.right() - size.width() + 1));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() - size.height() + 1));
    return QRect(at, size);
}

void TfrmMain::restoreGeometryFromSettings()
{
    const QRect wanted(Settings::intValue(kGeneral, QStringLiteral("Left"), 100),
                       Settings::intValue(kGeneral, QStringLiteral("Top"), 50),
                       Settings::intValue(kGeneral, QStringLiteral("Width"), 800),
                       Settings::intValue(kGeneral, QStringLiteral("Height"), 600));
    // The screen holding the rectangle's centre is used, else the primary one. With no screen at
    // all the empty rectangle leaves the stored geometry as it is.
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect placed = clampedGeometry(wanted, screen ? screen->availableGeometry() : QRect());
    resize(placed.size());
    move(placed.topLeft());
}

// The data folder is saved alongside the geometry, under "Data".
void TfrmMain::saveGeometryToSettings()
{
    // Qt's sizes are already in 96-dpi units; scaling is its business.
    Settings::setValues(kGeneral, {{QStringLiteral("Height"), height()},
                                   {QStringLiteral("Width"), width()},
                                   {QStringLiteral("Left"), x()},
                                   {QStringLiteral("Top"), y()},
                                   {QStringLiteral("Data"), store::DataDir()}});
}

// Returns false when the page refuses its close, which stops a page switch, a password change or
// the window's closing. On true, page_ is null.
bool TfrmMain::closePage()
{
    if (!page_)
        return true;
    if (!page_->close())
        return false;
    QWidget* old = page_;
    page_ = nullptr;
    pageArea_->layout()->removeWidget(old);
    // The page may be closing from inside one of its own handlers.
    old->setParent(nullptr);
    old->deleteLater();
    return true;
}

// Also refuses while locked, so no data page can replace the locked page.
bool TfrmMain::leavePageFor(PageId id)
{
    if (locked_)
        return false;
    // A page the program does not have keeps the user where they are, with the page's work and
    // its buttons, instead of leaving an empty window.
    return pages_.has(id) && closePage();
}

// The factory may return null, which leaves the area empty, since closePage already cleared page_.
// A page returned with another parent is moved into the area. An exception from the factory is
// shown and likewise leaves no page.
void TfrmMain::showPage(PageId id, const QString& caption)
{
    const platform::PageFactory factory = pages_.factory(id);
    if (!factory)
        return;
    try {
        QWidget* page = factory(*this, pageArea_);
        if (!page)
            return;
        if (page->parentWidget() != pageArea_)
            page->setParent(pageArea_);
        page_ = page;
        pageId_ = id;
        pageArea_->layout()->addWidget(page);
        page->show();
        setWindowTitle(caption);
    } catch (const std::exception& e) {
        platform::showError(*messageBox_, e);
    }
}

// The dispatch for a PageId to the Show method that sets its caption.
void TfrmMain::showPageById(PageId id)
{
    switch (id) {
    case PageId::BlankorData: ShowBlankorData(); return;
    case PageId::Data: ShowData(); return;
    case PageId::TypeOfCheck: ShowTypeOfCheck(); return;
    case PageId::Designer: ShowDesigner(); return;
    case PageId::CheckOptions: ShowCheckOptions(); return;
    case PageId::Preview: ShowPreview(); return;
    }
}

void TfrmMain::ShowBlankorData()
{
    if (leavePageFor(PageId::BlankorData))
        showPage(PageId::BlankorData, QStringLiteral("Quillmere - Data or Blank"));
}

void TfrmMain::ShowData()
{
    if (leavePageFor(PageId::Data))
        showPage(PageId::Data, QStringLiteral("Quillmere - Check Data"));
}

void TfrmMain::ShowTypeOfCheck()
{
    if (leavePageFor(PageId::TypeOfCheck))
        showPage(PageId::TypeOfCheck, QStringLiteral("Quillmere - Select Check Template"));
}

void TfrmMain::ShowDesigner()
{
    if (!leavePageFor(PageId::Designer))
        return;
    QString name;
    try {
        // The template the designer opens: a key that names none opens the first one.
        if (const auto row = templates::TemplateCommands::templateToDesign(database(), currentTemplateId_))
            name = row->value(QStringLiteral("TemplateName")).toString();
    } catch (const std::exception& e) {
        platform::showError(*messageBox_, e);
        return;
    }
    showPage(PageId::Designer, QStringLiteral("Quillmere - Edit Check Template Design - ") + name);
}

void TfrmMain::ShowCheckOptions()
{
    if (leavePageFor(PageId::CheckOptions))
        showPage(PageId::CheckOptions, QStringLiteral("Quillmere - Additional Check Information"));
}

void TfrmMain::ShowPreview()
{
    if (!leavePageFor(PageId::Preview))
        return;
    // The caption is set before the lookup, so it stays when no template row matches
    // currentTemplateId_ and no page is shown.
    const QString caption = QStringLiteral("Quillmere - Print Preview");
    setWindowTitle(caption);
    try {
        if (!store::TableRows::find(database(), QStringLiteral("template"), QStringLiteral("TemplateID"), currentTemplateId_))
            return;
    } catch (const std::exception& e) {
        platform::showError(*messageBox_, e);
        return;
    }
    showPage(PageId::Preview, caption);
}

// The help window is made on first use, without a parent, and reused for every later topic.
void TfrmMain::showHelp(int topic)
{
    if (!help_)
        help_ = new HelpWindow;
    help_->showTopic(topic);
}

void TfrmMain::DisplayHint(const QString& hint)
{
    // The hints set in addItem have the form short|long; the part that Hint::longPart returns is
    // shown here, after one space.
    statusPanel0_->setText(u' ' + platform::Hint::longPart(hint));
}

bool TfrmMain::event(QEvent* event)
{
    // Status tips are taken here and written to panel 0 rather than left to the default handling;
    // returning true ends the event.
    if (event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The start page is chosen on the first showing only, so a window shown again after being
    // minimised or hidden keeps its page.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // std::exchange empties startTemplateFile_, so the file is offered once. If the template page
    // could not be shown, the window falls back to the first page.
    if (const QString file = std::exchange(startTemplateFile_, QString()); !file.isEmpty()) {
        ShowTypeOfCheck();
        if (page_) {
            // Asked once the window is up, not from inside its showing.
            QTimer::singleShot(0, page_, [page = page_, file] {
                // The page is called by name, so it must have an invocable offerImport(QString);
                // Qt only warns at run time if it does not. With page_ as the timer's context, a
                // page deleted before the timer fires drops the call.
                QMetaObject::invokeMethod(page, "offerImport", Q_ARG(QString, file));
            });
            return;
        }
    }
    ShowBlankorData();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A page that will not close keeps the whole window open. Geometry is saved only once the
    // close will go ahead.
    if (!closePage()) {
        event->ignore();
        return;
    }
    saveGeometryToSettings();
    if (help_)
        help_->close();
    event->accept();
}

void TfrmMain::CheckforUpdateAction()
{
    platform::UpdateCheck check;
    QEventLoop loop;
    std::optional<platform::UpdateInfo> info;
    QString failure;
    // The check may report from inside start(); the loop then is not entered at all. The handlers
    // capture locals by reference, which holds because the loop runs within this call.
    connect(&check, &platform::UpdateCheck::found, &loop, [&](const platform::UpdateInfo& found) {
        info = found;
        loop.quit();
    });
    connect(&check, &platform::UpdateCheck::failed, &loop, [&](const QString& message) {
        // An empty failure message would leave the flag ambiguous, so it is replaced with text
        // that is never empty.
        failure = message.isEmpty() ? QStringLiteral("Unknown error") : message;
        loop.quit();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    check.start(QUrl(Settings::updateUrl()));
    if (!info && failure.isEmpty())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();

    if (!info) {
        messageBox_->error(QStringLiteral("Could not check for an update.\n%1").arg(failure));
        return;
    }
    const QString current = QStringLiteral(QUILLMERE_VERSION);
    // A version that is equal or older counts as up to date.
    if (platform::compareVersions(info->version, current) <= 0) {
        messageBox_->information(QStringLiteral("Quillmere is up to date (version %1).").arg(current));
        return;
    }
    if (!messageBox_->confirm(QStringLiteral("Quillmere %1 is available; this is version %2.\n"
                                             "Open the download page?").arg(info->version, current)))
        return;
    // The page is opened only for a valid http or https address; anything else is reported as no
    // download page.
    const QString scheme = info->url.scheme().toLower();
    if (!info->url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        messageBox_->error(QStringLiteral("The update information names no download page."));
        return;
    }
    openUrl_(info->url);
}

} // namespace app
