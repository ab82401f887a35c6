// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/micr_text.h"

#include <QRegularExpression>

namespace printing {

// Example: routing "A011000015A", account "123C" and check 1001 give "A011000015A  123C  1001",
// which is 23 characters. Anything beyond kMicrWidth characters is dropped from the end.
QString MicrText(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo)
{
    const QString number = checkNo ? QString::number(*checkNo) : QString();
    return (routingNumber + QLatin1String("  ") + accountNumber + QLatin1String("  ") + number).left(kMicrWidth);
}

QString PrintRowMicr(const QString& routingNumber, const QString& accountNumber, std::optional<int> checkNo)
{
    // A print row lacking any of the three parts gets no MICR line at all, rather than a partial
    // one.
    if (routingNumber.isEmpty() || accountNumber.isEmpty() || !checkNo)
        return {};
    return MicrText(routingNumber, accountNumber, checkNo);
}

} // namespace printing

namespace printing {

// Both numbers are trimmed before matching. A routing number gets transit symbols only when it is
// exactly nine digits. An account number gets the on-us symbol when it starts with a digit and
// holds only digits, blanks and D. For example, " 123 " becomes "123C".
std::optional<MicrNumbers> MicrSymbolsAdded(const QString& routingNumber, const QString& accountNumber)
{
    static const QRegularExpression bareRouting(QStringLiteral("^[0-9]{9}$"));
    static const QRegularExpression bareAccount(QStringLiteral("^[0-9][0-9 D]*$"));
    MicrNumbers numbers{routingNumber, accountNumber};
    const QString routing = routingNumber.trimmed();
    const QString account = accountNumber.trimmed();
    if (bareRouting.match(routing).hasMatch())
        numbers.routing = QStringLiteral("A%1A").arg(routing);
    if (bareAccount.match(account).hasMatch())
        numbers.account = account + QLatin1Char('C');
    // The result is compared with the untrimmed inputs, so a number that needed no symbol keeps
    // its surrounding blanks. The answer is none only when neither number changed.
    if (numbers.routing == routingNumber && numbers.account == accountNumber)
        return std::nullopt;
    return numbers;
}

} // namespace printing
