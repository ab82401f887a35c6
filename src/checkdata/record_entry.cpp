// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/record_entry.h"

#include "checkdata/check_records.h"
#include "printing/check_numbers.h"
#include "text/money.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace checkdata::RecordEntry {

std::optional<QDate> parseDate(const QString& given, const QLocale& locale)
{
    const QString text = given.trimmed();
    if (text.isEmpty())
        return QDate();
    // The order of day, month and year in the locale's short format.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    struct Part {
        qsizetype at;
        QChar kind;
    };
    std::vector<Part> order;
    for (QChar kind : {QLatin1Char('d'), QLatin1Char('M'), QLatin1Char('y')}) {
        const qsizetype at = format.indexOf(kind);
        if (at < 0)
            return std::nullopt;
        order.push_back({at, kind});
    }
    std::sort(order.begin(), order.end(), [](const Part& a, const Part& b) { return a.at < b.at; });

    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    // Three runs of digits with runs of other characters between them and an optional final dot,
    // as in "5.1.2024."; the number count is then checked again below.
    static const QRegularExpression shape(QStringLiteral("^[0-9]+[^0-9]+[0-9]+[^0-9]+[0-9]+\\.?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QStringList numbers;
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers << it.next().captured();
    if (numbers.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& n = numbers[i];
        if (order[size_t(i)].kind == QLatin1Char('y')) {
            if (n.size() == 2) {
                const int yy = n.toInt();
                // For example, "49" becomes 2049 and "50" becomes 1950; a year of three or five
                // digits is refused.
                year = yy < 50 ? 2000 + yy : 1900 + yy;
            } else if (n.size() == 4) {
                year = n.toInt();
            } else {
                return std::nullopt;
            }
        } else {
            // Day and month allow one or two digits; an impossible date such as 31/02 passes here
            // and fails isValid below.
            if (n.size() > 2)
                return std::nullopt;
            (order[size_t(i)].kind == QLatin1Char('d') ? day : month) = n.toInt();
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateText(const QDate& date, const QLocale& locale)
{
    // An invalid date, such as the one parseDate returns for empty text, shows as empty text.
    return date.isValid() ? locale.toString(date, ExportDateFormat(locale)) : QString();
}

std::optional<int> numberOfChecks(const QString& given)
{
    const QString text = given.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    // Text longer than five digits, leading zeros included, counts as kMostChecks, so toInt never
    // sees an overflowing value; the clamp then maps "0" to 1 and "12345" to 9999.
    const QString significant = text.size() > 5 ? QString::number(kMostChecks) : text;
    return std::clamp(significant.toInt(), 1, kMostChecks);
}

QString checkNoProblem(const QString& given)
{
    const QString text = given.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enter the check number.");
    bool ok = false;
    const int number = text.toInt(&ok);
    // Rejects text that toInt cannot read and any number of zero or less.
    if (!ok || number <= 0)
        return QStringLiteral("The check number must be a whole number from 1 to %1.").arg(printing::CheckNumbers::kLargest);
    return {};
}

QString amountProblem(const QString& given, const QLocale& locale)
{
    const QString text = given.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enter the amount.");
    const auto amount = text::Money::parseLocale(text, locale);
    if (!amount)
        return QStringLiteral("\"%1\" is not a valid amount.").arg(text);
    // Zero and negative amounts parse but cannot be saved.
    if (amount->units() <= 0)
        return QStringLiteral("The amount must be greater than zero.");
    return {};
}

WordsOnAmountChange wordsOnAmountChange(bool amountChanged, bool wordsEmpty, bool wordsByHand)
{
    // For example, an unchanged amount with words present keeps them; changed words typed by hand
    // make the dialog ask; empty words, or words last written for an amount, are written again.
    if (!amountChanged && !wordsEmpty)
        return WordsOnAmountChange::Keep;
    if (wordsByHand && !wordsEmpty)
        return WordsOnAmountChange::Ask;
    return WordsOnAmountChange::Write;
}

} // namespace checkdata::RecordEntry
