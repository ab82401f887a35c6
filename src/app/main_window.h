// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page_registry.h"
#include "platform/data_folder_session.h"
#include "platform/page_host.h"
#include "store/database.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolBar;
namespace platform {
class MessageBox;
}

namespace app {

class BackupFileDialogs;
class HelpWindow;
class PasswordPrompt;

// The main window: menu as a tool bar, status bar, and one wizard page at a
// time in the middle. It holds the data folder's session for the whole run.
class TfrmMain : public QMainWindow, public platform::PageHost {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 10;

    // messageBox: where every message goes; null gives message boxes over
    // this window. The box must outlive the window.
    explicit TfrmMain(platform::MessageBox* messageBox = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void setPageRegistry(PageRegistry registry) { pages_ = std::move(registry); }
    void setPasswordPrompt(std::shared_ptr<PasswordPrompt> prompt) { passwordPrompt_ = std::move(prompt); }
    // Opens web pages (the update's download page); the system's browser by default.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl_ = std::move(opener); }
    // The file dialogs of backup and restore; the standard ones by default.
    void setBackupFileDialogs(std::shared_ptr<BackupFileDialogs> dialogs) { backupFileDialogs_ = std::move(dialogs); }

    // The creation steps after the window is built: window size and place,
    // the start-up password (before any table is read when the folder is
    // protected), the database, the upgrade, the `setting` and `config` rows
    // and the current template. An error is shown and skips the remaining
    // steps; the window then opens locked: it shows no page and no command
    // that reads the data until the folder opens (its "Try Again" button
    // runs these steps again). Returns false when the program must end (the
    // start-up password was not given).
    bool startUp();
    // A check template file the program was started with: the window opens on the template list
    // instead of the first page, and the list offers to import the file.
    void setStartTemplateFile(const QString& file) { startTemplateFile_ = file; }
    // True while the folder is not open or its password was not given.
    bool isLocked() const { return locked_; }

    // Sets, changes or clears (empty password) the start-up password: the
    // open page is closed (false when it refuses), every table is re-keyed,
    // and the wizard starts over. Throws text::Error with the message.
    bool changeStartupPassword(const QString& password);

    // PageHost
    void ShowBlankorData() override;
    void ShowData() override;
    void ShowTypeOfCheck() override;
    void ShowDesigner() override;
    void ShowCheckOptions() override;
    void ShowPreview() override;
    store::Database& database() override { return session_.database(); }
    // The data folder's session, which alone opens, closes and changes the folder.
    platform::DataFolderSession& session() { return session_; }
    QString CurrentTemplateID() const override { return currentTemplateId_; }
    void setCurrentTemplateID(const QString& templateId) override { currentTemplateId_ = templateId; }
    platform::MessageBox& messageBox() override { return *messageBox_; }
    void showHelp(int topic) override;
    QWidget* hostWidget() override { return this; }

    // Closes the open page; false when the page refuses to close.
    bool closePage();
    // Closes the open page before showing page `id`; false (and nothing closed) when the program
    // has no such page or the open page refuses to close.
    bool leavePageFor(platform::PageId id);
    QWidget* currentPage() const { return page_; }

    // Status bar panel 0 shows " " + the long part of the hint.
    void DisplayHint(const QString& hint);
    void CheckforUpdateAction();

    // Where a window stored as `wanted` opens on a screen whose free area is `available`: no
    // larger than that area and wholly inside it.
    static QRect clampedGeometry(const QRect& wanted, const QRect& available);

public slots:
    void miBackupExecute();
    void miRestoreExecute();
    void miRegisterExecute();
    void actSettingsExecute();
    void miAboutExecute();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens the database again after a backup or restore, shows `failure` (and any error of the
    // reopening) and goes back to the first page.
    // Opens the database again after a backup or a restore, shows a failure, and opens the page
    // `next` (the first page when none).
    void reopenAfterArchiveWork(QString failure, QString detail = {},
                                std::optional<platform::PageId> next = std::nullopt);
    // Opens the page of that id, as the page host's operation of that page does.
    void showPageById(platform::PageId id);
    void buildMenu();
    void restoreGeometryFromSettings();
    void saveGeometryToSettings();
    // The data folder session's questions, put to the user through this window.
    platform::SessionQuestions sessionQuestions();
    // Whether the missing table files may be created: asked only of a folder the user named.
    bool confirmCreateTables(const QStringList& missing, bool partial);
    enum class OpenResult { Opened, Refused, Failed };
    // The start-up steps from the seed to the current template; Failed leaves the window locked.
    // A known key (a restore just brought the tables under it) stands in for the password.
    OpenResult openFolder(const std::optional<QByteArray>& knownKey = std::nullopt);
    // A damaged key record: repairs it when the tables turn out to have no password, else locks
    // the window and offers the way back, a restore from a backup.
    OpenResult damagedKeyRecord(const QString& problem);
    // offerRestore: the folder can be used again only through a restore, which stays available.
    void setLocked(bool locked, const QString& reason = {}, bool offerRestore = false);
    void showPage(platform::PageId id, const QString& caption);

    std::unique_ptr<platform::MessageBox> ownMessageBox_;
    platform::MessageBox* messageBox_ = nullptr;
    std::shared_ptr<PasswordPrompt> passwordPrompt_;
    std::function<bool(const QUrl&)> openUrl_;
    std::shared_ptr<BackupFileDialogs> backupFileDialogs_;
    PageRegistry pages_;
    // The data folder: the window opens and changes it only through the session.
    platform::DataFolderSession session_;
    bool locked_ = true;
    bool restoreOffered_ = false;
    QString currentTemplateId_;

    QToolBar* toolBar_ = nullptr;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<HelpWindow> help_;
    bool shownOnce_ = false;
    QString startTemplateFile_;
    // The id of the open page.
    std::optional<platform::PageId> pageId_;
};

} // namespace app
