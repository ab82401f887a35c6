// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/money.h"

#include <gtest/gtest.h>

#include <limits>

using text::Money;

namespace {

// kMax and kMin are the largest and smallest unit counts a Money can hold. Text one unit beyond
// either end must be refused.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// No accepting row expects 42 units, which would be "0.0042". That leaves 42 free to serve as the
// marker for a refusal.
constexpr qint64 kNone = 42; // marks a case that must be refused

// This builds a locale from a name such as "de_DE".
QLocale locale(const char* name)
{
    return QLocale(QString::fromLatin1(name));
}

} // namespace

// File and stored text: a plain "." decimal, nothing else.
TEST(Money, ParsesFileText)
{
    // Amounts are held as a qint64 count of ten-thousandths. For example, "1234.56" becomes
    // 1234.56 × 10000 = 12345600 units, and "922337203685477.5807" is exactly the largest qint64.
    const struct {
        const char16_t* text;
        qint64 units; // kNone: refused
    } cases[] = {
        {u"0", 0}, {u"1234.56", 12345600}, {u"-0.5", -5000}, {u".25", 2500}, {u"+7.", 70000},
        {u" 12.3456 ", 123456}, {u"0.1", 1000}, {u"1.500000", 15000},
        {u"922337203685477.5807", kMax}, {u"-922337203685477.5808", kMin},
        // more than four decimals that are not zeros would be rounded: refused
        {u"0.00005", kNone}, {u"1.23456", kNone},
        {u"", kNone}, {u" ", kNone}, {u"-", kNone}, {u".", kNone}, {u"1.2.3", kNone},
        {u"1,234.56", kNone}, {u"12a", kNone}, {u"$5", kNone}, {u"1e5", kNone}, {u"--1", kNone},
        {u"922337203685477.5808", kNone}, {u"-922337203685477.5809", kNone}, {u"99999999999999999999", kNone},
    };
    // Surrounding spaces, a leading "+", and a bare leading or trailing point are accepted.
    // Grouping commas, currency signs, exponents and doubled signs are refused.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto m = Money::parse(text);
        if (c.units == kNone) {
            EXPECT_FALSE(m.has_value()) << text.toStdString();
        } else {
            // ASSERT stops the test before m is dereferenced when the parse unexpectedly failed.
            ASSERT_TRUE(m.has_value()) << text.toStdString();
            // Extra decimals that are all zeros, as in "1.500000", are accepted because they lose
            // nothing.
            EXPECT_EQ(m->units(), c.units) << text.toStdString();
        }
    }
    // Amounts that binary floating point cannot hold stay exact.
    EXPECT_EQ(*Money::parse(u"0.1") + *Money::parse(u"0.2"), *Money::parse(u"0.3"));
}

// What a user types, in the user's locale.
TEST(Money, ParsesWhatAUserTypes)
{
    // Locale parsing accepts the locale's group and decimal separators, its currency sign or code,
    // a trailing minus, and parentheses for a negative amount. In en_US, "12,50" and "1,2345" are
    // refused because they do not form valid groups of three digits. In de_DE, "1.234" is read as
    // a grouped 1234. In fr_FR, both a narrow no-break space and a plain space are accepted as
    // group separators. The en_IN and de_CH rows check Indian grouping and the right single quote
    // as a group separator.
    const struct {
        const char* locale;
        const char16_t* text;
        qint64 units; // kNone: refused
    } cases[] = {
        {"en_US", u"1234.5", 12345000},     {"en_US", u"1,234.50", 12345000},  {"en_US", u"$1,234.50", 12345000},
        {"en_US", u" -12.00 ", -120000},    {"en_US", u"-$0.75", -7500},       {"en_US", u"12-", -120000},
        {"en_US", u"1,234,567.8901", 12345678901}, {"en_US", u"USD 5", 50000}, {"en_US", u".5", 5000},
        {"en_US", u"($1,234.50)", -12345000}, {"en_US", u"(5", kNone}, {"en_US", u"-(5)", kNone},
        {"en_US", u"12,50", kNone},         {"en_US", u"1,2345", kNone},       {"en_US", u",123", kNone},
        {"en_US", u"12.345678", kNone},     {"en_US", u"12.34560", 123456},    {"en_US", u"12..5", kNone},
        {"en_US", u"twelve", kNone},        {"en_US", u"", kNone},             {"en_US", u"$", kNone},
        {"en_US", u"1-2", kNone},           {"en_US", u"--5", kNone},          {"en_US", u"-5-", kNone},
        {"en_US", u"99999999999999999999", kNone},
        {"de_DE", u"1.234,56", 12345600},   {"de_DE", u"1234,56 €", 12345600}, {"de_DE", u"-0,5", -5000},
        {"de_DE", u"12.50", kNone},         {"de_DE", u"12,5,0", kNone},       {"de_DE", u"1.234", 12340000},
        {"fr_FR", u"1\u202f234,56 €", 12345600}, {"fr_FR", u"1 234,56", 12345600}, {"fr_FR", u"1.5", kNone},
        {"en_IN", u"1,23,456.00", 1234560000}, {"de_CH", u"1’234.50", 12345000},
    };
    // Each row is parsed in its own locale.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto m = Money::parseLocale(text, locale(c.locale));
        // The failure label joins the locale name and the input, for example "de_DE 1.234".
        const std::string what = std::string(c.locale) + " " + text.toStdString();
        if (c.units == kNone) {
            // When an input that should be refused is accepted, the units it produced are printed.
            EXPECT_FALSE(m.has_value()) << what << " gave " << (m ? m->units() : 0);
        } else {
            ASSERT_TRUE(m.has_value()) << what;
            EXPECT_EQ(m->units(), c.units) << what;
        }
    }
}

TEST(Money, FormatsForFilesAndForPeople)
{
    // toString writes a plain "." with at least two decimals and up to four. toShortString drops
    // trailing zeros and a bare point, so 125000 units gives "12.5". toLocaleString adds the
    // locale's grouping. toCurrencyString in de_DE ends with a no-break space and the euro sign.
    const struct {
        qint64 units;
        const char* plain;        // toString()
        const char* shortest;     // toShortString()
        const char* english;      // toLocaleString(en_US)
        const char16_t* german;   // toCurrencyString(de_DE)
    } cases[] = {
        {125000, "12.50", "12.5", "12.50", u"12,50\u00a0€"},
        {1000000, "100.00", "100", "100.00", u"100,00\u00a0€"},
        {-32500, "-3.25", "-3.25", "-3.25", u"-3,25\u00a0€"},
        {123456, "12.3456", "12.3456", "12.3456", u"12,3456\u00a0€"},
        {5, "0.0005", "0.0005", "0.0005", u"0,0005\u00a0€"},
        {0, "0.00", "0", "0.00", u"0,00\u00a0€"},
        {12345678900000, "1234567890.00", "1234567890", "1,234,567,890.00", u"1.234.567.890,00\u00a0€"},
        {kMax, "922337203685477.5807", "922337203685477.5807", "922,337,203,685,477.5807",
         u"922.337.203.685.477,5807\u00a0€"},
    };
    // The row with kMax checks that every form still prints the full fifteen-digit whole part with
    // all four decimals.
    for (const auto& c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(m.toShortString(), QString::fromLatin1(c.shortest));
        EXPECT_EQ(m.toLocaleString(locale("en_US")), QString::fromLatin1(c.english));
        EXPECT_EQ(m.toCurrencyString(locale("de_DE")), QString::fromUtf16(c.german));
        // Each form reads back as the same amount.
        EXPECT_EQ(Money::parse(m.toString()), m);
        EXPECT_EQ(Money::parse(m.toShortString()), m);
        EXPECT_EQ(Money::parseLocale(m.toLocaleString(locale("en_US")), locale("en_US")), m);
        EXPECT_EQ(Money::parseLocale(m.toCurrencyString(locale("de_DE")), locale("de_DE")), m);
        // en_US currency text, including the parentheses used for negatives, must also be accepted
        // by parseLocale.
        EXPECT_EQ(Money::parseLocale(m.toCurrencyString(locale("en_US")), locale("en_US")), m);
    }
    // The argument replaces the decimal separator: -125000 units gives "-12,5".
    EXPECT_EQ(Money::fromUnits(-125000).toShortString(u","), QStringLiteral("-12,5"));
    // en_US writes a negative currency amount in parentheses with no minus sign: -5000 units is
    // 0.50, shown as "($0.50)".
    EXPECT_EQ(Money::fromUnits(-5000).toCurrencyString(locale("en_US")), QStringLiteral("($0.50)"));
    // kMin cannot be negated within qint64, yet it still formats with all four decimals when the
    // argument is 0.
    EXPECT_EQ(Money::fromUnits(kMin).toString(0), QStringLiteral("-922337203685477.5808"));
}
