// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/micr_text.h"

namespace printing {

QString MicrText(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo)
{
    const QString number = checkNo ? QString::number(*checkNo) : QString();
    return (routingNumber + QLatin1String("  ") + accountNumber + QLatin1String("  ") + number).left(kMicrWidth);
}

QString PrintRowMicr(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo)
{
    if (routingNumber.isEmpty() || accountNumber.isEmpty() || !checkNo)
        return {};
    return MicrText(routingNumber, accountNumber, checkNo);
}

} // namespace printing
