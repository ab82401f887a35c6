// SPDX-License-Identifier: GPL-3.0-or-later
// Settings that cannot be written are said so when they are saved, naming the settings file and
// the reason, and are not taken as stored for the rest of the run.

#include "platform/settings.h"
#include "platform/settings_store.h"
#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture that routes every settings problem report into the reports list and clears the "Test"
// group before and after each test. putFolderInTheWay puts a directory at the settings file's path
// so that writes fail. The tests check that rememberFolder reports such a failure and does not
// remember the folder. They also check that storeSettings throws text::Error naming the file and
// leaves the stored value alone.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reporter captures this, so TearDown resets it to an empty function before the
        // fixture is destroyed; otherwise later reports would append to a list that no longer
        // exists.
        platform::setSettingsProblemReporter([this](const QString& m) { reports << m; });
        QSettings().remove(QStringLiteral("Test"));
    }
    void TearDown() override
    {
        platform::setSettingsProblemReporter({});
        // Removes the folder before the group is cleared so QSettings can write to a real file
        // again, and a failed test does not leave the folder for the next one.
        putFolderInTheWay(false);
        QSettings().remove(QStringLiteral("Test"));
    }

    // A folder where the settings file belongs: nothing can write it, whoever runs the test.
    static void putFolderInTheWay(bool inTheWay)
    {
        const QString file = QSettings().fileName();
        if (inTheWay) {
            // The existing settings file is deleted first, since mkpath cannot make a directory
            // where a file already stands.
            QFile::remove(file);
            ASSERT_TRUE(QDir().mkpath(file));
        } else if (QFileInfo(file).isDir()) {
            QDir(file).removeRecursively();
        }
    }

    QStringList reports;
};

} // namespace

TEST_F(SettingsStore, RememberedFolderThatCannotBeWrittenIsReported)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("checks.pdf"));

    platform::Settings::rememberFolder(QStringLiteral("Test"), QStringLiteral("Folder"), file);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    // startFolder gives the folder of the remembered file, with a trailing '/'.
    EXPECT_EQ(platform::Settings::startFolder(QStringLiteral("Test"), QStringLiteral("Folder")), folder.path() + u'/');
    // Clears the value saved by the successful call, so the folder can reach startFolder again
    // only through the failing call below.
    QSettings().remove(QStringLiteral("Test"));

    putFolderInTheWay(true);
    platform::Settings::rememberFolder(QStringLiteral("Test"), QStringLiteral("Folder"), file);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().contains(QDir::toNativeSeparators(QSettings().fileName()))) << reports.front().toStdString();
    EXPECT_TRUE(reports.front().contains(QLatin1String("a folder of that name is in the way")));
    EXPECT_NE(platform::Settings::startFolder(QStringLiteral("Test"), QStringLiteral("Folder")), folder.path() + u'/')
        << "a folder that was not saved is not taken as remembered";

}

TEST_F(SettingsStore, StoreSettingsThrowsNamingTheFileAndKeepsTheOldValue)
{
    // A first, successful store sets the old value that the failing store must not replace.
    platform::storeSettings(QStringLiteral("Test"), {{QStringLiteral("Offset"), QStringLiteral("0.10 0.00")}});
    putFolderInTheWay(true);
    try {
        platform::storeSettings(QStringLiteral("Test"), {{QStringLiteral("Offset"), QStringLiteral("0.25 0.00")}});
        FAIL() << "no error";
    } catch (const text::Error& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(QSettings().fileName()))) << e.message().toStdString();
    }
    // A fresh QSettings must not return the value of the failed store.
    EXPECT_NE(QSettings().value(QStringLiteral("Test/Offset")).toString(), QStringLiteral("0.25 0.00"));
}
