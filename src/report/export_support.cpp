#include "report/export_support.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace report::exportsupport {

namespace {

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
    return std::llround(inches * 100.0);
}

} // namespace

std::vector<const TextItem*> textItemsInReadingOrder(const PrintedBand& band)
{
    auto texts = textItems(band);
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
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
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
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF
                   || (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
                       && c != QLatin1Char('\r'))) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QString numberedFileName(const QString& fileName, int n)
{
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

std::optional<PlacedImage> placeImage(const ImageItem& item, double maxDpi)
{
    const QRectF box = item.box.normalized();
    if (item.data.isEmpty() || box.isEmpty())
        return std::nullopt;

    if (item.format.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgRenderer svg(item.data);
        if (!svg.isValid())
            return std::nullopt;
        QSizeF natural = svg.defaultSize();
        if (natural.isEmpty())
            natural = QSizeF(box.width() * 96.0, box.height() * 96.0);
        // Vector art has no size of its own on paper: it fills its box (keeping its shape unless
        // stretched), and is drawn at the resolution of the target.
        QRectF target = box;
        if (item.fit != ImageFit::Stretch) {
            const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
            target.setSize(fitted);
            if (item.center)
                target.moveCenter(box.center());
        }
        const QSize pixels(std::max(1, int(std::lround(target.width() * maxDpi))),
                           std::max(1, int(std::lround(target.height() * maxDpi))));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        return PlacedImage{image, target};
    }

    QImage image;
    if (!image.loadFromData(item.data, item.format.toLatin1().constData()) && !image.loadFromData(item.data))
        return std::nullopt;
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
    const QSizeF natural(image.width() / dpiX, image.height() / dpiY);

    QRectF target = box;
    switch (item.fit) {
    case ImageFit::Stretch:
        break;
    case ImageFit::KeepAspect:
        target.setSize(natural.scaled(box.size(), Qt::KeepAspectRatio));
        if (item.center)
            target.moveCenter(box.center());
        break;
    case ImageFit::Clip: {
        target.setSize(natural);
        if (item.center)
            target.moveCenter(box.center());
        const QRectF visible = target.intersected(box);
        if (visible.isEmpty())
            return std::nullopt;
        const QRect crop(int(std::floor((visible.left() - target.left()) * dpiX)),
                         int(std::floor((visible.top() - target.top()) * dpiY)),
                         std::max(1, int(std::lround(visible.width() * dpiX))),
                         std::max(1, int(std::lround(visible.height() * dpiY))));
        image = image.copy(crop.intersected(image.rect()));
        target = visible;
        break;
    }
    }
    const QSize limit(std::max(1, int(std::lround(target.width() * maxDpi))),
                      std::max(1, int(std::lround(target.height() * maxDpi))));
    if (image.width() > limit.width() || image.height() > limit.height())
        image = image.scaled(limit.boundedTo(image.size()).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return PlacedImage{image, target};
}

} // namespace report::exportsupport
