// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/fonts.h"

#include "report/micr_font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QHash>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <utility>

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
    font.setPixelSize(std::max(1, qRound(font.pointSizeF() * kTextUnitsPerInch / 72.0)));
    return font;
}

Qt::Alignment qtHorizontalAlignment(HAlign align)
{
    switch (align) {
    case HAlign::Left: return Qt::AlignLeft;
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::Justify: return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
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
    // Keeps the shaped glyphs after the lines are made, so that drawing does not shape again.
    layout.setCacheEnabled(true);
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

namespace {

struct LayoutKey {
    QString text;
    FontSpec font;
    double width;
    bool wrap;
    int align;
    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font.family, k.font.pointSize, k.font.bold, k.font.italic, k.font.underline,
                      k.font.strikeOut, k.width, k.wrap, k.align);
}

// The texts laid out last, in two generations: a lookup moves an entry of the older one into the
// newer one, and when the newer one is full it becomes the older one. The labels every page repeats
// stay; the texts of one check leave after a few pages, so memory does not grow with the run.
class LayoutCache {
public:
    std::shared_ptr<const LaidOutText> find(const LayoutKey& key)
    {
        if (const auto it = recent_.constFind(key); it != recent_.constEnd())
            return *it;
        const auto it = older_.find(key);
        if (it == older_.end())
            return nullptr;
        std::shared_ptr<const LaidOutText> found = std::move(*it);
        older_.erase(it);
        insert(key, found);
        return found;
    }
    void insert(const LayoutKey& key, std::shared_ptr<const LaidOutText> text)
    {
        if (recent_.size() >= kGeneration) {
            older_ = std::exchange(recent_, {});
            recent_.reserve(kGeneration);
        }
        recent_.insert(key, std::move(text));
    }

private:
    static constexpr qsizetype kGeneration = 512;
    QHash<LayoutKey, std::shared_ptr<const LaidOutText>> recent_, older_;
};

// Where a glyph puts ink, from its outline, by font and glyph.
using GlyphInk = QHash<std::pair<QRawFont, quint32>, QRectF>;

struct Caches {
    LayoutCache layouts;
    GlyphInk glyphInk;
};

Caches* caches = nullptr;

void dropCaches()
{
    delete caches;
    caches = nullptr;
}

// The application thread's caches, or null elsewhere and while the application goes down: what
// they keep holds fonts, which must not outlive the font database.
Caches* cachesForThisThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown() || QThread::currentThread() != app->thread())
        return nullptr;
    if (!caches) {
        caches = new Caches;
        qAddPostRoutine(dropCaches);
    }
    return caches;
}

QRectF glyphInk(const QRawFont& font, quint32 glyph, GlyphInk* known)
{
    if (!known)
        return font.pathForGlyph(glyph).boundingRect();
    const auto key = std::make_pair(font, glyph);
    auto it = known->constFind(key);
    if (it == known->constEnd())
        it = known->insert(key, font.pathForGlyph(glyph).boundingRect());
    return *it;
}

} // namespace

std::shared_ptr<const LaidOutText> laidOutText(const QString& text, const FontSpec& spec, double width, bool wrap,
                                               Qt::Alignment hAlign)
{
    Caches* cache = cachesForThisThread();
    LayoutKey key{text, spec, width, wrap, int(hAlign & Qt::AlignHorizontal_Mask)};
    if (cache)
        if (auto found = cache->layouts.find(key))
            return found;
    auto made = std::make_shared<LaidOutText>();
    made->size = setUpTextLayout(made->layout, text, layoutFont(spec), width, wrap, hAlign);
    std::shared_ptr<const LaidOutText> result = std::move(made);
    if (cache)
        cache->layouts.insert(std::move(key), result);
    return result;
}

QSizeF textBoxSize(const TextItem& item)
{
    const int rotation = ((item.rotation % 360) + 360) % 360;
    const QSizeF box = rotation == 90 || rotation == 270 ? item.box.size().transposed() : item.box.size();
    return box * kTextUnitsPerInch;
}

std::shared_ptr<const LaidOutText> laidOutText(const TextItem& item)
{
    // The box's size comes from the item in inches, as the layout measured it, so that the text
    // is set from the layout that was fitted.
    return laidOutText(item.text, item.font, textBoxSize(item).width(), item.wordWrap,
                       qtHorizontalAlignment(item.hAlign));
}

double textTopOffset(const TextItem& item, const LaidOutText& text)
{
    const double free = textBoxSize(item).height() - text.size.height();
    if (item.vAlign == VAlign::Bottom)
        return free;
    if (item.vAlign == VAlign::Center)
        return free / 2.0;
    return 0.0;
}

QRectF LaidOutText::ink() const
{
    if (inkRect)
        return *inkRect;
    Caches* cache = cachesForThisThread();
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = glyphInk(font, glyphs[i], cache ? &cache->glyphInk : nullptr);
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions[i]);
        }
        // Lines drawn along the text reach as far as its lines do.
        if (run.underline() || run.strikeOut() || run.overline())
            ink |= layout.boundingRect();
    }
    inkRect = ink;
    return ink;
}

QSizeF textSize(const QString& text, const FontSpec& spec, double wrapWidth)
{
    QTextLayout layout;
    const double width = wrapWidth > 0 ? wrapWidth * kTextUnitsPerInch : 1e9;
    const QSizeF size = setUpTextLayout(layout, text.isEmpty() ? QStringLiteral(" ") : text, layoutFont(spec),
                                        width, wrapWidth > 0, Qt::AlignLeft);
    return size / kTextUnitsPerInch;
}

} // namespace report
