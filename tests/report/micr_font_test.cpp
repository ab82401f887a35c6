// SPDX-License-Identifier: GPL-3.0-or-later
// The MICR font must print to the E-13B measures, or bank sorters reject the checks: these tests
// rasterise real MICR lines and measure the ink.
#include "report/micr_font.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace report::detail {
extern const unsigned char micrFontData[];
extern const std::size_t micrFontSize;
}

namespace {

constexpr int kDpi = 1200;
constexpr double kPitchPx = 0.125 * kDpi;       // 150
constexpr double kHeightPx = 0.117 * kDpi;      // 140.4
constexpr double kTolerancePx = 0.001 * kDpi;   // 1.2
constexpr int kLeft = 100;
constexpr int kBaseline = 300;

QImage render(const QString& family, const QString& text)
{
    QImage image(kLeft * 2 + int(kPitchPx) * int(text.size()), 450, QImage::Format_Grayscale8);
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(QFont(family, 12));
    painter.drawText(QPointF(kLeft, kBaseline), text);
    painter.end();
    return image;
}

bool inked(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The ink of one character cell: [left, right) columns, [top, bottom) rows.
struct Ink {
    int left = 0, right = 0, top = 0, bottom = 0;
};

std::optional<Ink> inkIn(const QImage& image, int fromX, int toX)
{
    std::optional<Ink> ink;
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!inked(image, x, y))
                continue;
            if (!ink)
                ink = Ink{x, x + 1, y, y + 1};
            ink->left = std::min(ink->left, x);
            ink->right = std::max(ink->right, x + 1);
            ink->top = std::min(ink->top, y);
            ink->bottom = std::max(ink->bottom, y + 1);
        }
    }
    return ink;
}

class MicrFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(report::loadMicrFont()); }
};

TEST_F(MicrFont, RegistersOnceUnderItsFamily)
{
    EXPECT_EQ(report::micrFontFamily(), QStringLiteral("Quillmere MICR"));
    EXPECT_TRUE(report::loadMicrFont());  // again: nothing breaks
    EXPECT_EQ(QFontInfo(QFont(report::micrFontFamily(), 12)).family(), report::micrFontFamily());
}

// Every character of a real MICR line: E-13B height for the digits, transit and amount symbols,
// less for on-us and dash; all sitting on the baseline; right edges exactly one pitch apart.
TEST_F(MicrFont, LineHasE13BHeightAndPitch)
{
    const QString text = QStringLiteral("A123456789A  C0123456789C  1001 BD");
    const QImage image = render(report::micrFontFamily(), text);

    std::optional<double> firstRight;
    int firstIndex = -1;
    for (int i = 0; i < text.size(); ++i) {
        const int cell = kLeft + int(i * kPitchPx);
        const auto ink = inkIn(image, cell, cell + int(kPitchPx));
        SCOPED_TRACE(QStringLiteral("character %1 '%2'").arg(i).arg(text[i]).toStdString());
        if (text[i] == u' ') {
            EXPECT_FALSE(ink) << "a blank must leave its cell empty";
            continue;
        }
        ASSERT_TRUE(ink);
        const int height = ink->bottom - ink->top;
        if (text[i] == u'C' || text[i] == u'D')
            EXPECT_LT(height, kHeightPx - 4 * kTolerancePx);
        else
            EXPECT_NEAR(height, kHeightPx, kTolerancePx);
        EXPECT_NEAR(ink->bottom, kBaseline, kTolerancePx) << "glyph must stand on the baseline";
        EXPECT_LE(ink->right - ink->left, 0.091 * kDpi + kTolerancePx) << "wider than 7 squares";
        if (!firstRight) {
            firstRight = ink->right;
            firstIndex = i;
        } else {
            // Measured against the first character, so that small errors cannot add up unseen.
            EXPECT_NEAR(ink->right - *firstRight, (i - firstIndex) * kPitchPx, kTolerancePx);
        }
    }

    const QFontMetricsF metrics(QFont(report::micrFontFamily(), 12), &image);
    EXPECT_NEAR(metrics.horizontalAdvance(text), text.size() * kPitchPx, kTolerancePx);
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral(" ")), kPitchPx, kTolerancePx);
}

TEST_F(MicrFont, SymbolCodepointsAndGnuMicrShareTheGlyphs)
{
    const QString letters = QStringLiteral("A021000021A  C123456789C  0101 BD");
    const QImage expected = render(report::micrFontFamily(), letters);

    QString symbols = letters;
    symbols.replace(u'A', QChar(0x2446)).replace(u'B', QChar(0x2447))
           .replace(u'C', QChar(0x2448)).replace(u'D', QChar(0x2449));
    EXPECT_EQ(render(report::micrFontFamily(), symbols), expected);
    EXPECT_EQ(render(QStringLiteral("GnuMICR"), letters), expected);
}

// The embedded file is a well-formed TrueType font: every table checksum and the whole-file
// adjustment agree, as strict font loaders (printer drivers, PDF embedders) demand.
TEST(MicrFontFile, ChecksumsAreCorrect)
{
    const auto* data = report::detail::micrFontData;
    const std::size_t size = report::detail::micrFontSize;
    ASSERT_GT(size, 12u);
    ASSERT_EQ(size % 4, 0u);
    auto word = [&](std::size_t at) { return qFromBigEndian<quint32>(data + at); };
    auto sum = [&](std::size_t from, std::size_t length) {
        quint32 total = 0;
        for (std::size_t i = 0; i < length; i += 4) {
            quint32 w = 0;
            for (std::size_t k = 0; k < 4; ++k)
                w = (w << 8) | (i + k < length ? data[from + i + k] : 0);
            total += w;
        }
        return total;
    };

    EXPECT_EQ(word(0), 0x00010000u);
    const int tables = qFromBigEndian<quint16>(data + 4);
    QStringList tags;
    std::size_t headAt = 0;
    for (int t = 0; t < tables; ++t) {
        const std::size_t record = 12 + std::size_t(t) * 16;
        const QString tag = QString::fromLatin1(reinterpret_cast<const char*>(data + record), 4);
        const std::size_t offset = word(record + 8), length = word(record + 12);
        ASSERT_LE(offset + length, size) << tag.toStdString();
        quint32 expected = sum(offset, length);
        if (tag == u"head") {
            headAt = offset;
            expected -= word(offset + 8);  // checksummed with the adjustment taken as 0
        }
        EXPECT_EQ(word(record + 4), expected) << tag.toStdString();
        tags << tag;
    }
    EXPECT_EQ(tags, (QStringList{"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp",
                                 "name", "post"}));
    ASSERT_NE(headAt, 0u);
    EXPECT_EQ(sum(0, size), 0xB1B0AFBAu);
}

} // namespace
