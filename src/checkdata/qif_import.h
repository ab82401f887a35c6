// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the Quicken Interchange Format that personal-finance and accounting programs export:
// the transactions of bank, credit card and cash accounts become staging lines of check records,
// one per transaction, split lines and all.

#include "checkdata/import_check_data.h"
#include "checkdata/import_mapping.h"

#include <QString>

namespace checkdata {

struct QifOptions {
    // Deposits (positive amounts) are loaded unticked unless they are to be imported too.
    bool includeDeposits = false;
    // Dates are month first (1/ 5'24), as the format's programs write them, or day first.
    bool dayFirst = false;
    DecimalForm decimal = DecimalForm::Point;
};

struct QifFile {
    // Columns CheckNo, CheckDate, Payee1 to Payee4, Memo1, Amount, AmountInWords and Type
    // ("Payment" or "Deposit", shown only); plain values.
    ImportStaging staging;
    int deposits = 0;
};

namespace Qif {

// True for a file whose name ends in .qif, in any letter case.
bool isQifName(const QString& fileName);

// Reads the file: per transaction N the check number (left empty unless it is a positive whole
// number: ATM, DEP, EFT), D the date, P the payee, A the address lines (payee lines 2 to 4; more
// lines join the fourth, a first line that repeats the payee is left out), M the memo, T or U the
// amount (a payment is negative; the check's amount is its absolute value), S, E and $ the split
// lines, which stay one check. The lists of an export (accounts, categories, classes, memorized
// transactions) are passed over. Throws ImportError for a file that cannot be read or holds no
// bank, credit card or cash transactions, for transactions of an investment or asset account,
// and for the first value that does not convert, naming its line, its field and its text.
QifFile load(const QString& fileName, const QifOptions& options);

} // namespace Qif

} // namespace checkdata
