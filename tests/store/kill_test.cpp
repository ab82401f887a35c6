// Kill tests: a child process changes a data folder and is killed at one chosen file operation,
// for every operation in turn; after the next start the folder is wholly old or wholly new.

#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/table_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

// A copy of the files of `from` in a new scratch folder.
QString copyOf(const QString& from, std::unique_ptr<QTemporaryDir>& holder)
{
    holder = scratchDir();
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(QDir(from).filePath(name), holder->filePath(name));
    return holder->path();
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
