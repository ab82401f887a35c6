// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/check_numbers.h"

#include <limits>

namespace printing {

// QString::toInt fails on an empty text, on non-digits and on values beyond int, giving none; a
// sign is read, so " 12 " gives 12 and "-5" gives -5.
std::optional<int> CheckNumbers::readInteger(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {

QString storedText(const QVariant& stored)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    // A stored value that does not read as an int is shown as 1.
    return QString::number(ok ? value : 1);
}

} // namespace

QString CheckNumbers::startBoxText(const QVariant& storedCheckNo)
{
    return storedCheckNo.isNull() ? QStringLiteral("1") : storedText(storedCheckNo);
}

QString CheckNumbers::countBoxText(const QVariant& storedCount)
{
    return storedCount.isNull() ? QString() : storedText(storedCount);
}

QString CheckNumbers::normalizedStartText(const QString& text)
{
    // A blank text is returned untouched, spaces and all; " 007" stays as typed, while "0", "000"
    // or "abc" become "1".
    if (text.trimmed().isEmpty())
        return text;
    const auto value = readInteger(text);
    return value && *value != 0 ? text : QStringLiteral("1");
}

QVariant CheckNumbers::storedCheckNo(const QString& startText)
{
    const auto start = blankStart(startText);
    return start ? QVariant(*start) : QVariant();
}

std::optional<int> CheckNumbers::blankStart(const QString& startText)
{
    if (startText.trimmed().isEmpty())
        return std::nullopt;
    return readInteger(startText).value_or(1);
}

int CheckNumbers::count(const QString& countText)
{
    return readInteger(countText).value_or(1);
}

namespace {

bool allDigits(const QString& text)
{
    // An empty text counts as all digits; every caller tests for an empty text first.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits as a number, or none when they pass the largest check number; long runs of leading
// zeros still read.
std::optional<qint64> digitsValue(const QString& digits)
{
    QString significant = digits;
    // Leading zeros go but one digit stays: "000123" becomes "123", "0000" becomes "0".
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    // kLargest has 10 digits, so 11 significant digits can never fit; the cut also keeps
    // toLongLong within qint64.
    if (significant.size() > 10)
        return std::nullopt;
    const qint64 value = significant.toLongLong();
    return value > CheckNumbers::kLargest ? std::nullopt : std::optional<qint64>(value);
}

} // namespace

std::optional<QString> CheckNumbers::startProblem(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!allDigits(t))
        return QStringLiteral("The starting check number takes digits only.");
    if (!digitsValue(t))
        return QStringLiteral("The largest check number is %1.").arg(kLargest);
    return std::nullopt;
}

std::optional<QString> CheckNumbers::countProblem(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!allDigits(t))
        return QStringLiteral("The number of checks takes digits only.");
    const auto value = digitsValue(t);
    if (!value)
        return QStringLiteral("At most %1 checks can be made at once.").arg(kLargest);
    // "000" reads as 0 and is refused here, after the size check.
    if (*value == 0)
        return QStringLiteral("Make at least one check.");
    return std::nullopt;
}

qint64 CheckNumbers::requestedCount(const QString& countText)
{
    const QString text = countText.trimmed();
    bool digits = !text.isEmpty();
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A text that is not all digits falls back to count(): an empty text gives 1, and "-5" gives
    // -5.
    if (!digits)
        return count(countText);
    // More digits than any count could need still ask for "too many".
    bool ok = false;
    // 18 digits always fit in qint64; a longer text leaves ok false and reads as the largest
    // qint64, so it still counts as too many.
    const qint64 value = text.size() > 18 ? 0 : text.toLongLong(&ok);
    return ok ? value : std::numeric_limits<qint64>::max();
}

std::optional<QString> CheckNumbers::blankRunProblem(const QString& startText, const QString& countText)
{
    // The limit is held as qint64 so that start plus count cannot overflow.
    constexpr qint64 largest = std::numeric_limits<int>::max();
    const qint64 wanted = requestedCount(countText);
    if (wanted > largest)
        return QStringLiteral("%1 checks are more than can be made at once; the most is %2.")
            .arg(countText.trimmed())
            .arg(largest);
    const auto start = blankStart(startText);
    // Start 2147483640 with 10 checks ends at 2147483649, past 2147483647, so the reason names
    // that last number. Unnumbered checks, or a count of zero or less, skip this test.
    if (start && wanted > 0 && *start + wanted - 1 > largest)
        return QStringLiteral("The check numbers from %1 on would pass the largest check number, %2. "
                              "The last check would be number %3.")
            .arg(*start)
            .arg(largest)
            .arg(*start + wanted - 1);
    return std::nullopt;
}

} // namespace printing
