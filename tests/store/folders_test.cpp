// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/folders.h"
#include "store/store_error.h"
#include "store/table_password.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "store/database.h"

using namespace store;

TEST(Folders, CommandLineFolderGetsASeparatorAndATempFolder)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    const QString data = app.filePath(QStringLiteral("does/not/exist"));

    Folders::init(app.path(), {data, QStringLiteral("ignored")});
    EXPECT_EQ(AppDir(), app.path() + u'/');
    EXPECT_EQ(DataDir(), data + u'/');
    EXPECT_EQ(TempDir(), data + QStringLiteral("/temp/"));
    EXPECT_TRUE(QFileInfo(TempDir()).isDir());
    EXPECT_TRUE(Folders::dataDirFromCommandLine());
    EXPECT_FALSE(DataFolder::hasAnyTable(DataDir()));

    Folders::init(app.path() + u'/', {});
    EXPECT_EQ(AppDir(), app.path() + u'/');
    EXPECT_EQ(DataDir(), app.path() + QStringLiteral("/data/"));
    EXPECT_FALSE(Folders::dataDirFromCommandLine());
}

// A data folder that the start makes, and the program's own default folder, are the user's alone;
// a folder the user named and made keeps the modes the user gave it.
TEST(Folders, NewAndDefaultDataFoldersArePrivate)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    const mode_t umask = ::umask(022);
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    const QString made = app.filePath(QStringLiteral("new/data"));
    Folders::init(app.path(), {made});
    EXPECT_EQ(mode(made), 0700);
    EXPECT_EQ(mode(made + QStringLiteral("/temp")), 0700);
    EXPECT_EQ(mode(app.filePath(QStringLiteral("new"))), 0700);

    const QString named = app.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(named));
    ASSERT_EQ(::chmod(QFile::encodeName(named).constData(), 0750), 0);
    Folders::init(app.path(), {named});
    EXPECT_EQ(mode(named), 0750);

    // The default folder beside a build's program, as an older release left it.
    const QString beside = app.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(beside));
    QFile table(beside + QStringLiteral("/data.dat"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    ASSERT_EQ(::chmod(QFile::encodeName(beside).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(table.fileName()).constData(), 0644), 0);
    Folders::init(app.path(), {});
    EXPECT_EQ(DataDir(), beside + u'/');
    EXPECT_EQ(mode(beside), 0700);
    EXPECT_EQ(mode(table.fileName()), 0600);
    ::umask(umask);
}

// New installs keep their data one level below the program's name in the user's data folder; a
// folder that an earlier release made one level deeper stays in use.
TEST(Folders, UserDataFolderWithoutTheDoubledName)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString share = home.filePath(QStringLiteral(".local/share"));
    const QString earlier = share + u'/' + QCoreApplication::applicationName() + QStringLiteral("/Quillmere");
    EXPECT_EQ(Folders::userDataDir(share, earlier), share + u'/' + QCoreApplication::applicationName() + QStringLiteral("/data/"));
    ASSERT_TRUE(QDir().mkpath(earlier + QStringLiteral("/data")));
    EXPECT_EQ(Folders::userDataDir(share, earlier), earlier + QStringLiteral("/data/"));
}

TEST(DataFolder, SeedCopyIsReKeyedToTheTablePassword)
{
    QTemporaryDir seed, data;
    ASSERT_TRUE(seed.isValid() && data.isValid());
    DataFolder::create(seed.path(), defaultTablePassword());
    DataFolder::copySeed(seed.path(), defaultTablePassword(), data.path(), QStringLiteral("changed"));
    EXPECT_EQ(DataFolder::tableFiles(data.path()).size(), 9);

    Database db;
    db.open(data.path(), QStringLiteral("changed"));
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT * FROM data, \"update\", template")).next());
    db.close();
    EXPECT_THROW(db.open(data.path(), defaultTablePassword()), StoreError);
}

// Where the program's own files and the default data folder are, by the layout the program runs
// from: a build or unpacked folder keeps both beside the program, an installed program reads its
// files from <prefix>/share/quillmere and never writes into its prefix, even when it could.
TEST(Folders, InstalledProgramFindsItsFilesInShareAndKeepsDataInTheUsersFolder)
{
    struct Case {
        const char* name;
        const char* appDir;    // inside the temporary root
        const char* makeDirs;  // folder made before the lookup, or ""
        bool installed;
    };
    const Case cases[] = {
        {"build folder", "build/src/app", "", false},
        {"installed in a prefix", "prefix/bin", "prefix/share/quillmere", true},
        {"a share folder of another program does not count", "other/bin", "other/share/elsewhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString appDir = root.filePath(QLatin1String(c.appDir));
        ASSERT_TRUE(QDir().mkpath(appDir));
        if (*c.makeDirs) {
            ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(c.makeDirs))));
        }

        EXPECT_EQ(Folders::isInstalled(appDir), c.installed);
        const QString share = Folders::shareDir(appDir);
        EXPECT_EQ(share, c.installed ? root.filePath(QStringLiteral("prefix/share/quillmere/")) : appDir + u'/');
        // Both folders can be written here; only the build-like one keeps its data beside it.
        const QString data = Folders::defaultDataDir(appDir);
        if (c.installed) {
            EXPECT_FALSE(data.startsWith(root.path())) << data.toStdString();
        } else {
            EXPECT_EQ(data, appDir + QStringLiteral("/data/"));
        }

        Folders::init(appDir, {root.filePath(QStringLiteral("data"))});
        EXPECT_EQ(SeedDir(), share + QStringLiteral("seed/"));
        EXPECT_EQ(HelpDir(), share + QStringLiteral("help/"));
        EXPECT_TRUE(MicrFontFile().startsWith(share + QStringLiteral("fonts/")));
    }
}
