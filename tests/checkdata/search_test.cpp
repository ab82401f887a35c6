// SPDX-License-Identifier: GPL-3.0-or-later
// Which check records the search lists for a typed text, and in which order.
#include "checkdata_fixture.h"

#include "checkdata/search.h"

namespace checkdata::test {
namespace {

QVariant money(const char* text)
{
    return QVariant::fromValue(*text::Money::parse(QString::fromLatin1(text)));
}

class MatchingRecordsTest : public CheckDataFixture {
protected:
    void SetUp() override
    {
        CheckDataFixture::SetUp();
        // Listed as E1, F1 (no number, by key), B1, A2, C2 (equal numbers, by key), A3, H10.
        addData("A3", {{"CheckNo", 3}, {"Payee1", "John Smith"}, {"Memo1", ""}, {"CheckDate", QDate(2024, 3, 4)},
                       {"Amount", money("12.50")}});
        addData("B1", {{"CheckNo", 1}, {"Memo1", "rent for SMITHfield"}, {"CheckDate", QDate(2023, 4, 3)},
                       {"Amount", money("100")}});
        addData("C2", {{"CheckNo", 2}, {"Payee1", "Gas 3/4 tank"}, {"CheckDate", QDate(2024, 1, 5)},
                       {"Amount", money("-3.25")}});
        addData("D1", {{"Payee1", ""}, {"Memo1", ""}, {"Payee2", "only on the second line"},
                       {"AmountInWords", "Twelve"}});
        addData("F1", {{"Memo1", QString::fromUtf8("ÉCOLE du quartier")}});
        addData("E1", {{"Payee1", QString::fromUtf8("Élise Ørsted")}});
        addData("A2", {{"CheckNo", 2}, {"Payee1", "100% sure_thing"}});
        addData("H10", {{"CheckNo", 10}, {"Memo1", QString::fromUtf8("x\U0001F600y")}, {"Amount", money("0")},
                        {"CheckDate", QDate(2024, 12, 25)}});
    }
};

TEST_F(MatchingRecordsTest, ListsTheRecordsWhoseTextsMatchInCheckNumberOrder)
{
    const QStringList everyRecordWithAText{"E1", "F1", "B1", "A2", "C2", "A3", "H10"};
    const struct {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"", everyRecordWithAText},
        {"%", everyRecordWithAText},
        {"_", everyRecordWithAText},
        {"smith", {"B1", "A3"}},
        {"SmItH", {"B1", "A3"}},
        // Payee text, m/d/yyyy of 4 March and d/m/yyyy of 3 April.
        {"3/4", {"B1", "C2", "A3"}},
        {"2024-1-5", {"C2"}},
        {"2024/1/5", {"C2"}},
        {"2024-01-05", {}},
        {"25/12/2024", {"H10"}},
        {"12/25/2024", {"H10"}},
        {"2024_1_5", {"C2"}},
        {"j%th", {"A3"}},
        {"s_ith", {"B1", "A3"}},
        {"smith%field", {"B1"}},
        // The pieces between "%" must lie within one text, in order.
        {"field%rent", {}},
        {"100%", {"B1", "A2"}},
        {"sure_thing", {"A2"}},
        {"10", {"B1", "A2", "H10"}},
        // Shortest decimal text of the amount.
        {"12.5", {"A3"}},
        {"12.50", {}},
        {"-3.25", {"C2"}},
        // Only the first payee and memo lines are searched.
        {"second line", {}},
        {"twelve", {}},
        // Letters beyond a to z in either case.
        {"élise", {"E1"}},
        {"ØRSTED", {"E1"}},
        {"école", {"F1"}},
        {"é", {"E1", "F1"}},
        // "_" is one character, also outside the basic plane.
        {"x_y", {"H10"}},
        {"x__y", {}},
        {"nothing like it", {}},
    };
    // The open dialog narrows a snapshot read once; it must list the same records.
    const CheckDataSearch snapshot(db);
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(matchingRecords(db, typed), c.expected) << c.typed;
        QStringList listed;
        for (int r : snapshot.matching(typed))
            listed << snapshot.records()[r].dataId;
        EXPECT_EQ(listed, c.expected) << "snapshot: " << c.typed;
    }
}

TEST_F(CheckDataFixture, RecordsWithoutAnyTextAreNeverListed)
{
    EXPECT_TRUE(matchingRecords(db, QString()).isEmpty());
    addData("X", {{"Payee1", ""}});
    EXPECT_TRUE(matchingRecords(db, QString()).isEmpty());
    addData("Y", {{"Amount", money("0")}});
    EXPECT_EQ(matchingRecords(db, QString()), QStringList{"Y"});
}

TEST(SearchTexts, GivesEveryFieldItsSearchedForm)
{
    SearchRecord r;
    EXPECT_TRUE(searchTexts(r).isEmpty());
    r.checkNo = -7;
    r.amount = text::Money::parse(u"-0.5");
    r.checkDate = QDate(987, 11, 2);
    r.payee1 = QStringLiteral("  ");
    EXPECT_EQ(searchTexts(r), (QStringList{"  ", "-7", "-0.5", "11/2/987", "2/11/987", "987/11/2", "987-11-2"}));
}

} // namespace
} // namespace checkdata::test
