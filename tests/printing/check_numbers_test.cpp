// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/check_numbers.h"

#include <gtest/gtest.h>

namespace CheckNumbers = printing::CheckNumbers;

// A null stored value opens the start box at "1" but leaves the count box empty. Text that does
// not read as a number falls back to "1" in both boxes. A stored count of 0 is shown as "0" here,
// although the count rules refuse zero later.
TEST(CheckNumbers, BoxesOpenWithTheStoredValuesOrTheirFallbacks)
{
    EXPECT_EQ(CheckNumbers::startBoxText(QVariant()), "1");
    EXPECT_EQ(CheckNumbers::startBoxText(1001), "1001");
    EXPECT_EQ(CheckNumbers::startBoxText(QStringLiteral("garbage")), "1");
    EXPECT_EQ(CheckNumbers::countBoxText(QVariant()), "");
    EXPECT_EQ(CheckNumbers::countBoxText(25), "25");
    EXPECT_EQ(CheckNumbers::countBoxText(0), "0");
    EXPECT_EQ(CheckNumbers::countBoxText(QStringLiteral("garbage")), "1");
}

TEST(CheckNumbers, NextReadsTheBoxesWithTheirFallbacks)
{
    // Each case follows one typed start through Next: normalizedStartText gives the box's new
    // text, and storedCheckNo and blankStart are both read from that new text.
    struct Case {
        QString startBox;
        QString startAfterNext; // the box's text after Next
        QVariant storedCheckNo; // null: empty
        std::optional<int> blankStart;
    };
    // Leading zeros stay when the number is not zero ("007" stays and reads as 7), while "0",
    // "000" and an overflowing start all become "1". Empty or blank text stays as typed and gives
    // neither a stored number nor a start.
    const Case starts[] = {
        {"1001", "1001", 1001, 1001},
        {"0", "1", 1, 1},
        {"000", "1", 1, 1},
        {"007", "007", 7, 7},
        {"", "", QVariant(), std::nullopt},
        {"   ", "   ", QVariant(), std::nullopt},
        {"99999999999", "1", 1, 1}, // beyond a 32-bit integer: does not read
        {"2147483647", "2147483647", 2147483647, 2147483647},
    };
    for (const Case& c : starts) {
        SCOPED_TRACE(c.startBox.toStdString());
        const QString after = CheckNumbers::normalizedStartText(c.startBox);
        EXPECT_EQ(after, c.startAfterNext);
        EXPECT_EQ(CheckNumbers::storedCheckNo(after), c.storedCheckNo);
        EXPECT_EQ(CheckNumbers::blankStart(after), c.blankStart);
    }

    // An empty, unreadable or overflowing count reads as one check; "0" reads as 0, and
    // surrounding blanks are ignored, so " 3 " gives 3.
    const std::pair<QString, int> counts[] = {{"", 1}, {"abc", 1}, {"0", 0}, {"12", 12}, {" 3 ", 3}, {"99999999999", 1}};
    for (const auto& [text, count] : counts)
        EXPECT_EQ(CheckNumbers::count(text), count) << text.toStdString();
}

// Both boxes accept empty text, padding blanks and leading zeros up to 2147483647, the largest
// signed 32-bit value. They refuse anything larger and any sign, letter or non-ASCII digit; only
// the count box also refuses zero.
TEST(CheckNumbers, BoxesRefuseWhatTheColumnCannotHold)
{
    const struct {
        QString text;
        bool startRefused, countRefused;
    } cases[] = {
        {"", false, false},
        {" 5 ", false, false},
        {"0", false, true},  // a start of 0 becomes 1; no run has 0 checks
        {"000", false, true},
        {"2147483647", false, false},
        {"0002147483647", false, false},
        {"2147483648", true, true},
        {"12345678901234567890", true, true},
        {"12a", true, true},
        {"-3", true, true},
        {"１２", true, true},  // full-width digits do not read as a number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckNumbers::startProblem(c.text).has_value(), c.startRefused) << c.text.toStdString();
        EXPECT_EQ(CheckNumbers::countProblem(c.text).has_value(), c.countRefused) << c.text.toStdString();
    }
}
