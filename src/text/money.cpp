// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/money.h"

#include <limits>

namespace text {

namespace {

// Builds an amount from its digits (values 0..9). Decimals beyond the fourth
// must be zeros. Accumulates as a negative number so that the smallest value
// still fits.
std::optional<Money> fromDigits(bool negative, const QList<int>& whole, const QList<int>& fraction)
{
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    qint64 acc = 0;
    auto push = [&](int digit) {
        if (acc < (minValue + digit) / 10)
            return false;
        acc = acc * 10 - digit;
        return true;
    };
    for (int d : whole)
        if (!push(d))
            return std::nullopt;
    for (qsizetype i = 0; i < 4; ++i)
        if (!push(i < fraction.size() ? fraction[i] : 0))
            return std::nullopt;
    for (qsizetype i = 4; i < fraction.size(); ++i)
        if (fraction[i] != 0)
            return std::nullopt;
    if (!negative) {
        if (acc == minValue)
            return std::nullopt;
        acc = -acc;
    }
    return Money::fromUnits(acc);
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool isMinus(QChar c, const QLocale& locale)
{
    return c == u'-' || c == QChar(0x2212) || QStringView(locale.negativeSign()) == QStringView(&c, 1);
}

// Magnitude of the amount as plain digits with a point, at least minDecimals decimals.
QString plainMagnitude(qint64 units, int minDecimals)
{
    minDecimals = qBound(0, minDecimals, 4);
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString fraction = QString::number(magnitude % Money::kScale).rightJustified(4, u'0');
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = QString::number(magnitude / Money::kScale);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace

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
    QList<int> whole;
    QList<int> fraction;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            (seenPoint ? fraction : whole).append(c.unicode() - u'0');
        } else {
            return std::nullopt;
        }
    }
    return fromDigits(negative, whole, fraction);
}

std::optional<Money> Money::parseLocale(QStringView input, const QLocale& locale)
{
    QString text = input.toString();
    // Signs of the currency first: a symbol may hold letters or a "." ("kr.", "Fr.").
    for (const QString& sign : {locale.currencySymbol(QLocale::CurrencySymbol),
                                locale.currencySymbol(QLocale::CurrencyIsoCode)}) {
        if (!sign.isEmpty())
            text.replace(sign, QString());
    }
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();

    bool negative = false;
    bool seenSign = false;
    bool parenthesis = false;
    bool closed = false;
    bool seenDecimal = false;
    bool seenDigit = false;
    bool signAfterDigits = false;
    QList<int> whole;
    QList<int> fraction;
    QList<int> groupSizes; // digits of each group of the whole part
    int currentGroup = 0;
    bool grouped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QStringView rest = QStringView(text).mid(i);
        if (isBlank(c))
            continue;
        if (c.isDigit()) {
            if (signAfterDigits)
                return std::nullopt;
            seenDigit = true;
            if (seenDecimal) {
                fraction.append(c.digitValue());
            } else {
                whole.append(c.digitValue());
                ++currentGroup;
            }
            continue;
        }
        if (!decimal.isEmpty() && rest.startsWith(decimal)) {
            if (seenDecimal || signAfterDigits)
                return std::nullopt;
            seenDecimal = true;
            i += decimal.size() - 1;
            continue;
        }
        if (!group.isEmpty() && !isBlank(group[0]) && rest.startsWith(group)) {
            // A group separator stands only between digits of the whole part.
            if (seenDecimal || signAfterDigits || currentGroup == 0)
                return std::nullopt;
            groupSizes.append(currentGroup);
            currentGroup = 0;
            grouped = true;
            i += group.size() - 1;
            continue;
        }
        if (c == u'(' && !seenSign && !seenDigit && !seenDecimal) {
            // Accounting form: the amount in parentheses is negative.
            seenSign = negative = parenthesis = true;
            continue;
        }
        if (c == u')') {
            if (!parenthesis || closed || !seenDigit)
                return std::nullopt;
            closed = signAfterDigits = true;
            continue;
        }
        if (isMinus(c, locale) || c == u'+') {
            // One sign, in front of the digits or, for a minus, behind them.
            if (seenSign || (seenDigit && c == u'+'))
                return std::nullopt;
            seenSign = true;
            signAfterDigits = seenDigit;
            negative = c != u'+';
            continue;
        }
        return std::nullopt;
    }
    if (grouped) {
        groupSizes.append(currentGroup);
        if (groupSizes.constLast() != 3)
            return std::nullopt;
        for (qsizetype g = 1; g + 1 < groupSizes.size(); ++g)
            if (groupSizes[g] != 2 && groupSizes[g] != 3)
                return std::nullopt;
    }
    if (!seenDigit || parenthesis != closed)
        return std::nullopt;
    return fromDigits(negative, whole, fraction);
}

QString Money::toString(int minDecimals) const
{
    const QString magnitude = plainMagnitude(units_, minDecimals);
    return units_ < 0 ? u'-' + magnitude : magnitude;
}

QString Money::toShortString(QStringView decimalPoint) const
{
    QString out = toString(0);
    const qsizetype point = out.indexOf(u'.');
    if (point >= 0)
        out.replace(point, 1, decimalPoint.toString());
    return out;
}

QString Money::toLocaleString(const QLocale& locale, int minDecimals) const
{
    // Grouping and digits from the locale on the whole part; the decimals
    // are put together here so that no digit passes through a double.
    const QString magnitude = plainMagnitude(units_, minDecimals);
    const qsizetype point = magnitude.indexOf(u'.');
    const QString wholeText = point < 0 ? magnitude : magnitude.left(point);
    QString out = locale.toString(wholeText.toULongLong());
    if (point >= 0) {
        out += locale.decimalPoint();
        for (QChar d : QStringView(magnitude).mid(point + 1))
            out += locale.toString(d.digitValue());
    }
    return units_ < 0 ? locale.negativeSign() + out : out;
}

QString Money::toCurrencyString(const QLocale& locale) const
{
    // The locale knows where its sign and symbol go; ask it for the pattern
    // of a one-digit amount and put the exact digits in place of that digit.
    const QString pattern = locale.toCurrencyString(units_ < 0 ? qlonglong(-7) : qlonglong(7));
    const QString seven = locale.toString(7);
    const qsizetype at = pattern.indexOf(seven);
    if (at < 0 || units_ == std::numeric_limits<qint64>::min())
        return toLocaleString(locale, 2);
    QString out = pattern;
    out.replace(at, seven.size(), fromUnits(units_ < 0 ? -units_ : units_).toLocaleString(locale, 2));
    return out;
}

} // namespace text
