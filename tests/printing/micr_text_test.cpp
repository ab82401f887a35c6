// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/micr_text.h"

#include <gtest/gtest.h>

using printing::MicrText;
using printing::PrintRowMicr;

namespace {

// One input with the expected results of MicrText and PrintRowMicr, which differ only when a part
// is missing.
struct MicrCase {
    const char* name;
    QString routing;
    QString account;
    std::optional<int> checkNo;
    QString micr;      // MicrText
    QString printRow;  // PrintRowMicr
};

} // namespace

// Parts are joined as routing, two spaces, account, two spaces, number, with no trimming or
// padding.
TEST(MicrText, ComposesCutsAndEmptiesByTheRules)
{
    // Parts of 20 characters make the joined line reach the width limit.
    const QString r20(20, u'1');
    const QString a20(20, u'2');
    // MicrText composes the line even when parts are missing, leaving them empty. PrintRowMicr
    // gives an empty line when either number is empty or the check number is absent; a blank part
    // still counts as present.
    const MicrCase cases[] = {
        {"plain", "A123456789A", "0012345C", 1001, "A123456789A  0012345C  1001", "A123456789A  0012345C  1001"},
        {"parts kept as they are", " 12 ", "3 ", 7, " 12   3   7", " 12   3   7"},
        {"no leading zeros or grouping", "1", "2", 1234567, "1  2  1234567", "1  2  1234567"},
        {"negative number", "1", "2", -5, "1  2  -5", "1  2  -5"},
        {"empty numbers", "", "", 42, "    42", ""},
        {"no routing number", "", "99", 42, "  99  42", ""},
        {"no account number", "11", "", 42, "11    42", ""},
        {"no check number", "11", "99", std::nullopt, "11  99  ", ""},
        {"blanks count as text", " ", " ", 3, "      3", "      3"},
        // 20 + 2 + 20 + 2 = 44 characters leave room for six digits of the number.
        {"cut after 50", r20, a20, 1234567, r20 + "  " + a20 + "  123456", r20 + "  " + a20 + "  123456"},
        {"exactly 50", r20, a20, 123456, r20 + "  " + a20 + "  123456", r20 + "  " + a20 + "  123456"},
    };
    for (const MicrCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MicrText(c.routing, c.account, c.checkNo), c.micr);
        EXPECT_EQ(PrintRowMicr(c.routing, c.account, c.checkNo), c.printRow);
        // Every composed line, cut or not, stays within kMicrWidth.
        EXPECT_LE(MicrText(c.routing, c.account, c.checkNo).size(), printing::kMicrWidth);
    }
}
