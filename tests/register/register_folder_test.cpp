// SPDX-License-Identifier: GPL-3.0-or-later
// The register as part of a data folder: an older folder gains it empty when it opens, backups
// carry it, and a backup made before it restores with an empty one.

#include "platform/archive.h"
#include "platform/data_folder_session.h"
#include "platform/folder_backup.h"
#include "platform/settings.h"
#include "store/data_folder.h"
#include "store/folders.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/table_password.h"
#include "store/table_rows.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::DataFolderSession;

// Each test gets its own temporary root, holding an app dir with a seed folder made under the
// default table password. `data` is only a path until a test creates a folder there.
class RegisterFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a temporary root every path below would be invalid, so the test stops here.
        ASSERT_TRUE(root.isValid());
        // Stored settings are cleared so values kept by an earlier test cannot carry over into
        // this one.
        QSettings().clear();
        const QString appDir = root.filePath(QStringLiteral("app"));
        store::Folders::setAppDir(appDir);
        store::DataFolder::create(appDir + QStringLiteral("/seed"), store::defaultTablePassword());
        data = root.filePath(QStringLiteral("data"));
    }

    QString registerFile() const { return QDir(data).filePath(QStringLiteral("register.dat")); }

    static qint64 registerRows(DataFolderSession& session)
    {
        return store::TableRows::count(session.database(), QStringLiteral("register"));
    }

    static void addRegisterRow(DataFolderSession& session, const QString& id)
    {
        store::TableRows::insert(session.database(), QStringLiteral("register"),
                                 {{QStringLiteral("RegisterID"), id}, {QStringLiteral("RegisterCheckNo"), 1001},
                                  {QStringLiteral("RegisterStatus"), QStringLiteral("printed")}});
    }

    QTemporaryDir root;
    QString data;
};

TEST_F(RegisterFolderTest, OlderFolderGainsAnEmptyRegisterWithoutBeingAsked)
{
    // A folder of the Release20 schema has its register.dat deleted. That leaves a folder with
    // every table but the register, which the session must then complete.
    store::DataFolder::create(data, platform::Settings::tablePassword(), store::SchemaVersion::Release20);
    ASSERT_TRUE(QFile::remove(registerFile()));
    {
        // The scope closes this handle before the session opens the same files.
        store::Database db;
        db.open(data, platform::Settings::tablePassword());
        store::TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("OLD")}});
    }

    platform::SessionQuestions questions;
    bool asked = false;
    // The callback records any question about missing tables and agrees to it. The expectation
    // below requires that it never runs, so the register is made without asking.
    questions.createTables = [&](const QStringList&, bool) { return asked = true; };
    DataFolderSession session(data, questions);
    ASSERT_EQ(session.open(), DataFolderSession::Opened::Yes);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(session.database().missingTables().isEmpty());
    EXPECT_EQ(registerRows(session), 0);
    EXPECT_EQ(store::TableRows::count(session.database(), QStringLiteral("data")), 1);
    // The register file is reached as the schema "register". Its user_version must be the current
    // schema version, showing the file was made fresh and not copied from the older release.
    store::Statement version = session.database().prepare(QStringLiteral("PRAGMA \"register\".user_version"));
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.columnInt(0), store::Schema::kUserVersion);
    // The settings row of the older folder gains the column of the positive pay layouts.
    store::Statement layouts = session.database().prepare(QStringLiteral("SELECT ConfigPositivePayLayouts FROM config"));
    // Stepping the query must not throw, which requires config to have gained the
    // ConfigPositivePayLayouts column while the folder opened.
    EXPECT_NO_THROW(layouts.next());
    // Nothing of the making is left beside it.
    EXPECT_FALSE(QDir(data).entryList(QDir::Files | QDir::Hidden).contains(QStringLiteral(".register.dat.new")));
}

// A row added after the backup must vanish on restore. This shows the restore replaces
// register.dat with the copy taken at backup time rather than keeping the live one.
TEST_F(RegisterFolderTest, BackupCarriesTheRegisterAndRestoreBringsItBack)
{
    store::DataFolder::create(data, platform::Settings::tablePassword());
    DataFolderSession session(data);
    ASSERT_EQ(session.open(), DataFolderSession::Opened::Yes);
    addRegisterRow(session, QStringLiteral("AT BACKUP"));
    const QString zip = root.filePath(QStringLiteral("backup.zip"));
    session.backup(zip);
    // The list of files a backup takes must name register.dat, or the restore below could not
    // bring the register back.
    EXPECT_TRUE(platform::backupTableFiles().contains(QStringLiteral("register.dat")));

    // Reopening before the second row keeps it apart from the state the backup captured.
    session.reopen();
    addRegisterRow(session, QStringLiteral("AFTER BACKUP"));
    session.restore(zip);
    session.reopen();
    store::Statement q = session.database().prepare(QStringLiteral("SELECT RegisterID FROM \"register\""));
    QStringList ids;
    while (q.next())
        ids << q.columnText(0);
    EXPECT_EQ(ids, QStringList{QStringLiteral("AT BACKUP")});
}

// A backup archive without register.dat must still restore. The register then comes back empty,
// while the archived data table keeps its single row.
TEST_F(RegisterFolderTest, BackupWithoutARegisterRestoresWithAnEmptyOne)
{
    store::DataFolder::create(data, platform::Settings::tablePassword());
    DataFolderSession session(data);
    ASSERT_EQ(session.open(), DataFolderSession::Opened::Yes);
    store::TableRows::insert(session.database(), QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("FROM BACKUP")}});
    // The session is closed before its table files are added to the archive by hand.
    session.close();
    // A backup of a release before the register: the other seven tables.
    const QString zip = root.filePath(QStringLiteral("older.zip"));
    {
        // The archive is built from the backup's own file list with register.dat left out.
        // `commit` writes it to `zip`.
        platform::Archive archive = platform::Archive::create(zip);
        for (const QString& name : platform::backupTableFiles())
            if (name != QLatin1String("register.dat"))
                archive.addFile(name, QDir(data).filePath(name));
        archive.commit();
    }
    session.reopen();
    // This register row exists only in the live folder. The restore must not keep it.
    addRegisterRow(session, QStringLiteral("OF THE FOLDER"));

    session.restore(zip);
    // After the restore the folder is opened again, and the register is found empty rather than
    // missing.
    ASSERT_EQ(session.open(), DataFolderSession::Opened::Yes);
    EXPECT_EQ(registerRows(session), 0);
    EXPECT_EQ(store::TableRows::count(session.database(), QStringLiteral("data")), 1);
}

} // namespace
