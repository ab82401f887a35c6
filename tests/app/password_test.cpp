// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"
#include "password_dialog.h"
#include "password_dialog_prompt.h"
#include "platform/settings.h"
#include "settings_dialog.h"
#include "store/password_hash.h"
#include "store/startup_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace app::test {

namespace PasswordHash = store::PasswordHash;
namespace StartupPassword = store::StartupPassword;

namespace {

// Key passed to DataFolderTest for the fixture's folder; the older-folder test opens its own
// folder with it too.
const QString kKey = QStringLiteral("k");

// Each test gets a data folder holding one setting row, S1, that the password calls read and
// write.
class PasswordTest : public testsupport::DataFolderTest {
protected:
    PasswordTest() : DataFolderTest(kKey) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        // If the base SetUp failed, db may not be open, so no row is inserted.
        if (HasFatalFailure())
            return;
        store::TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("S1")}});
    }

    // Every value of every `setting` row, as text.
    QStringList settingValues()
    {
        // Reads every column of every setting row as text, so the test can search all of them for
        // the password.
        QStringList values;
        store::Statement q = db.prepare(QStringLiteral("SELECT * FROM setting"));
        while (q.next())
            for (int c = 0; c < q.columnCount(); ++c)
                values << q.value(c).toString();
        return values;
    }

    void setClearText(const QString& password)
    {
        store::Statement q = db.prepare(QStringLiteral("UPDATE setting SET SettingPassword = ?1"));
        q.bind(1, password);
        q.exec();
    }

    // Whether a typed text is the password stored now.
    std::function<bool(const QString&)> matchesStored()
    {
        // The stored value is read again on every call, so the check follows later changes to the
        // password.
        return [this](const QString& entered) { return StartupPassword::matches(StartupPassword::stored(db), entered); };
    }
};

// Types into the password dialog that the code under test is about to show.
void answerPasswordDialog(const QStringList& entries, bool escapeAtEnd = false)
{
    // Runs once the dialog's event loop starts. Each entry is typed and confirmed with OK in turn,
    // and Escape at the end refuses the dialog.
    QTimer::singleShot(0, [entries, escapeAtEnd] {
        auto* dialog = qobject_cast<TfrmPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
        for (const QString& entry : entries) {
            edit->setText(entry);
            ok->click();
        }
        if (escapeAtEnd)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

} // namespace

TEST_F(PasswordTest, SetChangeAndClear)
{
    EXPECT_FALSE(StartupPassword::isSet(db));

    StartupPassword::set(db, QStringLiteral("Open Sesame"));
    const QString first = StartupPassword::stored(db);
    EXPECT_TRUE(PasswordHash::isHash(first)) << first.toStdString();
    EXPECT_TRUE(StartupPassword::matches(first, QStringLiteral("Open Sesame")));

    StartupPassword::set(db, QStringLiteral("Second"));
    const QString second = StartupPassword::stored(db);
    EXPECT_FALSE(StartupPassword::matches(second, QStringLiteral("Open Sesame")));
    EXPECT_TRUE(StartupPassword::matches(second, QStringLiteral("Second")));

    StartupPassword::set(db, QString());
    EXPECT_FALSE(StartupPassword::isSet(db));
    // Clearing the password keeps the setting row: the count stays at one.
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("setting")), 1);
}

TEST_F(PasswordTest, OnlyTheExactTextMatches)
{
    StartupPassword::set(db, QStringLiteral("Secret"));
    const QString stored = StartupPassword::stored(db);
    const struct {
        const char* entry;
        bool matches;
    } cases[] = {{"Secret", true}, {"secret", false}, {"SECRET", false}, {"Secret ", false},
                 {" Secret", false}, {"", false}, {"Secre", false}};
    for (const auto& c : cases)
        EXPECT_EQ(StartupPassword::matches(stored, QString::fromLatin1(c.entry)), c.matches) << "'" << c.entry << "'";

    // A password of blanks only is a password.
    StartupPassword::set(db, QStringLiteral("   "));
    EXPECT_TRUE(StartupPassword::isSet(db));
    EXPECT_TRUE(StartupPassword::matches(StartupPassword::stored(db), QStringLiteral("   ")));
    EXPECT_FALSE(StartupPassword::matches(StartupPassword::stored(db), QStringLiteral("  ")));
}

TEST_F(PasswordTest, NothingOfThePasswordIsStoredInClearText)
{
    const QString password = QStringLiteral("Hunter2Hunter2");
    StartupPassword::set(db, password);
    const QStringList values = settingValues();
    // One row of three columns: SettingID, SettingPassword left empty, and the hash in the third
    // column.
    ASSERT_EQ(values.size(), 3);
    for (const QString& v : values)
        EXPECT_FALSE(v.contains(QStringLiteral("Hunter2"), Qt::CaseInsensitive)) << v.toStdString();
    EXPECT_EQ(values[1], QString()); // SettingPassword

    // Two folders with the same password do not share a hash.
    StartupPassword::set(db, password);
    // Setting the same password again gives a different stored value, so two hashes of one
    // password never compare equal.
    EXPECT_NE(StartupPassword::stored(db), values[2]);
}

TEST_F(PasswordTest, LongerEntriesAreCutToTwentyFiveCharacters)
{
    // 30 characters are typed; only the first 25, "abcdefghijklmnopqrstuvwxy", are kept.
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    StartupPassword::set(db, typed);
    const QString stored = StartupPassword::stored(db);
    EXPECT_TRUE(StartupPassword::matches(stored, typed.left(25)));
    EXPECT_FALSE(StartupPassword::matches(stored, typed));
    // Characters, not UTF-16 units: a character outside the BMP is one.
    const QString wide = QString(24, u'x') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y");
    // 24 x's, one emoji that takes two UTF-16 units, then y. The 25th character is the emoji, so
    // the cut keeps 26 units and drops the y.
    EXPECT_EQ(StartupPassword::cut(wide), wide.left(26));
}

TEST_F(PasswordTest, APasswordTypedLongerThanItsColumnStillOpensTheProgram)
{
    // Typed in full in both dialogs, as the user remembers it.
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    platform::ScriptedMessageBox box;
    // The settings dialog warns that a forgotten password cannot be recovered. Yes lets it go on
    // and save.
    box.answerYes(); // a forgotten password cannot be recovered
    {
        // The callback stores whatever password the dialog accepts and reports success.
        TfrmSettings settings(false, [this](const QString& password) {
            StartupPassword::set(db, password);
            return true;
        }, box);
        settings.show();
        for (const char* name : {"edtPassword", "edtPassword2"})
            QTest::keyClicks(settings.findChild<QLineEdit*>(QLatin1String(name)), typed);
        settings.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // Although 30 characters were typed, what is stored matches the first 25.
    EXPECT_TRUE(StartupPassword::matches(StartupPassword::stored(db), typed.left(25)));

    PasswordDialogPrompt prompt;
    QTimer::singleShot(0, [typed] {
        auto* dialog = qobject_cast<TfrmPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword")), typed);
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        // If OK was refused, Escape closes the dialog so ask() returns instead of waiting.
        if (dialog->isVisible()) // refused: give up rather than wait
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    box.clear();
    // The full typed text must be accepted and no message shown, so the entry is cut the same way
    // at both ends.
    EXPECT_TRUE(prompt.ask(matchesStored(), box, nullptr));
    EXPECT_TRUE(box.texts().isEmpty()) << box.texts().join(u'|').toStdString();
}

TEST_F(PasswordTest, MalformedHashesMatchNothing)
{
    // 1000 iterations keeps the test fast. The encoded hash has four parts separated by '$'.
    const QString good = PasswordHash::hash(QStringLiteral("pw"), 1000);
    EXPECT_TRUE(PasswordHash::verify(good, QStringLiteral("pw")));
    const QStringList parts = good.split(u'$');
    // The bad forms are: empty, plain text, three parts, another algorithm name, a huge iteration
    // count, a salt that is not valid encoding, and a digest cut to eight characters. Every one
    // must fail both isHash and verify.
    const QString bad[] = {
        QString(), QStringLiteral("pw"), parts.mid(0, 3).join(u'$'),
        QStringList{QStringLiteral("pbkdf2-sha1"), parts[1], parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], parts[2], parts[3].left(8)}.join(u'$'),
    };
    for (const QString& encoded : bad) {
        EXPECT_FALSE(PasswordHash::isHash(encoded)) << encoded.toStdString();
        EXPECT_FALSE(PasswordHash::verify(encoded, QStringLiteral("pw"))) << encoded.toStdString();
    }
}

TEST_F(PasswordTest, EscapeRefusesAfterAnyNumberOfWrongTries)
{
    StartupPassword::set(db, QStringLiteral("right"));
    platform::ScriptedMessageBox box;
    PasswordDialogPrompt prompt;
    // Four wrong entries give four messages, and the Escape that follows makes ask() return false.
    answerPasswordDialog({QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3"), QStringLiteral("w4")}, true);
    EXPECT_FALSE(prompt.ask(matchesStored(), box, nullptr));
    EXPECT_EQ(box.texts().size(), 4);
}

TEST_F(PasswordTest, OlderFolderWithoutTheHashColumnCanStillSetAPassword)
{
    QTemporaryDir old;
    // The folder is created with the Release20 schema, yet setting and checking a password still
    // work, and there is still one setting row.
    store::DataFolder::create(old.path(), kKey, store::SchemaVersion::Release20);
    store::Database olderDb;
    olderDb.open(old.path(), kKey);
    EXPECT_FALSE(StartupPassword::isSet(olderDb));
    StartupPassword::set(olderDb, QStringLiteral("pw"));
    EXPECT_TRUE(StartupPassword::matches(StartupPassword::stored(olderDb), QStringLiteral("pw")));
    EXPECT_EQ(store::TableRows::count(olderDb, QStringLiteral("setting")), 1);
}

TEST(PasswordDialog, WidgetsAndResults)
{
    platform::ScriptedMessageBox box;
    // Only the exact text "pw" passes the check given to the dialog.
    TfrmPassword dialog([](const QString& s) { return s == u"pw"; }, box);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quillmere Password"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblPassword"));
    ASSERT_TRUE(edit && ok && label);
    EXPECT_EQ(label->text(), QStringLiteral("Password:"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());

    // "PW" is refused because case matters. The dialog stays open and shows "Incorrect password.".
    QTest::keyClicks(edit, QStringLiteral("PW"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(box.texts(), QStringList{QStringLiteral("Incorrect password.")});

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("pw"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Closing without OK gives Rejected, even with a check that accepts everything.
    TfrmPassword closed([](const QString&) { return true; }, box);
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

// The application fixture with settings of this test alone: test programs
// run side by side.
class StartupPasswordTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The settings path is set before the base SetUp, so this test's settings go to its own
        // folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
        AppFixture::SetUp();
    }
};

TEST_F(StartupPasswordTest, StartUpAsksForAHashedPasswordThroughThePrompt)
{
    // The folder is created and opened with the key from the settings, which the window is
    // expected to use as well.
    const QString key = platform::Settings::tablePassword();
    store::DataFolder::create(dataPath(), key);
    {
        // The database is closed at the end of the block, before the window opens the same folder.
        store::Database db;
        db.open(dataPath(), key);
        store::TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("S")}});
        StartupPassword::set(db, QStringLiteral("pw"));
    }
    useFolder(dataPath());
    auto w = makeWindow();
    auto prompt = std::make_shared<FixedPrompt>();
    w->setPasswordPrompt(prompt);
    // Start-up must ask the prompt exactly once and then fail to start.
    EXPECT_FALSE(w->startUp());
    EXPECT_EQ(prompt->asked, 1);
}

} // namespace app::test
