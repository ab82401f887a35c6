// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/export_support.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report::ExportSupport {

namespace {

// Keeps, in the band's own order, pointers to the items that hold a TextItem; they stay valid only
// while the band's item list is unchanged.
std::vector<const TextItem*> textItems(const PrintedBand& band)
{
    std::vector<const TextItem*> texts;
    for (const Item& item : band.items)
        if (const auto* text = std::get_if<TextItem>(&item))
            texts.push_back(text);
    return texts;
}

// Items a hundredth of an inch apart still read as one line.
long long hundredths(double inches)
{
    // This is rounding, not a tolerance: tops of 0.996 and 1.004 both give 100 and tie, but 1.004
    // and 1.006 give 100 and 101.
    return std::llround(inches * 100.0);
}

} // namespace

std::vector<const TextItem*> textItemsInReadingOrder(const PrintedBand& band)
{
    auto texts = textItems(band);
    // Rows first: by rounded top, then by rounded left; stable_sort keeps the band's order for
    // items whose rounded top and left both match.
    std::stable_sort(texts.begin(), texts.end(), [](const TextItem* a, const TextItem* b) {
        const auto ta = hundredths(a->box.top()), tb = hundredths(b->box.top());
        if (ta != tb)
            return ta < tb;
        return hundredths(a->box.left()) < hundredths(b->box.left());
    });
    return texts;
}

std::vector<const TextItem*> textItemsLeftToRight(const PrintedBand& band)
{
    auto texts = textItems(band);
    // Columns first: by rounded left, then by rounded top, with ties again kept in band order.
    std::stable_sort(texts.begin(), texts.end(), [](const TextItem* a, const TextItem* b) {
        const auto la = hundredths(a->box.left()), lb = hundredths(b->box.left());
        if (la != lb)
            return la < lb;
        return hundredths(a->box.top()) < hundredths(b->box.top());
    });
    return texts;
}

QString number(double value, int decimals)
{
    // A NaN or infinite value prints as "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', decimals);
    // Trailing zeros are trimmed only after a decimal point, so number(100, 0) stays "100" while
    // number(2.5, 3) goes from "2.500" to "2.5" and number(3, 2) to "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A small negative value such as -0.001 with two decimals becomes "-0.00", is trimmed to "-0"
    // and is shown as "0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate passes only together with the low surrogate that follows it; each other
        // character is either kept or replaced one for one, so the output has the input's length.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF
                   || (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                       && c != QLatin1Char('\r'))) {
            // Lone surrogates, U+FFFE, U+FFFF and control characters other than tab, line feed and
            // carriage return become U+FFFD.
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QString numberedFileName(const QString& fileName, int n)
{
    // Page 1, and any n below 1, keeps the plain name; the number goes before the last suffix:
    // "out.svg" with 3 gives "out_3.svg", and "out" gives "out_3".
    if (n <= 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = fileName;
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    QString name = base + QStringLiteral("_") + QString::number(n);
    if (!suffix.isEmpty())
        name += QStringLiteral(".") + suffix;
    return name;
}

QStringList staleNumberedFiles(const QString& fileName, int pages)
{
    QStringList stale;
    // The search starts after the last page, but never below 2, and stops at the first missing
    // number: with pages 3 it checks "_4", "_5", ... and lists nothing past a gap.
    for (int n = std::max(2, pages + 1);; ++n) {
        const QString name = numberedFileName(fileName, n);
        if (!QFileInfo::exists(name))
            break;
        stale << name;
    }
    return stale;
}

TextLines layOutText(const TextItem& item)
{
    TextLines out;
    if (item.text.isEmpty())
        return out;
    out.layout = laidOutText(item);
    const QTextLayout& layout = out.layout->layout;
    // textTopOffset moves every line down by the vertical alignment's offset, so each line's y
    // already includes it.
    const double offset = textTopOffset(item, *out.layout);
    const QString text = layout.text();
    out.lines.reserve(size_t(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        // Trailing spaces and line separators are dropped so that the line's left and width cover
        // only its visible characters.
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        // Left and width are filled in below; y and height are converted from layout units to
        // inches.
        TextLine shown{part, i, line.textStart(), 0.0, 0.0, (offset + line.y()) / kTextUnitsPerInch,
                       line.height() / kTextUnitsPerInch};
        // The ends of the line's characters: both orders, for a line that runs right to left.
        const double from = line.cursorToX(line.textStart());
        const double to = line.cursorToX(line.textStart() + part.size());
        shown.left = std::min(from, to) / kTextUnitsPerInch;
        shown.width = std::abs(to - from) / kTextUnitsPerInch;
        out.lines.push_back(std::move(shown));
    }
    return out;
}

double TextLines::x(const TextLine& line, qsizetype offset) const
{
    // With no layout or an offset of 0 the answer is the line's left; an offset past the line's
    // text is clamped to its end.
    if (!layout || offset <= 0)
        return line.left;
    const QTextLine laid = layout->layout.lineAt(line.index);
    if (!laid.isValid())
        return line.left;
    return laid.cursorToX(int(line.start + std::min(offset, line.text.size()))) / kTextUnitsPerInch;
}

QColor textColor(const TextItem& item)
{
    // An item in error is always red, whatever its own colour.
    return item.error ? QColor(Qt::red) : item.color;
}

std::optional<PlacedImage> placeImage(const ImageItem& item, double maxDpi)
{
    // Normalizing first lets a box with negative width or height still place its picture.
    const QRectF box = item.box.normalized();
    if (item.data.isEmpty() || box.isEmpty())
        return std::nullopt;

    const bool vector = item.format.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    QSvgRenderer svg;
    QImage image;
    QSizeF natural;  // inches
    if (vector) {
        if (!svg.load(item.data))
            return std::nullopt;
        // An SVG's natural size is its view box at 96 units per inch, as on screen.
        natural = QSizeF(svg.defaultSize()) / 96.0;
    } else {
        // The stored format is tried first; if it fails, Qt guesses the format from the bytes.
        if (!image.loadFromData(item.data, item.format.toLatin1().constData()) && !image.loadFromData(item.data))
            return std::nullopt;
        // Dots per metre times 0.0254 gives dots per inch; a resolution below 1 in either
        // direction falls back to 96 for both.
        double dpiX = image.dotsPerMeterX() * 0.0254, dpiY = image.dotsPerMeterY() * 0.0254;
        if (dpiX < 1 || dpiY < 1)
            dpiX = dpiY = 96.0;
        natural = QSizeF(image.width() / dpiX, image.height() / dpiY);
    }

    // Where the whole picture lands, as the painter places it.
    QRectF target = box;
    // Stretch, or a picture with no natural size, fills the box. KeepAspect fits it inside the
    // box: a 2 x 1 inch picture in a 1 x 1 box becomes 1 x 0.5 and, centred, starts 0.25 below the
    // top. Any other fit keeps the natural size, which may overflow the box.
    if (!natural.isEmpty() && item.fit != ImageFit::Stretch) {
        const QSizeF size = item.fit == ImageFit::KeepAspect ? natural.scaled(box.size(), Qt::KeepAspectRatio) : natural;
        QPointF topLeft = box.topLeft();
        if (item.center)
            topLeft += QPointF((box.width() - size.width()) / 2.0, (box.height() - size.height()) / 2.0);
        target = QRectF(topLeft, size);
    }
    const QRectF visible = target.intersected(box);
    if (visible.isEmpty())
        return std::nullopt;

    if (vector) {
        // The SVG is rasterized at maxDpi over the whole target, then cropped like a bitmap.
        const QSize pixels(std::max(1, int(std::lround(target.width() * maxDpi))),
                           std::max(1, int(std::lround(target.height() * maxDpi))));
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Only the part inside the box is kept (a clipped picture larger than its box).
    if (visible != target) {
        // Pixels per inch of the target in each direction map the visible part to a pixel
        // rectangle, which is then clamped to the image.
        const double sx = image.width() / target.width(), sy = image.height() / target.height();
        const QRect crop(int(std::floor((visible.left() - target.left()) * sx)),
                         int(std::floor((visible.top() - target.top()) * sy)),
                         std::max(1, int(std::lround(visible.width() * sx))),
                         std::max(1, int(std::lround(visible.height() * sy))));
        image = image.copy(crop.intersected(image.rect()));
    }
    const QSize limit(std::max(1, int(std::lround(visible.width() * maxDpi))),
                      std::max(1, int(std::lround(visible.height() * maxDpi))));
    // Pictures are only shrunk, never enlarged; each dimension is capped separately at the visible
    // size times maxDpi, so a 3000-pixel-wide bitmap showing 2 inches at 300 dpi becomes 600
    // pixels wide.
    if (image.width() > limit.width() || image.height() > limit.height())
        image = image.scaled(limit.boundedTo(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The returned rectangle, in inches, is the part of the box where the image is drawn.
    return PlacedImage{image, visible};
}

} // namespace report::ExportSupport
