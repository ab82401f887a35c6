#include "store/data_folder.h"
#include "store/folders.h"
#include "store/store_error.h"
#include "store/table_password.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(DataFolder, SeedCopyIsReKeyedToTheTablePassword)
{
    QTemporaryDir seed, data;
    ASSERT_TRUE(seed.isValid() && data.isValid());
    DataFolder::create(seed.path(), defaultTablePassword());
    DataFolder::copySeed(seed.path(), defaultTablePassword(), data.path(), QStringLiteral("changed"));
    EXPECT_EQ(DataFolder::tableFiles(data.path()).size(), 8);

    Database db;
    db.open(data.path(), QStringLiteral("changed"));
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT * FROM data, \"update\", template")).next());
    db.close();
    EXPECT_THROW(db.open(data.path(), defaultTablePassword()), StoreError);
}
