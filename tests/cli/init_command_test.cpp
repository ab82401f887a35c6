// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli init as a user runs it: a real process filling real folders from the seed that
// the build puts beside the tool.

#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_password.h"
#include "support/release_key_iterations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Result {
    int status;
    QString out, err;
};

class CliInit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    Result init(const QStringList& args) const { return run(QStringList{QStringLiteral("init")} + args); }

    Result run(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Every file below a folder with a hash of its bytes.
    static QMap<QString, QByteArray> snapshot(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return files;
    }

    QTemporaryDir dir;
};

} // namespace

// A new folder (with a long non-Latin name), an empty one and one that an interrupted run left
// half filled all end with every table; tables that were there keep their bytes.
TEST_F(CliInit, FillsNewEmptyAndHalfFilledFoldersAndKeepsTheTablesThere)
{
    struct Case {
        const char* name;
        QString folder;
        bool makeFolder;
        QStringList tablesBefore;
        bool staleStaging = false;  // what a run killed while copying leaves behind
    };
    const Case cases[] = {
        {"new folder", path("new/") + QString(60, QChar(0x0428)) + QStringLiteral(" 日本 checks"), false, {}},
        {"empty folder", path("empty"), true, {}},
        {"half filled", path("half"), true, {QStringLiteral("data.dat"), QStringLiteral("template.dat")}},
        {"interrupted while copying", path("stale"), true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& folder = c.folder;
        if (c.makeFolder) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        if (!c.tablesBefore.isEmpty()) {
            // Tables of a data folder of their own, so that their bytes differ from the seed's.
            QTemporaryDir other;
            store::DataFolder::create(other.path(), store::defaultTablePassword());
            for (const QString& table : c.tablesBefore)
                ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath(table), QDir(folder).filePath(table)));
        }
        if (c.staleStaging) {
            ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral(".seed"))));
            QFile half(QDir(folder).filePath(QStringLiteral(".seed/data.dat")));
            ASSERT_TRUE(half.open(QIODevice::WriteOnly));
            half.write("half a table");
        }
        const auto before = snapshot(folder);

        const Result r = init({QStringLiteral("--data-folder"), folder});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("%1 table(s) added").arg(9 - c.tablesBefore.size()))) << r.out.toStdString();

        const auto after = snapshot(folder);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files).size(), 9);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        // The staging folder is gone and the tables open with the table password.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".seed"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("temp")))) << "no work folder is left";
        store::Database db;
        db.open(folder, store::defaultTablePassword());
        EXPECT_TRUE(db.missingTables().isEmpty());
        store::Statement q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM \"update\""));
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.columnInt(0), 0) << "the default templates";
    }
}

// Refusals leave the folder as it was and say why.
TEST_F(CliInit, RefusesFullFoldersFilesAndBadArgumentsWithoutChangingAnything)
{
    const QString full = path("full");
    store::DataFolder::create(full, store::defaultTablePassword());
    QFile plain(path("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();

    struct Case {
        QStringList args;
        const char* message;
        int status;  // 2: the command line cannot be used
    };
    const Case cases[] = {
        {{QStringLiteral("--data-folder"), full}, "already holds every table", 1},
        {{QStringLiteral("--data-folder"), path("plain.txt")}, "is not a folder", 1},
        {{}, "missing --data-folder", 2},
        {{QStringLiteral("--data-folder")}, "needs a value", 2},
        {{QStringLiteral("--folder"), full}, "unknown option", 2},
    };
    const auto fullBefore = snapshot(full);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = init(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(snapshot(full), fullBefore);
    EXPECT_FALSE(QFileInfo::exists(QDir(full).filePath(QStringLiteral("temp"))));
    QFile check(path("plain.txt"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("not a folder"));
}

namespace {

// The permission bits of every folder and file below root, root included, by path below root.
QMap<QString, int> modes(const QString& root)
{
    QMap<QString, int> found;
    auto add = [&found, &root](const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            found.insert(QDir(root).relativeFilePath(path), int(st.st_mode & 07777));
    };
    add(root);
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        add(it.next());
    return found;
}

} // namespace

// Nothing of a data folder is readable by another user: the folder that init makes (with its
// parents), its tables, and the tables that a restore puts back, whatever the umask.
TEST_F(CliInit, DataFoldersAreTheUsersAloneAfterInitAndAfterARestore)
{
    const mode_t umask = ::umask(022);
    const QString folder = path("home/checks/data");
    Result r = init({QStringLiteral("--data-folder"), folder});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QMap<QString, int> made = modes(folder);
    ASSERT_GE(made.size(), 9);
    for (auto it = made.begin(); it != made.end(); ++it)
        EXPECT_EQ(it.value(), QFileInfo(QDir(folder).filePath(it.key())).isDir() ? 0700 : 0600) << it.key().toStdString();
    EXPECT_EQ(modes(path("home/checks")).value(QStringLiteral(".")), 0700) << "a parent that init made";

    // A backup, then the folder as an older release left it (readable by all), then the restore.
    r = run({QStringLiteral("backup"), QStringLiteral("--data-folder"), folder, QStringLiteral("--out"), path("b.zip")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    for (auto it = made.begin(); it != made.end(); ++it)
        QFile::setPermissions(QDir(folder).filePath(it.key()),
                              QFileInfo(QDir(folder).filePath(it.key())).isDir()
                                  ? QFileDevice::Permissions(0x7755)
                                  : QFileDevice::Permissions(0x6644));
    r = run({QStringLiteral("restore"), QStringLiteral("--data-folder"), folder, QStringLiteral("--archive"), path("b.zip")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QMap<QString, int> restored = modes(folder);
    int tables = 0;
    for (auto it = restored.begin(); it != restored.end(); ++it) {
        tables += it.key().endsWith(QLatin1String(".dat")) ? 1 : 0;
        EXPECT_EQ(it.value(), QFileInfo(QDir(folder).filePath(it.key())).isDir() ? 0700 : 0600) << it.key().toStdString();
    }
    EXPECT_GE(tables, 8);
    ::umask(umask);
}
