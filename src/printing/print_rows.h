// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace store {
class Database;
}

namespace printing {

// The print rows: the `check` table that a check template prints, one check per row.
//
// Every rebuild runs in one transaction: when it fails, `check` keeps the rows it had before.
// Failures throw store::StoreError (or PrintError) with the user's message.
namespace PrintRows {
// Empties `check` and makes `count` blank rows, numbered from `start` on, or unnumbered
// without a start. A count of zero or less makes none. Throws PrintError when the numbers
// would run past the largest check number.
void MakeBlankRows(store::Database& db, std::optional<int> start, int count);
// The same from the blank-or-data page's texts: an empty start text makes unnumbered rows,
// an unreadable one starts at 1; an empty or unreadable count makes one row.
void MakeBlankRows(store::Database& db, const QString& startText, const QString& countText);

// Writes the account holder's lines of `config` (a row as ConfigRow::read gives it) into
// every blank row, empty values included, and composes each row's MICR text.
void CompleteBlankRows(store::Database& db, const QVariantMap& config);

// Blank rows made and completed at once, in one transaction.
void MakeCompleteBlankRows(store::Database& db, std::optional<int> start, int count,
                           const QVariantMap& config);

// Refills `check` with the `data` rows marked for printing; blank account lines, routing and
// account numbers and fractional number come from `config`; the MICR text is composed and
// the amount in words padded with asterisks.
void MakeDataRows(store::Database& db, const QVariantMap& config);

// What the check information page's Next does: completes the blank rows when the `config`
// row chooses blank checks, else makes the data rows.
void Build(store::Database& db);

// Gives every `data` row, marked for printing or not, the MICR text of these numbers and the
// row's own check number.
void RewriteDataMicr(store::Database& db, const QString& routingNumber, const QString& accountNumber);

// Number of print rows.
qint64 Count(store::Database& db);

// After the print rows went to the printer: the next blank run starts after the highest check
// number printed (`ConfigCheckNo`). False, and nothing stored, when no row has a number or the
// highest is the largest check number.
bool FollowLastPrinted(store::Database& db);

// The amount in words followed by one blank and 62 times "* ", cut to the column's width.
QString PaddedAmountInWords(const QString& words);

} // namespace PrintRows

} // namespace printing
