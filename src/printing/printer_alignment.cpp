// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printer_alignment.h"

#include "platform/settings.h"
#include "platform/settings_store.h"
#include "text/error.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// The settings group in which each printer's offset is one entry, keyed by its percent-encoded
// name.
const QString kGroup = QStringLiteral("PrinterAlignment");

// Printer names may hold "/" and "\", which settings keys take as groups.
QString keyOf(const QString& printerName)
{
    // Percent-encoding turns "/" and "\" into escapes, so a name such as "Office/Front" stays a
    // single key.
    return QString::fromLatin1(QUrl::toPercentEncoding(printerName));
}

// Non-finite input becomes 0. Example: 0.034 stays in range, gives 3.4 steps, rounds to 3 and
// returns 0.03; 0.7 clamps to 0.5 and returns 0.5. A tiny negative such as -0.004 rounds to -0
// steps, which compares equal to 0, so plain 0.0 is returned and later written without a minus
// sign.
double normalized(double inches)
{
    if (!std::isfinite(inches))
        return 0.0;
    // Dividing by the steps per inch gives the same double as the decimal literal (0.03), which
    // multiplying by the step does not.
    const double stepsPerInch = std::round(1.0 / kPrinterOffsetStep);
    const double steps = std::round(std::clamp(inches, -kMaxPrinterOffset, kMaxPrinterOffset) * stepsPerInch);
    return steps == 0.0 ? 0.0 : steps / stepsPerInch;
}

} // namespace

report::PrinterOffset normalizedPrinterOffset(report::PrinterOffset offset)
{
    return {normalized(offset.x), normalized(offset.y)};
}

report::PrinterOffset storedPrinterOffset(const QString& printerName)
{
    if (printerName.isEmpty())
        return {};
    // The value is stored as "x y". Anything other than exactly two readable numbers reads as no
    // offset rather than failing.
    const QStringList parts =
        platform::Settings::value(kGroup, keyOf(printerName)).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return {};
    bool okX = false, okY = false;
    const double x = parts[0].toDouble(&okX);
    const double y = parts[1].toDouble(&okY);
    if (!okX || !okY)
        return {};
    // Normalized again, so a hand-edited value that is out of range or off the step comes back
    // into the range and onto the step.
    return normalizedPrinterOffset({x, y});
}

void storePrinterOffset(const QString& printerName, report::PrinterOffset offset)
{
    if (printerName.trimmed().isEmpty())
        throw text::Error(QStringLiteral("Choose the printer whose offsets these are: offsets are kept for one printer by its name."));
    const report::PrinterOffset o = normalizedPrinterOffset(offset);
    // Written with two decimals, which matches the 1/100 in step, after the same normalizing that
    // reading applies.
    platform::storeSettings(kGroup, {{keyOf(printerName), QStringLiteral("%1 %2").arg(QString::number(o.x, 'f', 2),
                                                                                      QString::number(o.y, 'f', 2))}});
}

} // namespace printing
