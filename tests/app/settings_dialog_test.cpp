// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"
#include "platform/settings.h"
#include "settings_dialog.h"
#include "store/folder_protection.h"
#include "store/startup_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include "store/store_error.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace app::test {

namespace StartupPassword = store::StartupPassword;

namespace {

// The key string handed to DataFolderTest for the test database.
const QString kKey = QStringLiteral("k");

// A data folder with an open db, plus a scripted message box that records each message and returns
// queued answers.
class SettingsDialogTest : public testsupport::DataFolderTest {
protected:
    SettingsDialogTest() : DataFolderTest(kKey) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        // Gives the setting table a row before any test opens the dialog.
        store::TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("S1")}});
    }

    // Handles to the dialog's widgets. The edits and buttons are children found by object name and
    // are owned by the dialog.
    struct Form {
        std::unique_ptr<TfrmSettings> dialog;
        QLineEdit* first = nullptr;
        QLineEdit* second = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };

    // Builds the dialog the way the window does. It gets whether a password is set now and a
    // callback that stores the password and reports success. The dialog is shown so key clicks and
    // visibility checks act on a live widget.
    Form open()
    {
        Form f;
        f.dialog = std::make_unique<TfrmSettings>(StartupPassword::isSet(db), [this](const QString& password) {
            StartupPassword::set(db, password);
            return true;
        }, box);
        f.dialog->show();
        f.first = f.dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        f.second = f.dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword2"));
        f.ok = f.dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
        f.cancel = f.dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        EXPECT_TRUE(f.first && f.second && f.ok && f.cancel);
        return f;
    }

    // Selects all and deletes before typing, so a prefilled masked text is replaced rather than
    // appended to.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    platform::ScriptedMessageBox box;
};

} // namespace

TEST_F(SettingsDialogTest, LayoutAndNewPassword)
{
    Form f = open();
    EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(f.first->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.second->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.first->text(), QString());
    EXPECT_EQ(f.ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(f.ok->isDefault());
    EXPECT_EQ(f.cancel->text(), QStringLiteral("&Cancel"));
    QStringList labels;
    for (QLabel* l : f.dialog->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Password:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Reenter Password:")));

    // Return in the second box triggers the default OK button.
    retype(f.first, QStringLiteral("Secret"));
    retype(f.second, QStringLiteral("Secret"));
    // The user is told first that a forgotten password is lost for good; No keeps the dialog and stores nothing.
    box.answerNo();
    QTest::keyClick(f.second, Qt::Key_Return);
    // Only the confirmation is shown; no store write was attempted before it.
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("cannot be recovered")));
    EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("backups")));
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(f.first->text(), QStringLiteral("Secret"));
    EXPECT_FALSE(StartupPassword::isSet(db));

    // Yes this time: the dialog is accepted and the stored hash matches. The two messages are the
    // earlier No and this Yes, so no other message appeared.
    box.answerYes();
    QTest::keyClick(f.second, Qt::Key_Return);
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(StartupPassword::matches(StartupPassword::stored(db), QStringLiteral("Secret")));
    EXPECT_EQ(box.shown().size(), 2);
}

TEST_F(SettingsDialogTest, BoxesThatDifferAreRefused)
{
    // With a password stored, both boxes open prefilled. Changing only the first therefore makes
    // them differ, as in the first case.
    StartupPassword::set(db, QStringLiteral("Old"));
    const QString stored = StartupPassword::stored(db);
    const struct {
        const char* first;
        const char* second; // nullptr: left as opened
    } cases[] = {{"New", nullptr}, {"abc", "abd"}, {"Abc", "abc"}, {"abc", "abc "}};
    for (const auto& c : cases) {
        box.clear();
        Form f = open();
        retype(f.first, QString::fromLatin1(c.first));
        if (c.second)
            retype(f.second, QString::fromLatin1(c.second));
        f.ok->click();
        // The mismatch is refused before any confirmation, so the error is the only message and
        // the stored value is untouched.
        EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Passwords do not match")}) << c.first;
        EXPECT_EQ(box.shown().value(0).kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(f.dialog->isVisible()) << c.first;
        EXPECT_EQ(StartupPassword::stored(db), stored) << c.first;
    }
}

TEST_F(SettingsDialogTest, StoredPasswordIsKeptChangedOrCleared)
{
    StartupPassword::set(db, QStringLiteral("Old"));
    const QString stored = StartupPassword::stored(db);

    // Shown masked in both boxes, but not the password itself; OK keeps it.
    Form kept = open();
    // Both boxes hold the same non-empty text that is not the password. OK with them unchanged
    // keeps the stored hash as it was.
    EXPECT_FALSE(kept.first->text().isEmpty());
    EXPECT_EQ(kept.first->text(), kept.second->text());
    EXPECT_NE(kept.first->text(), QStringLiteral("Old"));
    kept.ok->click();
    EXPECT_EQ(kept.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(StartupPassword::stored(db), stored);

    Form cancelled = open();
    retype(cancelled.first, QStringLiteral("Other"));
    retype(cancelled.second, QStringLiteral("Other"));
    cancelled.cancel->click();
    EXPECT_EQ(cancelled.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(StartupPassword::stored(db), stored);

    // Queues the Yes for the confirmation that a new, non-empty password brings up.
    box.answerYes();
    Form changed = open();
    retype(changed.first, QStringLiteral("New"));
    retype(changed.second, QStringLiteral("New"));
    changed.ok->click();
    EXPECT_TRUE(StartupPassword::matches(StartupPassword::stored(db), QStringLiteral("New")));

    // Emptying both boxes removes the password without asking, which is why the message count
    // below stays at 1.
    Form cleared = open();
    cleared.first->clear();
    cleared.second->clear();
    cleared.ok->click();
    EXPECT_EQ(cleared.dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(StartupPassword::isSet(db));
    EXPECT_EQ(box.texts().size(), 1); // only the question before the new password
}

TEST_F(SettingsDialogTest, AFailedWriteIsShownAndTheDialogStays)
{
    Form f = open();
    // SQLite's query_only makes the store's write fail, so the dialog's save path meets an error.
    db.exec(QStringLiteral("PRAGMA query_only = ON"));
    retype(f.first, QStringLiteral("pw"));
    retype(f.second, QStringLiteral("pw"));
    box.answerYes();
    f.ok->click();
    // The confirmation comes first, then the error as the second message.
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
    EXPECT_TRUE(f.dialog->isVisible());
    // Writes are allowed again; reads worked throughout, so isSet still shows that nothing was
    // stored.
    db.exec(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_FALSE(StartupPassword::isSet(db));
}

// The application fixture with settings of this test alone: test programs
// run side by side.
class SettingsMenuTest : public AppFixture {
protected:
    // The settings path is set before the fixture's own SetUp, so anything it writes already lands
    // under this test's root.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
        AppFixture::SetUp();
    }
};

TEST_F(SettingsMenuTest, SettingsMenuStoresThePasswordForTheNextStart)
{
    const QString key = platform::Settings::tablePassword();
    // The folder starts under the default key, so the window opens it without a prompt.
    store::DataFolder::create(dataPath(), key);
    useFolder(dataPath());
    // Temporary files of this test land where they can be looked at.
    const QString temp = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    // TMPDIR is pointed at a folder the scan below reads, and restored once the window is gone.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    auto w = makeWindow();
    ASSERT_TRUE(w->startUp());

    bool seen = false;
    // Queued for the confirmation before the new password is stored.
    box.answerYes();
    // actSettingsExecute blocks in the dialog's own event loop, so a zero-time timer fills and
    // confirms the dialog from inside it. An ASSERT here leaves only the lambda; seen then stays
    // false and the check after the call fails.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("Zq9#pw-Tulip"));
        dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword2"))->setText(QStringLiteral("Zq9#pw-Tulip"));
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    w->actSettingsExecute();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w->isLocked());
    w.reset();
    // Flushes QSettings so the scan reads on disk what the window stored.
    QSettings().sync();
    qputenv("TMPDIR", savedTemp);

    // No table opens with the default key, and nothing of the password or of the key made from
    // it is in any file of the folder, the settings or the temporary files.
    store::Database db;
    // The tables were re-keyed, so the default key no longer opens them.
    EXPECT_THROW(db.open(dataPath(), key), store::StoreError);
    const QString password = QStringLiteral("Zq9#pw-Tulip");
    const std::optional<store::FolderKey> record = store::FolderProtection::keyRecord(dataPath());
    ASSERT_TRUE(record.has_value());
    // The key the record derives from the password, searched for in its raw, hex and Base64 forms.
    const QByteArray tableKey = record->derive(password);
    // The password as UTF-8 and as raw UTF-16 bytes, and the derived key raw, in lower and upper
    // hex, and in Base64.
    const QByteArray needles[] = {password.toUtf8(),
                                  QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2),
                                  tableKey, tableKey.toHex(), tableKey.toHex().toUpper(), tableKey.toBase64()};
    int files = 0;
    for (const QString& place : {dataPath(), root.filePath(QStringLiteral("settings")), temp}) {
        QDirIterator it(place, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray content = f.readAll();
            ++files;
            for (const QByteArray& needle : needles)
                EXPECT_FALSE(content.contains(needle)) << f.fileName().toStdString();
        }
    }
    // The scan must have read a real set of files; an empty or misplaced folder would pass the
    // searches trivially.
    EXPECT_GT(files, 8);

    auto again = makeWindow();
    auto prompt = std::make_shared<FixedPrompt>(QStringLiteral("Zq9#pw-Tulip"));
    again->setPasswordPrompt(prompt);
    // The next start asks exactly once and opens with that password.
    EXPECT_TRUE(again->startUp());
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_FALSE(again->isLocked());
}

} // namespace app::test

namespace app::test {

// Whoever finds the window open cannot take the password off: the settings dialog asks for the
// current one first, and a wrong one or none changes nothing.
TEST_F(SettingsMenuTest, ClearingThePasswordNeedsTheCurrentOne)
{
    const QString key = platform::Settings::tablePassword();
    store::DataFolder::create(dataPath(), key);
    useFolder(dataPath());
    const QString password = QStringLiteral("Zq9#pw-Tulip");
    {
        auto w = makeWindow();
        ASSERT_TRUE(w->startUp());
        box.answerYes();
        // Protects the folder through the dialog, the same way the previous test does.
        QTimer::singleShot(0, [&password] {
            auto* dialog = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
            dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword2"))->setText(password);
            dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        });
        w->actSettingsExecute();
    }
    ASSERT_TRUE(store::FolderProtection::isProtected(dataPath()));

    // Only the current password lets the dialog clear protection; no password or a wrong one
    // leaves the folder protected.
    const struct {
        const char* name;
        std::optional<QString> given;
        bool cleared;
    } cases[] = {
        {"no password given", std::nullopt, false},
        {"a wrong password", QStringLiteral("tulip"), false},
        {"the password", password, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = makeWindow();
        // This prompt unlocks the folder at start. The prompt set next answers the dialog's
        // request for the current password.
        auto prompt = std::make_shared<FixedPrompt>(password);
        w->setPasswordPrompt(prompt);
        ASSERT_TRUE(w->startUp());
        w->setPasswordPrompt(std::make_shared<FixedPrompt>(c.given));
        bool stayed = false;
        // Empties both boxes and presses OK. If the dialog is still open nothing was done, so it
        // is rejected to end its event loop and let actSettingsExecute return.
        QTimer::singleShot(0, [&stayed] {
            auto* dialog = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->clear();
            dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword2"))->clear();
            dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            stayed = dialog->isVisible();
            if (stayed)
                dialog->reject();
        });
        w->actSettingsExecute();
        EXPECT_EQ(stayed, !c.cleared) << "the dialog keeps what was typed when nothing was done";
        EXPECT_EQ(store::FolderProtection::isProtected(dataPath()), !c.cleared);
        // A refused attempt does not lock the window that was already open.
        EXPECT_FALSE(w->isLocked());
    }
}

} // namespace app::test
