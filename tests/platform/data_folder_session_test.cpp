// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder session without a window: the start-up steps over every kind of folder, and
// backup, restore and re-keying on closed tables.

#include "platform/data_folder_session.h"

#include "platform/settings.h"
#include "store/data_folder.h"
#include "store/folder_protection.h"
#include "store/folders.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/startup_password.h"
#include "store/store_error.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/folder_state.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

using platform::DataFolderSession;
using Opened = DataFolderSession::Opened;
namespace TableRows = store::TableRows;

// Drives platform::DataFolderSession without a window, on folders under a temporary root. Before
// each test, SetUp clears QSettings, points store::Folders at a fresh app folder and creates a
// seed there. Helpers build each folder state directly through the store layer: rows come from
// insert, a half-done restore from interruptRestore, and a protected or half re-keyed folder from
// FolderProtection. questions() scripts the session's callbacks, counting password prompts in
// asked and collecting messages in told. The tests then open, re-key, back up or restore through
// the session and compare testsupport::folderState snapshots, at times with two sessions on one
// folder.
QByteArray defaultKey()
{
    return store::TableKey::rawKey(platform::Settings::tablePassword());
}

void insert(const QString& dir, const QByteArray& rawKey, const char* table, const QVariantMap& row)
{
    // A new Database per call, so each insert needs the key the tables open with at that moment,
    // such as session.key() once a password is set.
    store::Database db;
    db.openWithRawKey(dir, rawKey);
    TableRows::insert(db, QString::fromLatin1(table), row);
}

qint64 count(store::Database& db, const char* table)
{
    return TableRows::count(db, QString::fromLatin1(table));
}

// A swap that a crash stopped before its fourth rename: payee and data moved aside, the new
// data table moved in, the new payee table still staged.
void interruptRestore(const QString& dir)
{
    const QString staging = store::RestoreJournal::stagingDir(dir);
    // The staging folder is made with the current schema and holds one RESTORED row in each of
    // payee and data, the rows the finished swap must bring in.
    store::DataFolder::create(staging, platform::Settings::tablePassword(), store::SchemaVersion::Current, false);
    insert(staging, defaultKey(), "payee", {{QStringLiteral("PayeeID"), QStringLiteral("RESTORED")}});
    insert(staging, defaultKey(), "data", {{QStringLiteral("DataID"), QStringLiteral("RESTORED")}});
    const QDir work(store::RestoreJournal::workDir(dir));
    ASSERT_TRUE(work.mkpath(QStringLiteral("old")));
    QFile journal(work.filePath(QStringLiteral("journal")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The journal names data.dat and payee.dat, each with the folder its old copy goes to.
    journal.write("quillmere restore 1\ndata.dat\told\npayee.dat\told\n");
    journal.close();
    const QDir data(dir);
    // The renames follow the journal: data is moved aside and replaced, then payee is moved aside
    // and not replaced, so the folder has no payee.dat until an opening finishes the swap.
    ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("data.dat")), work.filePath(QStringLiteral("old/data.dat"))));
    ASSERT_TRUE(QFile::rename(QDir(staging).filePath(QStringLiteral("data.dat")), data.filePath(QStringLiteral("data.dat"))));
    ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("payee.dat")), work.filePath(QStringLiteral("old/payee.dat"))));
}

class DataFolderSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Clears every stored setting so that one test's changes do not reach the next.
        QSettings().clear();
        const QString appDir = root.filePath(QStringLiteral("app"));
        store::Folders::setAppDir(appDir);
        // Creates a seed folder in the app folder that store::Folders now points to.
        store::DataFolder::create(appDir + QStringLiteral("/seed"), store::defaultTablePassword());
    }

    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    // A folder of this release with every table under the table password.
    QString fullFolder(const char* name = "data") const
    {
        store::DataFolder::create(path(name), platform::Settings::tablePassword());
        return path(name);
    }

    // Questions answered by a script: the typed password (none: gives up), the answer to
    // creating tables (none: the question is not put), and what the user was told.
    platform::SessionQuestions questions(std::optional<QString> typed, std::optional<bool> create = std::nullopt)
    {
        platform::SessionQuestions q;
        // With typed empty, the callback gives up without calling accepts; otherwise the answer is
        // whatever accepts says of the typed text.
        q.password = [this, typed](const platform::SessionQuestions::Accepts& accepts) {
            ++asked;
            return typed && accepts(*typed);
        };
        // When create is empty, createTables stays unset, which is the "nobody to ask" case.
        if (create)
            q.createTables = [create](const QStringList&, bool) { return *create; };
        q.tell = [this](const QString& message) { told << message; };
        return q;
    }

    QTemporaryDir root;
    QStringList told;
    int asked = 0;
};

// Every kind of folder the program meets at its start, and what opening it leaves.
TEST_F(DataFolderSessionTest, OpensEveryKindOfFolderOrSaysWhyNot)
{
    struct Case {
        const char* name;
        std::function<QString()> make;
        std::optional<QString> typed;
        std::optional<bool> create;
        // An empty opened means open must throw store::StoreError.
        std::optional<Opened> opened; // nothing: throws
        std::function<void(DataFolderSession&)> check;
    };
    // The returned check asserts the folder still has no table, showing that a refusal created
    // nothing.
    const auto unchanged = [this](const QString& dir) {
        return [this, dir](DataFolderSession&) { EXPECT_FALSE(store::DataFolder::hasAnyTable(dir)) << dir.toStdString(); };
    };
    // A fully opened folder has no missing table and exactly one row each in setting and config.
    const auto ready = [](DataFolderSession& s) {
        EXPECT_TRUE(s.isOpen());
        EXPECT_TRUE(s.database().missingTables().isEmpty());
        EXPECT_EQ(count(s.database(), "setting"), 1);
        EXPECT_EQ(count(s.database(), "config"), 1);
    };
    const Case cases[] = {
        {"new folder, tables wanted", [this] { return path("new"); }, std::nullopt, true, Opened::Yes, ready},
        {"new folder, tables refused", [this] { return path("refused"); }, std::nullopt, false, Opened::NoTables,
         unchanged(path("refused"))},
        {"new folder, nobody to ask", [this] { return path("unasked"); }, std::nullopt, std::nullopt, Opened::NoTables,
         unchanged(path("unasked"))},
        {"half seeded, tables wanted",
         [this] {
             const QString dir = fullFolder("half");
             insert(dir, defaultKey(), "data", {{QStringLiteral("DataID"), QStringLiteral("KEPT")}});
             // The data row added before removing three tables must survive, so creating the
             // missing tables leaves the existing ones as they are.
             for (const char* table : {"setting.dat", "update.dat", "memo.dat"})
                 QFile::remove(QDir(dir).filePath(QLatin1String(table)));
             return dir;
         },
         std::nullopt, true, Opened::Yes,
         [ready](DataFolderSession& s) {
             ready(s);
             EXPECT_EQ(count(s.database(), "data"), 1);
         }},
        {"half seeded, tables refused",
         [this] {
             const QString dir = fullFolder("halfrefused");
             QFile::remove(QDir(dir).filePath(QStringLiteral("setting.dat")));
             return dir;
         },
         std::nullopt, false, std::nullopt,
         [this](DataFolderSession& s) {
             EXPECT_FALSE(s.isOpen());
             EXPECT_FALSE(QFile::exists(QDir(path("halfrefused")).filePath(QStringLiteral("setting.dat"))));
         }},
        {"interrupted restore",
         [this] {
             const QString dir = fullFolder("interrupted");
             interruptRestore(dir);
             return dir;
         },
         std::nullopt, std::nullopt, Opened::Yes,
         [this, ready](DataFolderSession& s) {
             ready(s);
             ASSERT_EQ(told.size(), 1);
             // Exactly one message, saying the interrupted restore was completed, and the staged
             // RESTORED payee row is now in place.
             EXPECT_TRUE(told[0].contains(QStringLiteral("completed"))) << told[0].toStdString();
             EXPECT_TRUE(TableRows::find(s.database(), QStringLiteral("payee"), QStringLiteral("PayeeID"),
                                         QStringLiteral("RESTORED")));
             EXPECT_FALSE(QFileInfo::exists(store::RestoreJournal::workDir(s.dataDir())));
         }},
        {"older release",
         [this] {
             store::DataFolder::create(path("older"), platform::Settings::tablePassword(), store::SchemaVersion::Release20);
             insert(path("older"), defaultKey(), "data", {{QStringLiteral("DataID"), QStringLiteral("D1")}});
             return path("older");
         },
         std::nullopt, std::nullopt, Opened::Yes,
         [ready](DataFolderSession& s) {
             ready(s);
             // A Release20 folder is upgraded on opening: the data row gains DataFractional, and
             // user_version becomes Schema::kUserVersion.
             EXPECT_TRUE(TableRows::first(s.database(), QStringLiteral("data"))->contains(QStringLiteral("DataFractional")));
             store::Statement q = s.database().prepare(QStringLiteral("PRAGMA data.user_version"));
             ASSERT_TRUE(q.next());
             EXPECT_EQ(q.columnInt(0), store::Schema::kUserVersion);
         }},
        {"password, given",
         [this] {
             const QString dir = fullFolder("protected");
             store::FolderProtection::setPassword(dir, defaultKey(), defaultKey(), QStringLiteral("secret"));
             return dir;
         },
         QStringLiteral("secret"), std::nullopt, Opened::Yes,
         [ready](DataFolderSession& s) {
             ready(s);
             EXPECT_NE(s.key(), defaultKey());
             EXPECT_TRUE(s.hasPassword());
         }},
        {"password, wrong",
         [this] {
             const QString dir = fullFolder("wrong");
             store::FolderProtection::setPassword(dir, defaultKey(), defaultKey(), QStringLiteral("secret"));
             return dir;
         },
         QStringLiteral("Secret"), std::nullopt, Opened::NoPassword,
         [](DataFolderSession& s) { EXPECT_FALSE(s.isOpen()); }},
        {"password kept by an older release",
         [this] {
             const QString dir = fullFolder("oldpassword");
             store::Database db;
             db.openWithRawKey(dir, defaultKey());
             store::StartupPassword::set(db, QStringLiteral("old one"));
             return dir;
         },
         QStringLiteral("old one"), std::nullopt, Opened::Yes,
         [ready](DataFolderSession& s) {
             // The password an older release kept in the setting table is moved into the table
             // keys and removed, so the default key no longer opens the tables.
             ready(s);
             // The tables are now keyed from it, and `setting` keeps nothing of it.
             EXPECT_TRUE(store::FolderProtection::isProtected(s.dataDir()));
             EXPECT_FALSE(store::StartupPassword::isSet(s.database()));
             EXPECT_FALSE(store::FolderProtection::tablesOpenWith(s.dataDir(), defaultKey()));
         }},
        {"damaged key record",
         [this] {
             const QString dir = fullFolder("damaged");
             QFile record(QDir(dir).filePath(store::FolderProtection::keyFileName()));
             EXPECT_TRUE(record.open(QIODevice::WriteOnly));
             record.write("not a key record\n");
             return dir;
         },
         QStringLiteral("anything"), std::nullopt, std::nullopt,
         [ready](DataFolderSession& s) {
             // A damaged record makes open throw. repairable is true because the tables never left
             // the default key, and repair removes the record so the next open succeeds.
             EXPECT_FALSE(s.isOpen());
             // Its tables never got a password: the record goes, and the folder opens.
             ASSERT_TRUE(s.repairable());
             s.repair();
             EXPECT_EQ(s.open(), Opened::Yes);
             ready(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // told is cleared for each case, so the "interrupted restore" check counts only its own
        // message.
        told.clear();
        DataFolderSession session(c.make(), questions(c.typed, c.create));
        if (c.opened) {
            EXPECT_EQ(session.open(), *c.opened);
        } else {
            EXPECT_THROW(session.open(), store::StoreError);
        }
        // The check runs whether open returned or threw, so each case can test what a failed
        // opening left.
        c.check(session);
    }
}

// A re-keying that a crash stopped half way is finished before anything is read, with the new
// password.
TEST_F(DataFolderSessionTest, AnInterruptedRekeyingIsFinishedByTheNextOpening)
{
    const QString dir = fullFolder();
    insert(dir, defaultKey(), "data", {{QStringLiteral("DataID"), QStringLiteral("D1")}});
    int steps = 0;
    // The hook counts FolderProtection's steps and throws an int at the fourth, so setPassword
    // stops half way through; the hook is cleared at once so later calls run through.
    store::FolderProtection::setStepHook([&steps] {
        if (++steps == 4)
            throw 4; // the process ends here
    });
    EXPECT_THROW(store::FolderProtection::setPassword(dir, defaultKey(), defaultKey(), QStringLiteral("new")), int);
    store::FolderProtection::setStepHook({});
    // The pending record left behind is what the next opening finishes from.
    ASSERT_TRUE(QFile::exists(QDir(dir).filePath(store::FolderProtection::pendingFileName())));

    DataFolderSession refused(dir, questions(std::nullopt));
    // With nothing typed, the half re-keyed folder does not open under the default key.
    EXPECT_EQ(refused.open(), Opened::NoPassword);
    DataFolderSession session(dir, questions(QStringLiteral("new")));
    ASSERT_EQ(session.open(), Opened::Yes);
    // The row inserted before the re-keying is read after it, under the new key.
    EXPECT_EQ(count(session.database(), "data"), 1);
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath(store::FolderProtection::pendingFileName())));
    EXPECT_TRUE(store::FolderProtection::tablesOpenWith(dir, session.key()));
}

TEST_F(DataFolderSessionTest, PasswordIsSetChangedAndClearedOverEveryTable)
{
    const QString dir = fullFolder();
    DataFolderSession session(dir, questions(std::nullopt));
    ASSERT_EQ(session.open(), Opened::Yes);
    insert(dir, session.key(), "payee", {{QStringLiteral("PayeeID"), QStringLiteral("P1")}});
    const testsupport::FolderState before = testsupport::folderState(dir, session.key());

    // Goes from no password to "first", then "second", then back to none; the session stays open
    // through each change.
    for (const QString& password : {QStringLiteral("first"), QStringLiteral("second"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        session.setPassword(password);
        EXPECT_TRUE(session.isOpen());
        EXPECT_EQ(session.key() == defaultKey(), password.isEmpty());
        EXPECT_TRUE(store::FolderProtection::tablesOpenWith(dir, session.key()));
        // A new start opens it with that password alone.
        DataFolderSession again(dir, questions(password.isEmpty() ? std::nullopt : std::optional<QString>(password)));
        ASSERT_EQ(again.open(), Opened::Yes);
        EXPECT_EQ(again.key(), session.key());
        again.close();
        // The tables' contents match the snapshot from before the first change, so re-keying loses
        // no row.
        EXPECT_EQ(testsupport::folderState(dir, session.key()).tables, before.tables);
    }
    EXPECT_FALSE(session.hasPassword());
}

TEST_F(DataFolderSessionTest, RestoreBringsBackTheBackupAndTakesOverItsKey)
{
    const QString dir = fullFolder();
    DataFolderSession session(dir, questions(std::nullopt));
    ASSERT_EQ(session.open(), Opened::Yes);
    insert(dir, session.key(), "data", {{QStringLiteral("DataID"), QStringLiteral("BACKED UP")}});
    // backup closes the session, so reopen is needed before the next insert.
    session.backup(path("plain.zip"));
    EXPECT_FALSE(session.isOpen());
    session.reopen();
    const testsupport::FolderState backedUp = testsupport::folderState(dir, session.key());
    insert(dir, session.key(), "data", {{QStringLiteral("DataID"), QStringLiteral("LATER")}});

    // A backup of the folder itself comes back under the same key.
    EXPECT_EQ(session.restore(path("plain.zip")).password, platform::RestoreReport::Password::Unchanged);
    session.reopen();
    EXPECT_EQ(testsupport::folderState(dir, session.key()), backedUp);

    // A backup under a password of its own: only its password restores it, and the folder takes it.
    session.setPassword(QStringLiteral("backup's"));
    session.backup(path("protected.zip"));
    session.reopen();
    session.setPassword({});
    const testsupport::FolderState plain = testsupport::folderState(dir, session.key());
    session.close();  // another program restores now
    // First no answer, then the wrong "nope": each restore throws and leaves the folder exactly as
    // plain under the default key.
    for (const std::optional<QString>& typed : {std::optional<QString>(), std::optional<QString>(QStringLiteral("nope"))}) {
        platform::SessionQuestions q = questions(std::nullopt);
        q.backupPassword = [typed](const platform::SessionQuestions::Accepts& accepts) { return typed && accepts(*typed); };
        DataFolderSession refused(dir, q);
        ASSERT_EQ(refused.unlock(), Opened::Yes);
        EXPECT_THROW(refused.restore(path("protected.zip")), std::exception);
        EXPECT_EQ(testsupport::folderState(dir, defaultKey()), plain);
    }
    platform::SessionQuestions q = questions(std::nullopt);
    q.backupPassword = [](const platform::SessionQuestions::Accepts& accepts) { return accepts(QStringLiteral("backup's")); };
    DataFolderSession restoring(dir, q);
    ASSERT_EQ(restoring.unlock(), Opened::Yes);
    EXPECT_EQ(restoring.restore(path("protected.zip")).password, platform::RestoreReport::Password::FromBackup);
    // After the restore the session holds the backup's key, and the folder now has the backup's
    // password.
    EXPECT_EQ(restoring.open(restoring.key()), Opened::Yes);
    EXPECT_TRUE(restoring.hasPassword());
    restoring.close();
    EXPECT_EQ(testsupport::folderState(dir, restoring.key()).tables, backedUp.tables);
}

// A restore finishes the one a crash stopped before it begins; a folder whose key record is lost
// is restored without knowing its key.
TEST_F(DataFolderSessionTest, RestoreFinishesAnInterruptedOneAndWorksWithoutAKeyRecord)
{
    const QString dir = fullFolder();
    DataFolderSession session(dir, questions(std::nullopt));
    ASSERT_EQ(session.open(), Opened::Yes);
    session.backup(path("backup.zip"));
    // The backup is taken before the interrupted swap, so it does not hold the RESTORED rows.
    interruptRestore(dir);
    session.restore(path("backup.zip"));
    // restore first finishes the interrupted swap, with one message and its work folder removed,
    // then replaces the tables with the backup, which has no RESTORED payee.
    ASSERT_EQ(told.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(store::RestoreJournal::workDir(dir)));
    ASSERT_EQ(session.open(), Opened::Yes);
    EXPECT_FALSE(TableRows::find(session.database(), QStringLiteral("payee"), QStringLiteral("PayeeID"),
                                 QStringLiteral("RESTORED")));
    session.setPassword(QStringLiteral("lost"));
    session.close();

    QFile record(QDir(dir).filePath(store::FolderProtection::keyFileName()));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("damaged\n");
    record.close();
    DataFolderSession lost(dir, questions(QStringLiteral("lost")));
    // With the tables keyed from "lost" and the record damaged, open throws, repair is refused,
    // unlock throws too and no key is known.
    EXPECT_THROW(lost.open(), store::DamagedKeyRecord);
    EXPECT_FALSE(lost.repairable());
    EXPECT_THROW(lost.unlock(), store::DamagedKeyRecord);
    EXPECT_TRUE(lost.key().isEmpty());
    // The restore needs no key: it brings back the unprotected backup and reports no password, and
    // the key it leaves opens the folder.
    EXPECT_EQ(lost.restore(path("backup.zip")).password, platform::RestoreReport::Password::None);
    EXPECT_EQ(lost.open(lost.key()), Opened::Yes);
    EXPECT_FALSE(lost.hasPassword());
}

} // namespace

// While one program has the folder open, another can neither restore it nor change its password:
// both are refused before anything changes, and work once the first lets the folder go. A folder
// being restored cannot be opened meanwhile.
TEST_F(DataFolderSessionTest, AFolderOpenElsewhereIsNeitherRestoredNorRekeyed)
{
    const QString dir = fullFolder();
    DataFolderSession window(dir, questions(std::nullopt));
    ASSERT_EQ(window.open(), Opened::Yes);
    window.backup(path("backup.zip"));
    window.reopen();
    insert(dir, window.key(), "data", {{QStringLiteral("DataID"), QStringLiteral("TYPED LATER")}});
    const testsupport::FolderState before = testsupport::folderState(dir, window.key());

    DataFolderSession command(dir, questions(std::nullopt));
    ASSERT_EQ(command.open(), Opened::Yes);
    // Each step must throw before changing anything; a step that returns counts as a failure.
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"restore", [&] { command.restore(path("backup.zip")); }},
        {"password", [&] { command.setPassword(QStringLiteral("Zq9#pw")); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        try {
            s.step();
            ADD_FAILURE() << "the step went through";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("is open in another Quillmere program")))
                << e.what();
        }
        // After each refused step the folder matches the snapshot under window's key, and command
        // gained no password.
        EXPECT_EQ(testsupport::folderState(dir, window.key()), before);
        EXPECT_FALSE(command.hasPassword());
    }

    // Being restored: the folder does not open elsewhere meanwhile.
    window.close();
    command.close();
    {
        // Holds an exclusive flock on the folder's directory. LOCK_NB makes the call fail at once
        // instead of waiting, and while the lock is held window.open throws.
        const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_THROW(window.open(), std::exception);
        ::close(fd);
    }
    // The lock is released by close, and with both sessions closed the restore goes through.
    ASSERT_EQ(command.open(), Opened::Yes);
    command.restore(path("backup.zip"));
    ASSERT_EQ(command.open(command.key()), Opened::Yes);
    // The backup was taken before any data row was inserted, so after the restore the data table
    // is empty.
    EXPECT_EQ(TableRows::count(command.database(), QStringLiteral("data")), 0);
}
