// SPDX-License-Identifier: GPL-3.0-or-later
// The exporters that set text in lines (RTF, WMF) break every text where the painter breaks it and
// put each line where the painter puts it: what the painter really draws is recorded through a paint
// engine of its own and compared with the records of the files.

#include "export_pages.h"
#include "report/fonts.h"
#include "report/painter.h"
#include "report/rtf_export.h"
#include "report/wmf_charsets.h"
#include "report/wmf_export.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextItem>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace report;

namespace {

// The painter's device in text units: one unit of the device is one text unit, so that the points
// the painter hands its engine are positions in the layout's own space.
struct DrawnText {
    QPointF baseline;
    QString text;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        drawn.push_back({transform.map(p), item.text()});
    }
    Type type() const override { return User; }

    QTransform transform;
    std::vector<DrawnText> drawn;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(8.5 * kTextUnitsPerInch);
        case PdmHeight: return int(11 * kTextUnitsPerInch);
        case PdmWidthMM: return 216;
        case PdmHeightMM: return 279;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(kTextUnitsPerInch);
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    mutable RecordingEngine engine;
};

struct PaintedLine {
    double baseline;  // inches from the top of the page
    QString text;
};

// The lines the painter draws for `item`, top to bottom: its text items grouped by baseline.
std::vector<PaintedLine> paintedLines(const TextItem& item)
{
    RecordingDevice device;
    {
        QPainter painter(&device);
        paintItem(painter, item, kTextUnitsPerInch, kTextUnitsPerInch);
    }
    std::map<long long, std::vector<DrawnText>> byBaseline;
    for (const DrawnText& d : device.engine.drawn)
        byBaseline[std::llround(d.baseline.y() * 16)].push_back(d);
    std::vector<PaintedLine> lines;
    for (auto& [key, parts] : byBaseline) {
        std::sort(parts.begin(), parts.end(),
                  [](const DrawnText& a, const DrawnText& b) { return a.baseline.x() < b.baseline.x(); });
        QString text;
        for (const DrawnText& part : parts)
            text += part.text;
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        lines.push_back({key / 16.0 / kTextUnitsPerInch, text});
    }
    return lines;
}

// The text records of a metafile with their reference points (twips) and the alignment they
// were drawn with.
struct WmfText {
    QByteArray bytes;
    QPoint at;
    int align = 0;
};

std::vector<WmfText> wmfTexts(const QByteArray& file)
{
    auto word = [&](qsizetype at) { return qFromLittleEndian<uint16_t>(file.constData() + at); };
    auto dword = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(file.constData() + at); };
    std::vector<WmfText> texts;
    int align = 0;
    for (qsizetype at = 22 + 18; at + 6 <= file.size();) {
        const uint32_t words = dword(at);
        const uint16_t function = word(at + 4);
        if (words < 3 || function == 0)
            break;
        if (function == 0x012E)
            align = word(at + 6);
        if (function == 0x0A32) {
            const int length = int16_t(word(at + 10));
            const bool clipped = word(at + 12) & 4;
            texts.push_back({file.mid(at + 14 + (clipped ? 8 : 0), length),
                             QPoint(int16_t(word(at + 8)), int16_t(word(at + 6))), align});
        }
        at += qsizetype(words) * 2;
    }
    return texts;
}

// The texts of an RTF document's text frames, each split into its lines. Only what these tests
// write is understood: plain characters, escaped braces and backslashes, \line and \uN?.
std::vector<QStringList> rtfFrameLines(const QByteArray& rtf)
{
    std::vector<QStringList> frames;
    for (qsizetype at = rtf.indexOf("\\cf"); at >= 0; at = rtf.indexOf("\\cf", at)) {
        at = rtf.indexOf(' ', at) + 1;
        const qsizetype end = rtf.indexOf("\\par}", at);
        const QByteArray body = rtf.mid(at, end - at);
        QStringList lines{QString()};
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body.mid(i, 6) == "\\line ") {
                lines.append(QString());
                i += 5;
            } else if (body.mid(i, 2) == "\\u") {
                const qsizetype mark = body.indexOf('?', i);
                lines.back() += QChar(char16_t(body.mid(i + 2, mark - i - 2).toShort()));
                i = mark;
            } else if (body[i] == '\\') {
                lines.back() += QLatin1Char(body[++i]);
            } else {
                lines.back() += QLatin1Char(body[i]);
            }
        }
        frames.push_back(lines);
        at = end;
    }
    return frames;
}

QByteArray rtfOf(const Page& page)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("page.rtf"));
    RtfExporter rtf(name);
    rtf.begin(DocumentInfo{QStringLiteral("Checks"), page.size, false});
    rtf.addPage(page);
    rtf.end();
    return exporttest::readAll(name);
}

// Collapses the runs of blanks that line breaks leave, to compare a text with its lines.
QString words(const QString& text)
{
    return text.simplified();
}

struct Case {
    const char* name;
    const char16_t* text;
    double width;  // inches
    double height;
    bool wrap;
    HAlign hAlign;
    VAlign vAlign;
};

const Case cases[] = {
    {"long payee, wrapped", u"Northwind Heating, Plumbing & Air Conditioning Supply Company of Greater Springfield LLC",
     2.2, 0.8, true, HAlign::Left, VAlign::Top},
    {"longest amount in words, wrapped",
     u"Seven Hundred Seventy-Seven Million Seven Hundred Seventy-Seven Thousand Seven Hundred Seventy-Seven and "
     u"77/100 *****",
     3.1, 0.6, true, HAlign::Left, VAlign::Center},
    {"Cyrillic payee, wrapped and centred", u"Общество с ограниченной ответственностью Иванов и Партнёры", 1.9, 0.9,
     true, HAlign::Center, VAlign::Top},
    {"Greek memo, wrapped and right-aligned", u"Πληρωμή τιμολογίου για υπηρεσίες συντήρησης Γιώργος Παπαδόπουλος",
     1.7, 0.9, true, HAlign::Right, VAlign::Bottom},
    {"address lines kept as typed", u"1200 Harbor Lane\nSuite 400\nAnytown, ST 12345", 2.5, 0.6, false, HAlign::Left,
     VAlign::Top},
    {"one line", u"Pay to the order of", 2.0, 0.25, false, HAlign::Left, VAlign::Top},
};

TextItem itemOf(const Case& c)
{
    TextItem item = exporttest::textItem(0.75, 1.5, QString::fromUtf16(c.text), c.width, c.height);
    item.wordWrap = c.wrap;
    item.hAlign = c.hAlign;
    item.vAlign = c.vAlign;
    item.font.pointSize = 9.0;
    return item;
}

} // namespace

TEST(SharedTextLayout, WmfAndRtfBreakEachTextWhereThePainterDoes)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextItem item = itemOf(c);
        const std::vector<PaintedLine> painted = paintedLines(item);
        ASSERT_FALSE(painted.empty());
        if (c.wrap) {
            EXPECT_GT(painted.size(), 1u);  // the case is one that wraps
        }
        QStringList paintedTexts;
        for (const PaintedLine& line : painted)
            paintedTexts << line.text;
        // The painter lost nothing, so the comparisons below compare whole texts.
        EXPECT_EQ(words(paintedTexts.join(QLatin1Char(' '))), words(item.text));

        const Page page = exporttest::page(1, {exporttest::band(0, {item})});
        const std::vector<QStringList> rtf = rtfFrameLines(rtfOf(page));
        ASSERT_EQ(rtf.size(), 1u);
        EXPECT_EQ(rtf[0], paintedTexts);

        const std::vector<WmfText> wmf = wmfTexts(WmfExporter::pageMetafile(page));
        ASSERT_EQ(wmf.size(), painted.size());
        const QFontMetricsF metrics(layoutFont(item.font));
        for (size_t i = 0; i < painted.size(); ++i) {
            SCOPED_TRACE(i);
            const WmfCharsets::Encoded encoded = WmfCharsets::encode(painted[i].text);
            ASSERT_EQ(encoded.runs.size(), 1u);
            EXPECT_EQ(wmf[i].bytes, encoded.runs.front().bytes);
            // The record's top is the painted line's top, to the metafile's twip.
            const double top = (painted[i].baseline - metrics.ascent() / kTextUnitsPerInch) * 1440.0;
            EXPECT_LE(std::abs(wmf[i].at.y() - top), 1.0);
            const double left = item.box.left() * 1440.0, right = item.box.right() * 1440.0;
            const double anchor = c.hAlign == HAlign::Right    ? right
                                  : c.hAlign == HAlign::Center ? (left + right) / 2.0
                                                               : left;
            EXPECT_LE(std::abs(wmf[i].at.x() - anchor), 1.0);
        }
    }
}

TEST(SharedTextLayout, AStretchOfAnotherCodePageStartsWhereThePainterSetsIt)
{
    // Polish then Cyrillic in one right-aligned line: two records, the second where the layout
    // puts its first letter, and the first line's end at the box's right edge.
    TextItem item = exporttest::textItem(1.0, 1.0, QStringLiteral("Łódź Иван"), 3.0);
    item.hAlign = HAlign::Right;
    const std::vector<WmfText> wmf = wmfTexts(WmfExporter::pageMetafile(exporttest::page(1, {exporttest::band(0, {item})})));
    ASSERT_EQ(wmf.size(), 2u);
    const QFontMetricsF metrics(layoutFont(item.font));
    const double whole = metrics.horizontalAdvance(item.text) / kTextUnitsPerInch;
    const double start = item.box.right() - whole;
    EXPECT_NEAR(wmf[0].at.x(), start * 1440.0, 2.0);
    EXPECT_NEAR(wmf[1].at.x(), (start + metrics.horizontalAdvance(QStringLiteral("Łódź ")) / kTextUnitsPerInch) * 1440.0,
                2.0);
}
