#include "report/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace report {

namespace {

// Measuring happens on a fine virtual device, so that sizes do not round to screen pixels.
constexpr int MeasureDpi = 1200;

const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(MeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

QString firstInstalled(std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates)
        if (QFontDatabase::hasFamily(QLatin1String(c)))
            return QLatin1String(c);
    return {};
}

} // namespace

QString resolvedFamily(const QString& family)
{
    // Called for every text item while exporting; the font database is slow to ask.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;

    QString result;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        result = family;
    } else {
        const QString f = family.toLower();
        if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("georgia"))
            || (f.contains(QLatin1String("serif")) && !f.contains(QLatin1String("sans"))))
            result = firstInstalled({"Liberation Serif", "DejaVu Serif"});
        else if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("consolas"))
                 || f.contains(QLatin1String("mono")))
            result = firstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
        else if (f.contains(QLatin1String("arial")) || f.contains(QLatin1String("helvetica")))
            result = firstInstalled({"Liberation Sans", "DejaVu Sans"});
        if (result.isEmpty())
            result = firstInstalled({"DejaVu Sans", "Liberation Sans"});
        if (result.isEmpty())
            result = family;
    }
    cache.insert(family, result);
    return result;
}

QFont resolvedFont(const FontSpec& spec)
{
    QFont font(resolvedFamily(spec.family));
    font.setPointSizeF(spec.pointSize > 0 ? spec.pointSize : 10.0);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    // Glyph positions must not snap to device pixels, or text moves with the resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QSizeF textSize(const QString& text, const FontSpec& spec, double wrapWidth)
{
    const QFontMetricsF metrics(resolvedFont(spec), &measureDevice());
    const int flags = wrapWidth > 0 ? Qt::TextWordWrap : 0;
    const double width = wrapWidth > 0 ? wrapWidth * MeasureDpi : 1e9;
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e9), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return QSizeF(r.width() / MeasureDpi, r.height() / MeasureDpi);
}

} // namespace report
