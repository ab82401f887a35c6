// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/painter.h"

#include "report/fonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace report;

namespace {

QImage render(const Page& page, int dpi)
{
    // The image is the page size times dpi in each direction.
    QImage image(qRound(page.size.width() * dpi), qRound(page.size.height() * dpi), QImage::Format_ARGB32);
    // Dots per meter = dpi / 0.0254, so font metrics in the painter match the dpi being drawn.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A white background gives zero ink wherever nothing is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, dpi, dpi);
    return image;
}

double ink(const QImage& image, int x, int y)
{
    // 0 for white, 1 for black, fractions for partly covered pixels.
    return 1.0 - qGray(image.pixel(x, y)) / 255.0;
}

// Edges of a dark area in inches, from the coverage of its partly covered border pixels.
struct Edges {
    double left, right, top, bottom;
};

Edges edges(const QImage& image, int dpi, int row, int column)
{
    double sumX = 0, sumY = 0;
    int firstX = -1, firstY = -1;
    for (int x = 0; x < image.width(); ++x)
        if (double v = ink(image, x, row); v > 0) {
            if (firstX < 0)
                firstX = x;
            sumX += v;
        }
    for (int y = 0; y < image.height(); ++y)
        if (double v = ink(image, column, y); v > 0) {
            if (firstY < 0)
                firstY = y;
            sumY += v;
        }
    const double left = firstX + 1 - ink(image, firstX, row);
    const double top = firstY + 1 - ink(image, column, firstY);
    return {left / dpi, (left + sumX) / dpi, top / dpi, (top + sumY) / dpi};
}

// The box holding every dark pixel, in inches.
QRectF inkBox(const QImage& image, int dpi)
{
    // Extremes start reversed, so an image without dark pixels gives a box of negative size.
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image, x, y) > 0.5) {
                l = std::min(l, x); r = std::max(r, x);
                t = std::min(t, y); b = std::max(b, y);
            }
    return QRectF(double(l) / dpi, double(t) / dpi, double(r - l + 1) / dpi, double(b - t + 1) / dpi);
}

} // namespace

TEST(ReportPainter, PositionsAgreeAcrossResolutions)
{
    Page page;
    page.size = QSizeF(1.0, 1.0);
    PrintedBand band;
    band.items.emplace_back(RectItem{QRectF(0.2503, 0.4127, 0.3111, 0.2049), Pen{PenStyle::None},
                                     Brush{BrushStyle::Solid, Qt::black}});
    page.bands.push_back(band);
    for (int dpi : {1000, 1700}) {
        SCOPED_TRACE(dpi);
        const QImage image = render(page, dpi);
        // A row at 0.5 in and a column at 0.4 in both cross the rectangle.
        const Edges e = edges(image, dpi, qRound(0.5 * dpi), qRound(0.4 * dpi));
        EXPECT_NEAR(e.left, 0.2503, 0.001);
        // Right edge = 0.2503 + 0.3111; bottom = 0.4127 + 0.2049.
        EXPECT_NEAR(e.right, 0.5614, 0.001);
        EXPECT_NEAR(e.top, 0.4127, 0.001);
        EXPECT_NEAR(e.bottom, 0.6176, 0.001);
    }
}

TEST(ReportPainter, TextLandsAtTheSamePlaceAtAnyResolution)
{
    Page page;
    page.size = QSizeF(2.0, 1.0);
    PrintedBand band;
    TextItem t;
    t.box = QRectF(0.3, 0.2, 1.5, 0.5);
    t.text = QStringLiteral("1,234.50");
    t.font.family = QStringLiteral("Tahoma");
    t.font.pointSize = 14;
    t.hAlign = HAlign::Right;
    t.vAlign = VAlign::Center;
    band.items.emplace_back(t);
    page.bands.push_back(band);

    const QRectF coarse = inkBox(render(page, 600), 600);
    const QRectF fine = inkBox(render(page, 1200), 1200);
    EXPECT_NEAR(coarse.left(), fine.left(), 0.002);
    EXPECT_NEAR(coarse.right(), fine.right(), 0.002);
    EXPECT_NEAR(coarse.top(), fine.top(), 0.002);
    EXPECT_NEAR(coarse.bottom(), fine.bottom(), 0.002);
    // Right-aligned in its box, and a 14 pt figure is about 0.14 in tall.
    EXPECT_NEAR(fine.right(), 1.8, 0.02);
    EXPECT_NEAR(fine.height(), 0.14, 0.04);
    // Centred vertically in the box: 0.2 + 0.5 / 2 = 0.45.
    EXPECT_NEAR(fine.center().y(), 0.45, 0.03);
}

TEST(ReportPainter, PaintingLeavesThePageUnchanged)
{
    Page page;
    page.size = QSizeF(1.0, 1.0);
    PrintedBand band;
    TextItem t;
    t.box = QRectF(0.1, 0.1, 0.8, 0.3);
    t.text = QStringLiteral("x");
    // Rotated text makes the painter transform change, which must not carry over to the next item
    // or the next paint.
    t.rotation = 90;
    band.items.emplace_back(t);
    band.items.emplace_back(LineItem{QPointF(0, 0), QPointF(1, 1), Pen{}});
    page.bands.push_back(band);
    const QImage first = render(page, 300);
    const QImage second = render(page, 300);
    EXPECT_EQ(first, second);
    // Painting must not move the item's box.
    EXPECT_EQ(std::get<TextItem>(page.bands[0].items[0]).box, QRectF(0.1, 0.1, 0.8, 0.3));
}

TEST(ReportFonts, WindowsFamiliesFallBackToInstalledOnes)
{
    for (const char* family : {"Tahoma", "Arial", "MS Sans Serif", "Times New Roman", "Courier New"}) {
        SCOPED_TRACE(family);
        // Each family resolves to a DejaVu or Liberation family, or keeps its own name.
        const QString resolved = resolvedFamily(QLatin1String(family));
        EXPECT_TRUE(resolved.startsWith(QLatin1String("DejaVu")) || resolved.startsWith(QLatin1String("Liberation"))
                    || resolved == QLatin1String(family))
            << resolved.toStdString();
    }
    // A family that resolves to itself is returned unchanged.
    EXPECT_EQ(resolvedFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
}

TEST(ReportFonts, MicrFamiliesPrintWithTheMicrFontWithoutBeingLoadedFirst)
{
    // Templates name "GnuMICR"; the MICR line must never fall back to a text font.
    for (const char* family : {"GnuMICR", "gnumicr", "Quillmere MICR"}) {
        SCOPED_TRACE(family);
        // Any spelling of the family, and the font's own name, resolve to the same MICR font.
        EXPECT_EQ(resolvedFamily(QLatin1String(family)), QStringLiteral("Quillmere MICR"));
    }
}
