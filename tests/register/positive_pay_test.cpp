// SPDX-License-Identifier: GPL-3.0-or-later
// Positive pay files: each shipped layout over a small register, byte for byte against files
// written out by hand; implied cents, payees in other scripts, the user's own layouts, and where
// the file may go.

#include "register_fixture.h"

#include "register/positive_pay.h"
#include "store/table_rows.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using checkregister::PayFieldKind;
using checkregister::PayFormat;
using checkregister::RegisterError;

QByteArray expected(const char* name)
{
    QFile file(QStringLiteral(REGISTER_FIXTURES "/") + QLatin1String(name));
    // EXPECT rather than ASSERT: a missing file fails the test and returns empty bytes, so the
    // comparison that follows fails too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class PositivePayTest : public testsupport::RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // If the base setup failed fatally, adding entries to an unusable store would only bury
        // the first failure.
        if (HasFatalFailure())
            return;
        addEntry(1001, QDate(2026, 11, 2), QStringLiteral("Ann Able"), 123450, "printed");
        addEntry(1002, QDate(2026, 11, 5), QStringLiteral("Zoë Ørsted-Müller"), 7500, "printed");
        addEntry(1003, QDate(2026, 11, 9), QStringLiteral("Ben Baker"), 1000, "void");
        // Outside the span of the tests.
        addEntry(999, QDate(2026, 10, 30), QStringLiteral("Earlier"), 100, "printed");
    }

    // This writes register rows directly, without a print run. cents × 100 gives Money units. The
    // printed time is noon UTC on the check date.
    void addEntry(int checkNo, const QDate& date, const QString& payee, qint64 cents, const char* status,
                  const QString& account = testsupport::kAccount)
    {
        store::TableRows::insert(db, QStringLiteral("register"),
                                 {{QStringLiteral("RegisterID"), store::NewKeyText()},
                                  {QStringLiteral("RegisterCheckNo"), checkNo},
                                  {QStringLiteral("RegisterRoutingNumber"), testsupport::kRouting},
                                  {QStringLiteral("RegisterAccountNumber"), account},
                                  {QStringLiteral("RegisterCheckDate"), date},
                                  {QStringLiteral("RegisterPayee1"), payee},
                                  {QStringLiteral("RegisterAmount"), QVariant::fromValue(text::Money::fromUnits(cents * 100))},
                                  {QStringLiteral("RegisterPrinted"), date.toString(Qt::ISODate) + QStringLiteral("T12:00:00Z")},
                                  {QStringLiteral("RegisterStatus"), QString::fromLatin1(status)}});
    }

    QList<checkregister::Entry> november()
    {
        // Only 1001 to 1003 fall in November. 999 is dated 10-30, and the void 1003 is kept.
        return checkregister::positivePayChecks(db, QDate(2026, 11, 1), QDate(2026, 11, 30)).checks;
    }

    PayFormat shipped(const QString& name)
    {
        const auto format = checkregister::findFormat(db, name);
        EXPECT_TRUE(format) << name.toStdString();
        // An unknown name has already been reported, and the default layout lets the test go on.
        return format.value_or(PayFormat{});
    }
};

TEST_F(PositivePayTest, ShippedLayoutsWriteExactlyTheHandWrittenFiles)
{
    struct Case {
        const char* layout;
        const char* file;
    };
    for (const Case& c : {Case{"plain CSV", "plain_csv.csv"}, Case{"fixed width 80", "fixed_width_80.txt"}}) {
        QTemporaryDir out;
        QString written;
        const checkregister::PayFile file = checkregister::writePositivePay(
            shipped(QString::fromLatin1(c.layout)), november(), QDate(2026, 11, 30), out.filePath(QStringLiteral("issue")), &written);
        QFile result(written);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << c.layout;
        EXPECT_EQ(result.readAll(), expected(c.file)) << c.layout;
        EXPECT_EQ(file.count, 3) << c.layout;
        // 123450 + 7500 + 1000 cents = 131950 cents, which is 13195000 units. The void check 1003
        // counts in both count and total.
        EXPECT_EQ(file.total, text::Money::fromUnits(13195000)) << c.layout;
        // Nothing of the writing is left beside it.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("issue")});
    }
}

TEST_F(PositivePayTest, UserLayoutWithImpliedCentsIsSavedReadBackAndWritten)
{
    PayFormat mine;
    mine.name = QStringLiteral("My Bank");
    mine.separator = u';';
    checkregister::PayField number;
    number.kind = PayFieldKind::CheckNumber;
    number.width = 6;
    number.pad = u'0';
    number.align = checkregister::Align::Right;
    checkregister::PayField amount;
    amount.kind = PayFieldKind::Amount;
    amount.amountForm = checkregister::AmountForm::ImpliedCents;
    checkregister::PayField date;
    date.kind = PayFieldKind::IssueDate;
    date.datePattern = QStringLiteral("MM/dd/yy");
    checkregister::PayField record;
    record.kind = PayFieldKind::RecordType;
    record.text = QStringLiteral("T");
    checkregister::PayField count;
    count.kind = PayFieldKind::Count;
    checkregister::PayField total = amount;
    total.kind = PayFieldKind::Total;
    mine.detail = {number, date, amount};
    mine.trailer = {record, count, total};
    checkregister::saveUserFormats(db, {mine});

    const auto found = checkregister::findFormat(db, QStringLiteral("my bank"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->toJson(), mine.toJson());
    // The saved layout joins the shipped ones in allFormats.
    EXPECT_EQ(checkregister::allFormats(db).size(), 3);
    // The number is padded to 6 with zeros, so 1001 becomes 001001. Implied cents writes 123450
    // cents as 123450 with no point. The trailer gives "T", the count 3, and the total 131950.
    EXPECT_EQ(checkregister::positivePayFile(*found, november(), QDate(2026, 11, 30)).bytes,
              QByteArray("001001;11/02/26;123450\r\n001002;11/05/26;7500\r\n001003;11/09/26;1000\r\nT;3;131950\r\n"));

    // A shipped name, a fixed-width field without a width and a total among the checks' fields are refused.
    PayFormat clash = mine;
    // This differs from the shipped "plain CSV" only in case, which still counts as a clash.
    clash.name = QStringLiteral("Plain csv");
    EXPECT_THROW(checkregister::saveUserFormats(db, {clash}), RegisterError);
    PayFormat noWidth = mine;
    noWidth.fixedWidth = true;
    EXPECT_THROW(checkregister::saveUserFormats(db, {noWidth}), RegisterError);
    PayFormat misplaced = mine;
    misplaced.detail << total;
    EXPECT_THROW(checkregister::saveUserFormats(db, {misplaced}), RegisterError);
    // The refused saves changed nothing, so the one saved layout remains.
    EXPECT_EQ(checkregister::userFormats(db).size(), 1);
}

TEST_F(PositivePayTest, AmountsThatALayoutCannotHoldAreRefusedNamingTheCheck)
{
    // 1004 is set to 12345 units, which is 123.45 cents, a part of a cent that fixed width cannot
    // write.
    addEntry(1004, QDate(2026, 11, 10), QStringLiteral("Big"), 0, "printed");
    store::TableRows::update(db, QStringLiteral("register"), QStringLiteral("RegisterCheckNo"), 1004,
                             {{QStringLiteral("RegisterAmount"), QVariant::fromValue(text::Money::fromUnits(12345))}});
    try {
        checkregister::positivePayFile(shipped(QStringLiteral("fixed width 80")), november(), QDate(2026, 11, 30));
        ADD_FAILURE() << "a part of a cent was written";
    } catch (const RegisterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("check 1004"))) << e.what();
    }
    store::TableRows::update(db, QStringLiteral("register"), QStringLiteral("RegisterCheckNo"), 1004,
                             {{QStringLiteral("RegisterAmount"), QVariant::fromValue(text::Money::fromWhole(99999999999))}});
    // 99999999999 whole units are 9999999999900 cents, 13 digits.
    EXPECT_THROW(checkregister::positivePayFile(shipped(QStringLiteral("fixed width 80")), november(), QDate(2026, 11, 30)),
                 RegisterError); // wider than its 12 places
}

TEST_F(PositivePayTest, NonLatinPayeesAreTransliteratedWhereTheyCanBeAndRefusedWhereNot)
{
    struct Case {
        const char* text;
        const char* ascii; // null: refused
    };
    for (const Case& c : {Case{"Zoë Ørsted-Müller", "Zoe Orsted-Muller"}, Case{"Straße Œuvre Łódź", "Strasse OEuvre Lodz"},
                          Case{"Café ﬁne", "Cafe fine"}, Case{"Дмитрий", nullptr}, Case{"王芳", nullptr}}) {
        // ß becomes ss, Œ becomes OE, Ł becomes L, and the ﬁ ligature splits into fi. Cyrillic and
        // Chinese have no such form, so the result is empty.
        const auto ascii = checkregister::asciiTransliteration(QString::fromUtf8(c.text));
        if (c.ascii)
            EXPECT_EQ(ascii, QString::fromUtf8(c.ascii)) << c.text;
        else
            EXPECT_FALSE(ascii) << c.text;
    }

    addEntry(1005, QDate(2026, 11, 12), QStringLiteral("Дмитрий"), 500, "printed");
    try {
        // Fixed width writes ASCII only, so the Cyrillic payee of 1005 is refused, and the error
        // names that check.
        checkregister::positivePayFile(shipped(QStringLiteral("fixed width 80")), november(), QDate(2026, 11, 30));
        ADD_FAILURE() << "a Cyrillic payee was written in ASCII";
    } catch (const RegisterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("check 1005"))) << e.what();
    }
    // CSV is UTF-8: the name goes as it is.
    EXPECT_TRUE(QString::fromUtf8(checkregister::positivePayFile(shipped(QStringLiteral("plain CSV")), november(),
                                                                 QDate(2026, 11, 30)).bytes)
                    .contains(QStringLiteral("1005,2026-11-12,5.00,Дмитрий,I")));

    // A layout that refuses every such letter does not even take the marks off.
    store::TableRows::remove(db, QStringLiteral("register"), QStringLiteral("RegisterCheckNo"), 1005);
    PayFormat strict = shipped(QStringLiteral("fixed width 80"));
    strict.nonAscii = checkregister::NonAscii::Refuse;
    // 1005 is gone, but 1002's Zoë Ørsted-Müller could be transliterated. Refuse rejects it
    // anyway.
    EXPECT_THROW(checkregister::positivePayFile(strict, november(), QDate(2026, 11, 30)), RegisterError);
}

TEST_F(PositivePayTest, ChecksOfSeveralAccountsNeedTheAccountAndUnnumberedOnesAreLeftOut)
{
    addEntry(2001, QDate(2026, 11, 20), QStringLiteral("Other"), 100, "printed", QStringLiteral("888C"));
    store::TableRows::insert(db, QStringLiteral("register"), {{QStringLiteral("RegisterID"), QStringLiteral("X")},
                                                              {QStringLiteral("RegisterCheckDate"), QDate(2026, 11, 20)},
                                                              {QStringLiteral("RegisterAccountNumber"), testsupport::kAccount},
                                                              {QStringLiteral("RegisterRoutingNumber"), testsupport::kRouting},
                                                              {QStringLiteral("RegisterStatus"), QStringLiteral("printed")}});
    // 2001 comes from account 888C, so two accounts are in the span and the account has to be
    // named.
    EXPECT_THROW(checkregister::positivePayChecks(db, QDate(2026, 11, 1), QDate(2026, 11, 30)), RegisterError);
    const checkregister::PayChecks mine =
        checkregister::positivePayChecks(db, QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("123456"));
    EXPECT_EQ(mine.checks.size(), 3);
    // X has no check number, so it is counted as left out rather than written. 2001 drops out by
    // its account, which leaves 1001 to 1003.
    EXPECT_EQ(mine.leftOut, 1);
}

TEST_F(PositivePayTest, RefusedTargetLeavesNothingAndAnEarlierFileStaysWhole)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("issue.csv"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    addEntry(1006, QDate(2026, 11, 13), QStringLiteral("Дмитрий"), 500, "printed");
    // The Cyrillic payee fails before anything replaces the earlier file, so that file stays
    // whole.
    EXPECT_THROW(checkregister::writePositivePay(shipped(QStringLiteral("fixed width 80")), november(), QDate(2026, 11, 30), path),
                 RegisterError);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("earlier"));
    // A target inside the data folder is refused.
    EXPECT_ANY_THROW(checkregister::writePositivePay(shipped(QStringLiteral("plain CSV")), november(), QDate(2026, 11, 30),
                                                     folder() + QStringLiteral("/register.dat")));
    // Neither failed write left a file beside the earlier one.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("issue.csv")});
}

} // namespace
