// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/common_routines.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace store;

TEST(NewKeyText, IsThirtyTwoUpperCaseHexDigitsAndNew)
{
    // Each of the 200 keys must match the pattern. The set must end with 200 entries, so one
    // repeat in the run fails the test.
    QSet<QString> seen;
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{32}$"));
    for (int i = 0; i < 200; ++i) {
        const QString key = NewKeyText();
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(KeepDigitsAndPoint, KeepsOnlyDigitsAndPoints)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"$1,234.56", "1234.56"}, {"-12", "12"}, {"12,50", "1250"}, {"abc", ""},
                 {" 1 2.3 € ", "12.3"},   {"", ""},      {"1.2.3", "1.2.3"}};
    // Signs, grouping commas, blanks and currency signs are dropped. A decimal comma is lost, so
    // "12,50" becomes "1250", and repeated points survive unchecked, as in "1.2.3".
    for (const auto& c : cases)
        EXPECT_EQ(KeepDigitsAndPoint(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

using NextCheckNumber = testsupport::DataFolderTest;

TEST_F(NextCheckNumber, FollowsTheHighestCheckNumber)
{
    EXPECT_EQ(NextCheckNo(db), 1);
    TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("CheckNo"), QVariant()}});
    // A row whose CheckNo is null does not count, so the result is still 1.
    EXPECT_EQ(NextCheckNo(db), 1);
    for (int no : {5, 12, 7})
        TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("CheckNo"), no}});
    // Rows inserted as 5, 12, 7 give 13: one past the highest, not one past the last inserted.
    EXPECT_EQ(NextCheckNo(db), 13);
}
