// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::SingleInstance;

// Checks that SingleInstance keeps a per-name lock in the given directory. A second object for a
// held name cannot lock, while a different name locks on its own. A leftover lock file for this
// host, left by a copy that died, is taken over.
TEST(SingleInstance, OneCopyPerExecutableName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstance first(QStringLiteral("quillmere"), dir.path());
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()); // asking again keeps the lock

    SingleInstance second(QStringLiteral("quillmere"), dir.path());
    // first is still alive and holds the lock, so another object with the same name fails.
    EXPECT_FALSE(second.tryLock());

    SingleInstance renamed(QStringLiteral("quillmere-copy"), dir.path());
    EXPECT_TRUE(renamed.tryLock());
}

TEST(SingleInstance, LockOfACrashedCopyIsTakenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleInstance instance(QStringLiteral("quillmere"), dir.path());
    // What a copy that died leaves behind: its process id, name and host.
    QFile stale(instance.lockFilePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483000\nquillmere\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    // tryLock must take the file over instead of treating the process named in it as a running
    // copy.
    EXPECT_TRUE(instance.tryLock());
}
