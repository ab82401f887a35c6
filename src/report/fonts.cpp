#include "report/fonts.h"

#include "report/micr_font.h"

#include <QFontDatabase>
#include <QHash>
#include <QTextOption>

#include <algorithm>

namespace report {

namespace {

QString firstInstalled(std::initializer_list<const char*> candidates)
{
    for (const char* c : candidates)
        if (QFontDatabase::hasFamily(QLatin1String(c)))
            return QLatin1String(c);
    return {};
}

} // namespace

bool isMicrFamily(const QString& family)
{
    return family.compare(QLatin1String("GnuMICR"), Qt::CaseInsensitive) == 0
        || family.compare(micrFontFamily(), Qt::CaseInsensitive) == 0;
}

QString resolvedFamily(const QString& family)
{
    // Called for every text item while exporting; the font database is slow to ask.
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;

    QString result;
    if (isMicrFamily(family)) {
        // The MICR line must never fall back to a text font: banks could not read it.
        loadMicrFont();
        result = micrFontFamily();
    } else if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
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

QFont layoutFont(const FontSpec& spec)
{
    QFont font = resolvedFont(spec);
    font.setPixelSize(std::max(1, qRound(font.pointSizeF() * TextUnitsPerInch / 72.0)));
    return font;
}

QSizeF setUpTextLayout(QTextLayout& layout, const QString& text, const QFont& font, double width, bool wrap,
                       Qt::Alignment hAlign)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    lines.replace(QLatin1Char('\r'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    option.setAlignment(hAlign);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    double height = 0.0, widest = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}

QSizeF textSize(const QString& text, const FontSpec& spec, double wrapWidth)
{
    QTextLayout layout;
    const double width = wrapWidth > 0 ? wrapWidth * TextUnitsPerInch : 1e9;
    const QSizeF size = setUpTextLayout(layout, text.isEmpty() ? QStringLiteral(" ") : text, layoutFont(spec),
                                        width, wrapWidth > 0, Qt::AlignLeft);
    return size / TextUnitsPerInch;
}

} // namespace report
