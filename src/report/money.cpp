/*
 * Converts between decimal text and Money's count of ten-thousandths without floating point: parse
 * reads a sign, comma-grouped digits and up to four decimals, and toString writes the amount back.
 */
#include "report/money.h"

#include <limits>

namespace report {

std::optional<Money> Money::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    // The whole part is capped at limit / Scale so that whole * Scale + fraction cannot overflow
    // qint64.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 10;
    qint64 whole = 0;
    int digits = 0;
    for (; i < text.size() && text[i] != QLatin1Char('.'); ++i) {
        const QChar c = text[i];
        // Commas are skipped anywhere after the first digit, so "12,34" reads as 1234; a leading
        // comma fails.
        if (c == QLatin1Char(',') && digits > 0)
            continue;
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - '0');
        if (whole > limit / Scale)
            return std::nullopt;
        ++digits;
    }
    qint64 fraction = 0;
    int decimals = 0;
    if (i < text.size()) {
        for (++i; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isDigit() || c.unicode() > '9' || ++decimals > 4)
                return std::nullopt;
            fraction = fraction * 10 + (c.unicode() - '0');
        }
    }
    // Example: "." and "-" give nullopt, while ".5" reads as 5000 units.
    if (digits == 0 && decimals == 0)
        return std::nullopt;
    // Pads the fraction to four places: "1.5" gives fraction 5000 and 15000 units.
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    const qint64 units = whole * Scale + fraction;
    return Money{negative ? -units : units};
}

QString Money::toString(int minDecimals) const
{
    const bool negative = units < 0;
    // Work on the magnitude as unsigned so that the most negative value does not overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString out = QString::number(magnitude / Scale);
    QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
    // Example: 12345000 units with minDecimals 2 give fraction "5000", chopped to "50", so
    // "1234.50".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace report
