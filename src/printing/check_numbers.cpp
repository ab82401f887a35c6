#include "printing/check_numbers.h"

namespace printing {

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

} // namespace printing
