/*
 * Converts between decimal text and Money's integer ten-thousandths. parse() reads the text once
 * and builds the magnitude negated, so the most negative qint64 still fits. It keeps four decimals
 * and uses only the fifth digit for rounding. toString() works on the unsigned magnitude and trims
 * trailing zeros down to the minimum asked for.
 */
#include "store/money.h"

#include <limits>

namespace store {

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }

    // Accumulate as a negative number so that the smallest value still fits.
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    int decimals = 0;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        // Only the fifth decimal decides rounding; later digits must still be digits but are
        // ignored, so "0.00004999" gives 0 units.
        if (seenPoint && decimals == 4) {
            if (roundDigit < 0)
                roundDigit = digit;
            continue;
        }
        // Rejects when acc * 10 - digit would fall below the minimum; division truncates toward
        // zero, which for this negative bound is the ceiling, so the test is exact.
        if (acc < (minValue + digit) / 10)
            return std::nullopt;
        acc = acc * 10 - digit;
        if (seenPoint)
            ++decimals;
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads to four decimals: "1.5" leaves acc at -15 with one decimal, and three rounds give
    // -15000.
    for (; decimals < 4; ++decimals) {
        if (acc < minValue / 10)
            return std::nullopt;
        acc *= 10;
    }
    // Away from zero is one step more negative here, as the magnitude is held negated: "0.00005"
    // becomes -1, then 1 unit.
    if (roundDigit >= 5) {
        if (acc == minValue)
            return std::nullopt;
        acc -= 1;
    }
    // Negating the minimum would overflow, so "-922337203685477.5808" parses but the same text
    // without its sign does not.
    if (!negative) {
        if (acc == minValue)
            return std::nullopt;
        acc = -acc;
    }
    return fromUnits(acc);
}

QString Money::toString(int minDecimals) const
{
    minDecimals = qBound(0, minDecimals, 4);
    // Work on the magnitude as unsigned so that the smallest value is safe.
    const bool negative = units_ < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units_) : quint64(units_);
    const quint64 whole = magnitude / kScale;
    // 12.05 is 120500 units: whole 12, fraction "0500", trimmed to "05" for minDecimals 2.
    QString fraction = QString::number(magnitude % kScale).rightJustified(4, u'0');
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    if (negative)
        out += u'-';
    out += QString::number(whole);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace store
