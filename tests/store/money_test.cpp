/*
 * Tests store::Money as a fixed-point amount counted in ten-thousandths, so "1234.56" is 12345600
 * units. Parsing accepts a sign, surrounding spaces and a bare leading or trailing point, and
 * refuses anything outside qint64. Formatting pads to a minimum number of decimals, and its text
 * parses back to the same value.
 */
#include "store/money.h"

#include <gtest/gtest.h>

#include <limits>

using store::Money;

TEST(Money, ParsesDecimalTextExactly)
{
    // Rounding happens at the fifth decimal, half away from zero: 0.00005 gives 1 unit, -0.00005
    // gives -1, 0.00004 gives 0, and 2.99995 carries up to 30000. The last two rows are exactly
    // the qint64 limits.
    const struct {
        const char* text;
        qint64 units;
    } cases[] = {
        {"0", 0},          {"1234.56", 12345600}, {"-0.5", -5000},  {".25", 2500},
        {"+7.", 70000},    {" 12.3456 ", 123456}, {"0.1", 1000},    {"0.00005", 1},
        {"-0.00005", -1},  {"0.00004", 0},        {"2.99995", 30000},
        {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
}

TEST(Money, RejectsWhatIsNotAPlainAmount)
{
    // The two range cases lie one unit past the qint64 maximum and minimum, so the range is
    // checked exactly rather than by counting digits.
    for (const char* text : {"", " ", "-", ".", "1.2.3", "1,234.56", "12a", "$5", "1e5",
                             "922337203685477.5808", "-922337203685477.5809", "99999999999999999999"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Money, FormatsAndRoundTrips)
{
    const struct {
        qint64 units;
        int minDecimals;
        const char* text;
    } cases[] = {
        {120000, 2, "12.00"}, {123456, 2, "12.3456"}, {-5000, 2, "-0.50"}, {5, 2, "0.0005"},
        {120000, 0, "12"},    {0, 2, "0.00"},         {std::numeric_limits<qint64>::min(), 2, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromUnits(c.units);
        EXPECT_EQ(m.toString(c.minDecimals), QString::fromLatin1(c.text));
        EXPECT_EQ(Money::parse(m.toString(c.minDecimals)), m);
    }
    // Amounts that binary floating point cannot hold survive unchanged.
    EXPECT_EQ(Money::parse(u"0.1")->units() + Money::parse(u"0.2")->units(), Money::parse(u"0.3")->units());
}
