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

} // namespace printing
