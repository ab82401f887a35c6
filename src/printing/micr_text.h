// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace printing {

// The width of the MICR column; a longer text keeps its first characters.
inline constexpr int kMicrWidth = 50;

// The text a check's MICR line prints: routing number, two blanks, account number, two blanks,
// check number (plain decimal). The parts are taken as they are; without a check number the text
// ends in the two blanks after the account number. Cut to kMicrWidth characters.
QString MicrText(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo);

// The MICR text of a print row: empty when the routing number, the account number or the check
// number is empty, otherwise MicrText().
QString PrintRowMicr(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo);

// Routing and account numbers typed as bare digits, as the help shows them, with the MICR symbols
// added: the routing number between transit symbols ("A011000015A"), the account number closed by
// the on-us symbol ("123456789C"). None when neither needs a symbol (a number with symbols of its
// own, or an empty one, is left as it is).
struct MicrNumbers {
    QString routing;
    QString account;
};
std::optional<MicrNumbers> MicrSymbolsAdded(const QString& routingNumber, const QString& accountNumber);

} // namespace printing
