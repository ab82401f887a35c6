// SPDX-License-Identifier: GPL-3.0-or-later
// Kill tests: a child process changes a data folder and is killed at one chosen file operation,
// for every operation in turn; after the next start the folder is wholly old or wholly new.

#include "store/data_folder.h"
#include "store/database.h"
#include "store/folder_protection.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_key.h"
#include "store/table_rows.h"
#include "store/upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace store;

namespace {

const QString kKey = QStringLiteral("kill test key");

// Runs the helper with stop points 1, 2, ... until it gets through its work unharmed. Before each
// run `prepare` makes a fresh folder; after it `check` looks at what is left (killed: whether the
// run was stopped). Returns the number of runs that were killed.
int atEveryStep(const QStringList& args, const std::function<QString()>& prepare,
                const std::function<void(const QString& dir, int stop, bool killed)>& check)
{
    for (int stop = 1; stop < 2000; ++stop) {
        const QString dir = prepare();
        QProcess child;
        child.start(QStringLiteral(STORE_CRASH_HELPER), QStringList(args) << dir << QString::number(stop));
        EXPECT_TRUE(child.waitForFinished(60000));
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        if (!killed) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }
        check(dir, stop, killed);
        if (!killed || ::testing::Test::HasFailure())
            return stop - 1;
    }
    ADD_FAILURE() << "the work never finished";
    return 0;
}

QString singleText(Database& db, const QString& sql)
{
    Statement q = db.prepare(sql);
    return q.next() ? q.columnText(0) : QStringLiteral("<none>");
}

// Folders of the kill tests live in memory when the system offers it: a killed process loses
// nothing that it handed to the system, so syncing to a disk adds time and proves nothing here.
std::unique_ptr<QTemporaryDir> scratchDir()
{
    const QString shm = QStringLiteral("/dev/shm");
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
        return std::make_unique<QTemporaryDir>(shm + QStringLiteral("/quillmere-kill-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    for (const QString& name : QDir(from).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        copyFolder(QDir(from).filePath(name), QDir(to).filePath(name));
}

// A copy of the folder `from` (with its subfolders) in a new scratch folder.
QString copyOf(const QString& from, std::unique_ptr<QTemporaryDir>& holder)
{
    holder = scratchDir();
    copyFolder(from, holder->path());
    return holder->path();
}

// The seven working tables, each with one row whose text says which copy the table is.
const char* const kMarkers[][2] = {{"data", "Payee1"},        {"check", "Payee1"},      {"payee", "Payee1"},
                                   {"memo", "Memo1"},          {"config", "ConfigPersonalInfo1"},
                                   {"template", "TemplateName"}, {"setting", "SettingID"}};

void markEveryTable(const QString& dir, const QString& mark)
{
    Database db;
    db.open(dir, kKey);
    for (const auto& [table, column] : kMarkers)
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')")
                    .arg(Schema::quote(QString::fromLatin1(table)), QString::fromLatin1(column), mark));
}

// The marks of the seven tables, or the failure that stopped reading them.
QStringList marks(const QString& dir, const QByteArray& rawKey = TableKey::rawKey(kKey))
{
    QStringList found;
    try {
        Database db;
        db.openWithRawKey(dir, rawKey);
        for (const auto& [table, column] : kMarkers)
            found << singleText(db, QStringLiteral("SELECT group_concat(%2) FROM %1")
                                        .arg(Schema::quote(QString::fromLatin1(table)), QString::fromLatin1(column)));
    } catch (const std::exception& e) {
        found << QString::fromUtf8(e.what());
    }
    return found;
}

} // namespace

TEST(KillTest, TransactionOverSeveralTablesCommitsInAllOrNone)
{
    const std::unique_ptr<QTemporaryDir> pristine = scratchDir();
    {
        DataFolder::create(pristine->path(), kKey);
        Database db;
        db.open(pristine->path(), kKey);
        for (const char* table : {"data", "check"})
            TableRows::insert(db, QString::fromLatin1(table), {{QStringLiteral("DataID"), QStringLiteral("M")},
                                                               {QStringLiteral("Payee1"), QStringLiteral("OLD")}});
        TableRows::insert(db, QStringLiteral("payee"),
                          {{QStringLiteral("PayeeID"), QStringLiteral("M")}, {QStringLiteral("Payee1"), QStringLiteral("OLD")}});
        TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigID"), QStringLiteral("M")},
                                                         {QStringLiteral("ConfigPersonalInfo1"), QStringLiteral("OLD")}});
    }
    std::unique_ptr<QTemporaryDir> root;
    const auto prepare = [&] { return copyOf(pristine->path(), root); };
    const auto check = [](const QString& dir, int stop, bool) {
        Database db;
        db.open(dir, kKey);
        QStringList states;
        for (const char* table : {"data", "check", "payee"})
            states << singleText(db, QStringLiteral("SELECT max(Payee1) || '/' || count(*) FROM %1")
                                         .arg(Schema::quote(QString::fromLatin1(table))))
                   << singleText(db, QStringLiteral("PRAGMA %1.quick_check").arg(Schema::quote(QString::fromLatin1(table))));
        states << singleText(db, QStringLiteral("SELECT ConfigPersonalInfo1 FROM config"));
        const QStringList oldState{"OLD/1", "ok", "OLD/1", "ok", "OLD/1", "ok", "OLD"};
        const QStringList newState{"NEW/5", "ok", "NEW/5", "ok", "NEW/5", "ok", "NEW"};
        EXPECT_TRUE(states == oldState || states == newState) << "killed at step " << stop << ": "
                                                              << states.join(u' ').toStdString();
    };
    EXPECT_GT(atEveryStep({QStringLiteral("commit")}, prepare, check), 5);
}

TEST(KillTest, RestoreSwapLeavesTheOldOrTheNewTablesAfterTheNextStart)
{
    const std::unique_ptr<QTemporaryDir> pristine = scratchDir();
    DataFolder::create(pristine->path(), kKey);
    markEveryTable(pristine->path(), QStringLiteral("OLD"));
    const QString staging = RestoreJournal::stagingDir(pristine->path());
    DataFolder::create(staging, kKey, SchemaVersion::Current, false);
    markEveryTable(staging, QStringLiteral("NEW"));
    QFile::remove(QDir(staging).filePath(Database::mainFileName()));
    // A stale side file of a live table, which must not outlive the swap.
    QFile stale(QDir(pristine->path()).filePath(QStringLiteral("data.dat-journal")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const QStringList oldTables(7, QStringLiteral("OLD"));
    const QStringList newTables(7, QStringLiteral("NEW"));
    std::unique_ptr<QTemporaryDir> root;
    QSet<RestoreJournal::Outcome> outcomes;
    const int steps = atEveryStep(
        {QStringLiteral("swap")}, [&] { return copyOf(pristine->path(), root); },
        [&](const QString& dir, int stop, bool killed) {
            const RestoreJournal::Outcome outcome = RestoreJournal::recover(dir);
            outcomes << outcome;
            if (!killed) {
                EXPECT_EQ(outcome, RestoreJournal::Outcome::Nothing);
            }
            const QStringList found = marks(dir);
            EXPECT_TRUE(found == oldTables || found == newTables)
                << "killed at step " << stop << ": " << found.join(u' ').toStdString();
            if (outcome != RestoreJournal::Outcome::Nothing) {
                EXPECT_EQ(found == newTables, outcome == RestoreJournal::Outcome::Finished) << "killed at step " << stop;
            }
            EXPECT_FALSE(QFileInfo::exists(RestoreJournal::workDir(dir))) << "killed at step " << stop;
            EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("data.dat-journal"))) && found == newTables)
                << "killed at step " << stop;
        });
    EXPECT_GT(steps, 14);
    EXPECT_TRUE(outcomes.contains(RestoreJournal::Outcome::Finished));
}

// A restore under another password swaps the key record with the tables: a kill at any step
// leaves the old tables with the old record or the new tables with the new one, never a mix.
TEST(KillTest, RestoreSwapUnderAnotherPasswordKeepsTablesAndKeyRecordTogether)
{
    const QByteArray defaultKey = TableKey::rawKey(kKey);
    const struct {
        const char* name;
        const char* before; // the folder's password; "" none
        const char* after;  // the backup's password; "" none
        bool damaged;       // the folder's key records are damaged
    } cases[] = {{"set", "", "new pw", false},
                 {"change", "old pw", "new pw", false},
                 {"clear", "old pw", "", false},
                 {"damaged record", "old pw", "new pw", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = QString::fromUtf8(c.before);
        const QString after = QString::fromUtf8(c.after);
        const std::unique_ptr<QTemporaryDir> pristine = scratchDir();
        DataFolder::create(pristine->path(), kKey);
        markEveryTable(pristine->path(), QStringLiteral("OLD"));
        QByteArray oldKey = defaultKey;
        if (!before.isEmpty())
            oldKey = FolderProtection::setPassword(pristine->path(), defaultKey, defaultKey, before, 1000);
        const QDir live(pristine->path());
        if (c.damaged) {
            for (const QString& name : {FolderProtection::keyFileName(), FolderProtection::pendingFileName()}) {
                QFile f(live.filePath(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("pbkdf2-sha256$1000$");
            }
        }
        // The staged backup: every table, the default templates among them, under its key and
        // with its record.
        const QString staging = RestoreJournal::stagingDir(pristine->path());
        DataFolder::create(staging, kKey);
        markEveryTable(staging, QStringLiteral("NEW"));
        QByteArray newKey = defaultKey;
        if (!after.isEmpty())
            newKey = FolderProtection::setPassword(staging, defaultKey, defaultKey, after, 1000);
        QFile::remove(QDir(staging).filePath(Database::mainFileName()));
        const std::optional<FolderKey> newRecord = FolderProtection::keyRecord(staging);

        std::unique_ptr<QTemporaryDir> root;
        const int steps = atEveryStep(
            {QStringLiteral("swap")}, [&] { return copyOf(pristine->path(), root); },
            [&](const QString& dir, int stop, bool) {
                RestoreJournal::recover(dir);
                // The next start: the backup's password opens the new folder, the old one (or none)
                // the old folder; a damaged record stays only with the old tables.
                std::optional<QByteArray> key;
                bool damagedLeft = false;
                for (const QString& given : {after, before}) {
                    try {
                        key = FolderProtection::unlock(dir, defaultKey,
                                                       given.isEmpty() ? std::nullopt : std::optional<QString>(given));
                        break;
                    } catch (const DamagedKeyRecord&) {
                        damagedLeft = true;
                        key = oldKey;
                        break;
                    } catch (const StoreError&) {
                    }
                }
                ASSERT_TRUE(key.has_value()) << "killed at step " << stop;
                const QStringList found = marks(dir, *key);
                const bool isNew = found == QStringList(7, QStringLiteral("NEW"));
                EXPECT_TRUE(isNew || found == QStringList(7, QStringLiteral("OLD")))
                    << "killed at step " << stop << ": " << found.join(u' ').toStdString();
                EXPECT_EQ(*key, isNew ? newKey : oldKey) << "killed at step " << stop;
                EXPECT_TRUE(FolderProtection::tablesOpenWith(dir, *key)) << "killed at step " << stop;
                if (isNew) {
                    EXPECT_FALSE(damagedLeft);
                    EXPECT_EQ(FolderProtection::keyRecord(dir), newRecord);
                    EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(FolderProtection::pendingFileName())));
                } else {
                    EXPECT_EQ(damagedLeft, c.damaged) << "killed at step " << stop;
                }
            });
        EXPECT_GT(steps, 14);
    }
}

TEST(RestoreJournal, UndoesASwapWhoseStagedTableWentMissing)
{
    QTemporaryDir root;
    DataFolder::create(root.path(), kKey);
    markEveryTable(root.path(), QStringLiteral("OLD"));
    const QDir data(root.path());
    const QDir work(RestoreJournal::workDir(root.path()));
    ASSERT_TRUE(work.mkpath(QStringLiteral("old")));
    ASSERT_TRUE(work.mkpath(QStringLiteral("new")));
    // The swap had moved payee aside and put a new file in its place; the staged data is gone.
    {
        QFile journal(work.filePath(QStringLiteral("journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("quillmere restore 1\npayee.dat\told\ndata.dat\told\n");
    }
    ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("payee.dat")), work.filePath(QStringLiteral("old/payee.dat"))));
    ASSERT_TRUE(QFile::copy(data.filePath(QStringLiteral("setting.dat")), data.filePath(QStringLiteral("payee.dat"))));
    ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("data.dat")), work.filePath(QStringLiteral("old/data.dat"))));

    EXPECT_EQ(RestoreJournal::recover(root.path()), RestoreJournal::Outcome::RolledBack);
    EXPECT_EQ(marks(root.path()), QStringList(7, QStringLiteral("OLD")));
    EXPECT_FALSE(work.exists());
    EXPECT_TRUE(RestoreJournal::message(RestoreJournal::Outcome::RolledBack, root.path()).contains(QStringLiteral("undone")));

    // A damaged journal is an error naming it, and changes nothing.
    ASSERT_TRUE(work.mkpath(QStringLiteral(".")));
    {
        QFile journal(work.filePath(QStringLiteral("journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("quillmere restore 1\n../../elsewhere.dat\told\n");
    }
    try {
        RestoreJournal::recover(root.path());
        ADD_FAILURE() << "a damaged journal was followed";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("journal"))) << e.what();
    }
}

// The start-up upgrade of a folder of the release before: columns, version stamps and the
// paper-type indexes. Killed at any write, the next start finds every table whole with its rows,
// and its own upgrade completes the folder.
TEST(KillTest, UpgradeOfAnOlderFolderIsCompletedByTheNextStart)
{
    const std::unique_ptr<QTemporaryDir> pristine = scratchDir();
    {
        DataFolder::create(pristine->path(), kKey, SchemaVersion::Release20);
        Database db;
        db.open(pristine->path(), kKey);
        TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("M")},
                                                       {QStringLiteral("Payee1"), QStringLiteral("OLD")}});
        for (const char* table : {"template", "update"})
            TableRows::insert(db, QString::fromLatin1(table), {{QStringLiteral("TemplateID"), QStringLiteral("T")},
                                                               {QStringLiteral("TemplateName"), QStringLiteral("OLD")}});
    }
    std::unique_ptr<QTemporaryDir> root;
    const auto prepare = [&] { return copyOf(pristine->path(), root); };
    const auto check = [](const QString& dir, int stop, bool) {
        Database db;
        db.open(dir, kKey);
        Upgrade::AlterTables(db);
        for (const TableDef& table : Schema::tables()) {
            const QString schema = Schema::quote(table.name);
            EXPECT_EQ(singleText(db, QStringLiteral("PRAGMA %1.quick_check").arg(schema)), QStringLiteral("ok"))
                << table.name.toStdString() << ", killed at step " << stop;
            for (const IndexDef& index : table.indexes)
                EXPECT_EQ(singleText(db, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE name = '%2'")
                                             .arg(schema, index.name)),
                          DataFolder::indexStatement(table, index))
                    << index.name.toStdString() << " of " << table.name.toStdString() << ", killed at step " << stop;
        }
        EXPECT_EQ(singleText(db, QStringLiteral("SELECT Payee1 FROM data WHERE DataFractional IS NULL")), QStringLiteral("OLD"))
            << "killed at step " << stop;
        for (const char* table : {"template", "update"})
            EXPECT_EQ(singleText(db, QStringLiteral("SELECT TemplateName FROM %1").arg(Schema::quote(QString::fromLatin1(table)))),
                      QStringLiteral("OLD"))
                << table << ", killed at step " << stop;
    };
    // Six tables, each upgraded in a commit of its own that journals, writes, syncs and deletes.
    EXPECT_GT(atEveryStep({QStringLiteral("upgrade")}, prepare, check), 6 * 4);
}

TEST(KillTest, FirstStartSeedsTheFolderWhollyAfterTheNextStart)
{
    const std::unique_ptr<QTemporaryDir> seed = scratchDir();
    DataFolder::create(seed->path(), QStringLiteral("seed key"));
    const int seedTables = int(DataFolder::tableFiles(seed->path()).size());
    std::unique_ptr<QTemporaryDir> root;
    const int steps = atEveryStep(
        {QStringLiteral("seed"), seed->path()}, [&] {
            root = scratchDir();
            return root->path();
        },
        [&](const QString& dir, int stop, bool) {
            // The next start: what a crash left is finished or cleared, so the folder has every
            // table or none; a folder with none is seeded as on a first start.
            DataFolder::finishSeed(dir);
            const qsizetype present = DataFolder::tableFiles(dir).size();
            EXPECT_TRUE(present == 0 || present == seedTables) << "killed at step " << stop << ": " << present;
            if (present == 0)
                DataFolder::copySeed(seed->path(), QStringLiteral("seed key"), dir, kKey);
            EXPECT_EQ(DataFolder::tableFiles(dir).size(), seedTables);
            EXPECT_EQ(QDir(dir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
                << "killed at step " << stop;
            Database db;
            EXPECT_NO_THROW({
                db.open(dir, kKey);
                db.prepare(QStringLiteral("SELECT * FROM data, \"update\", template, config, setting")).next();
            }) << "killed at step " << stop;
        });
    EXPECT_GT(steps, 2 * seedTables);
}
