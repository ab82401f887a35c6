// SPDX-License-Identifier: GPL-3.0-or-later
// The full derivation counts of a release, which the other tests lower to stay quick. The table
// key's count is stored nowhere: a change of it (or of its salt) would lock every user out of
// their tables, so its key is pinned to one computed by an independent PBKDF2.

#include "store/folder_key.h"
#include "store/key_iterations.h"
#include "store/password_hash.h"
#include "store/table_key.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// PBKDF2-HMAC-SHA256 of "correct horse ✓", 100,000 rounds, salt "Quillmere table files",
// from Python's hashlib.
const QByteArray kReleaseTableKey("x'6cc8bea1590485b953d1dd10109d1e52e61c9db8f7f15188a552cea6be6b6467'");

// Release counts for the length of a test, the test count again afterwards.
class ReleaseKeyIterations : public ::testing::Test {
protected:
    void SetUp() override { useTestKeyIterations(false); }
    void TearDown() override { useTestKeyIterations(true); }

    const QString password = QStringLiteral("correct horse \u2713");
};

} // namespace

TEST_F(ReleaseKeyIterations, EveryDerivationUsesItsFullCount)
{
    EXPECT_EQ(TableKey::rawKey(password), kReleaseTableKey);

    QByteArray key;
    const FolderKey record = FolderKey::make(password, key);
    EXPECT_EQ(record.iterations(), 600000);
    const auto reread = FolderKey::fromText(record.toText());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->unlock(password), key);

    const QString hash = PasswordHash::hash(password);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$200000$"))) << hash.toStdString();
    EXPECT_TRUE(PasswordHash::verify(hash, password));
}

TEST_F(ReleaseKeyIterations, TheTestCountGivesOtherKeysAndLeavesTheReleaseKeyAlone)
{
    useTestKeyIterations(true);
    const QByteArray testKey = TableKey::rawKey(password);
    EXPECT_NE(testKey, kReleaseTableKey);
    QByteArray key;
    EXPECT_EQ(FolderKey::make(password, key).iterations(), kTestKeyIterations);
    EXPECT_TRUE(PasswordHash::hash(password).startsWith(QStringLiteral("pbkdf2-sha256$1000$")));

    // A key remembered under one count is never handed out under the other.
    useTestKeyIterations(false);
    EXPECT_EQ(TableKey::rawKey(password), kReleaseTableKey);
    useTestKeyIterations(true);
    EXPECT_EQ(TableKey::rawKey(password), testKey);
}
