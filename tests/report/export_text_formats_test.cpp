// SPDX-License-Identifier: GPL-3.0-or-later
// The exporters that write one text file: plain text, CSV, HTML, XML and RTF.
#include "export_pages.h"
#include "report/csv_export.h"
#include "report/html_export.h"
#include "report/rtf_export.h"
#include "report/text_export.h"
#include "report/xml_export.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace report;
using exporttest::band;
using exporttest::page;
using exporttest::textItem;

namespace {

// Drives one exporter through begin, every addPage in order, then end, and returns the bytes it
// wrote. The file sits in a temporary directory that is removed when this function returns, so it
// is read first. The title holds an ampersand so the HTML and XML tests can see it escaped.
template <typename Exporter>
QByteArray exportPages(const std::vector<Page>& pages)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("out");
    Exporter exporter(name);
    exporter.begin(DocumentInfo{QStringLiteral("Checks & more"), QSizeF(8.5, 11.0), false});
    for (const Page& p : pages)
        exporter.addPage(p);
    exporter.end();
    return exporttest::readAll(name);
}

} // namespace

TEST(TextExport, PlacesTextsOnTheCharacterGrid)
{
    auto right = textItem(1.0, 1.0, QStringLiteral("42.00"), 2.0);  // columns 10..29
    right.hAlign = HAlign::Right;
    auto center = textItem(0.0, 1.5, QStringLiteral("mid"), 1.0);  // columns 0..9
    center.hAlign = HAlign::Center;
    const QStringList lines = TextExporter::renderPage(
        page(1, {band(0, {textItem(1.0, 0.5, QStringLiteral("Zoë")), right, center,
                          textItem(0.0, 2.0, QStringLiteral("first\nsecond"))})}));
    // The lowest text is the two-line item at y 2.0 on row 12, so the page stops after row 13
    // instead of filling the whole sheet.
    ASSERT_EQ(lines.size(), 14);
    // Rows are six to the inch and columns ten: y 0.5 gives row 3, and x 1.0 gives ten leading
    // spaces.
    EXPECT_EQ(lines[3], QStringLiteral("          Zoë"));
    // The right-aligned text ends on column 29, so its five characters start after 30 - 5 = 25
    // spaces.
    EXPECT_EQ(lines[6], QString(25, ' ') + "42.00");
    // "mid" centred in columns 0..9 leaves 7 spare columns; the 3.5 is rounded down to 3 leading
    // spaces.
    EXPECT_EQ(lines[9], QStringLiteral("   mid"));
    EXPECT_EQ(lines[12], "first");
    EXPECT_EQ(lines[13], "second");
    // Rows above the first text are kept as empty lines, so vertical placement survives.
    EXPECT_TRUE(lines[0].isEmpty());
}

TEST(TextExport, WritesUtf8PagesSeparatedByFormFeeds)
{
    const QByteArray file = exportPages<TextExporter>(
        {page(1, {band(0, {textItem(0, 0, QStringLiteral("Müller"))})}), page(2, {band(0, {textItem(0, 0, "two")})})});
    // Each page ends with a newline, a form feed separates pages and no form feed follows the
    // last; ü is written as its two UTF-8 bytes.
    EXPECT_EQ(file, QByteArray("M\xc3\xbcller\n\ftwo\n"));
}

TEST(CsvExport, QuotesFieldsOnlyWhenNeeded)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"plain", "plain"},
        {"1,234.50", "\"1,234.50\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {" padded", "\" padded\""},
        {"", ""},
        // A text a spreadsheet would run as a formula gets an apostrophe; numbers stay numbers.
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1 555 0100", "'+1 555 0100"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"=1+2,3", "\"'=1+2,3\""},
        {"-", "'-"},
        {"-5.00", "-5.00"},
        {"+12", "+12"},
        {"-1,234.56", "\"-1,234.56\""},
        {"-.5", "-.5"},
        {"a=b", "a=b"},
    };
    // Commas, quotes, newlines and a leading blank force quoting, with inner quotes doubled. A
    // leading =, +, - or @ gets an apostrophe unless the field reads as a number, as "-5.00",
    // "+12" and "-.5" do; "=1+2,3" needs both, the apostrophe inside the quotes.
    for (const auto& c : cases)
        EXPECT_EQ(CsvExporter::field(c.in), c.out) << c.in.toStdString();
}

TEST(CsvExport, WritesOneLinePerBandInReadingOrder)
{
    // Items arrive in any order; the line reads top to bottom, then left to right.
    const QByteArray file = exportPages<CsvExporter>(
        {page(1, {band(0, {textItem(4, 0.5, "c"), textItem(0.5, 0.5, "b"), textItem(5, 0.1, "a,1")}, 0),
                  band(1, {report::LineItem{}}, 1), band(2, {textItem(0.5, 2.2, QStringLiteral("Zoë"))}, 2)}),
         page(2, {band(0, {textItem(0.5, 0.1, "next")}, 3)})});
    // UTF-8 with a byte-order mark, so that spreadsheet programs read the letters right.
    ASSERT_TRUE(file.startsWith("\xEF\xBB\xBF"));
    // "a,1" at y 0.1 comes first although it lies furthest right, then b and c at y 0.5 from the
    // left. The band holding only a line item writes no line, lines end in CR LF, and the second
    // page continues the same file.
    EXPECT_EQ(QString::fromUtf8(file.mid(3)), QStringLiteral("\"a,1\",b,c\r\nZoë\r\nnext\r\n"));
}

TEST(HtmlExport, WritesEscapedPositionedTextsOnEveryPage)
{
    const QString html = QString::fromUtf8(exportPages<HtmlExporter>({exporttest::everything(1), exporttest::everything(2)}));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
    EXPECT_TRUE(html.contains("<title>Checks &amp; more</title>"));
    // One page element per exported page; the escaped name shows up once on each.
    EXPECT_EQ(html.count("class=\"page\""), 2);
    EXPECT_EQ(html.count(QStringLiteral("Zoë Müller &amp; Söhne &lt;GmbH&gt;")), 2);
    EXPECT_FALSE(html.contains("<GmbH>"));
    // Positions and sizes are written in inches: the item at 0.5, 0.75 is 2 by 0.25 in.
    EXPECT_TRUE(html.contains("left:0.5in;top:0.75in;width:2in;height:0.25in;"));
    // The turned text is laid out in the turned box: 1 in wide, 0.3 in high, centred on its box.
    EXPECT_TRUE(html.contains("left:-0.35in;top:0.35in;width:1in;height:0.3in;transform:rotate(-90deg);"));
    EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
    EXPECT_TRUE(html.trimmed().endsWith("</html>"));
}

TEST(HtmlExport, ControlCharactersOfTheDataNeverReachTheDocument)
{
    auto control = textItem(1.25, 0.5, QStringLiteral("bell\x07 null\x01 del\x7F c1\u0085 tab\tend"));
    const QByteArray file = exportPages<HtmlExporter>({page(1, {band(0, {control}, 1)})});
    for (const char c : file) {
        const auto u = static_cast<unsigned char>(c);
        // Tab, newline and carriage return may stay; any other C0 control byte and DEL must not
        // appear.
        EXPECT_FALSE((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F) << int(u);
    }
    const QString html = QString::fromUtf8(file);
    // U+0085 is a C1 control and is dropped as well, although it is above 0x7F.
    EXPECT_FALSE(html.contains(QChar(0x85)));
    // Each dropped character leaves a visible mark; the rest of the text stays.
    EXPECT_TRUE(html.contains(QStringLiteral("bell\uFFFD null\uFFFD del\uFFFD c1\uFFFD tab\tend")));
}

TEST(XmlExport, WritesWellFormedPagesBandsAndItems)
{
    auto control = textItem(1.25, 0.5, QStringLiteral("bell\x07 & <tag>"));
    const QByteArray file = exportPages<XmlExporter>({exporttest::everything(1), page(2, {band(0, {control}, 1)})});
    QXmlStreamReader xml(file);
    int pages = 0, bands = 0, texts = 0, images = 0;
    QStringList values;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("report")) {
            EXPECT_EQ(xml.attributes().value("title"), QLatin1String("Checks & more"));
        }
        pages += name == QLatin1String("page");
        bands += name == QLatin1String("band");
        images += name == QLatin1String("image");
        if (name == QLatin1String("text")) {
            ++texts;
            // Only the item at left 1.25 is read; readElementText returns the decoded text, so the
            // escaped & and <tag> come back as typed.
            if (xml.attributes().value("left") == QLatin1String("1.25"))
                values.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(bands, 2);
    EXPECT_EQ(texts, 5);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(values, QStringList{QStringLiteral("bell\uFFFD & <tag>")});
}

TEST(RtfExport, WritesABalancedDocumentWithFramesAndPages)
{
    const QByteArray rtf = exportPages<RtfExporter>({exporttest::everything(1), exporttest::everything(2)});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    int depth = 0;
    bool negative = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;  // an escaped brace or backslash does not count
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Depth falling to zero before the last two bytes would mean the outer group closed early
        // with content after it; only a final brace, perhaps followed by one trailing byte, may
        // end it.
        negative |= depth < 0 || (depth == 0 && i + 2 < rtf.size());
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(negative);
    EXPECT_TRUE(rtf.contains("\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}"));
    // Twips, 1440 to the inch: x 0.5 in gives 720, y 0.75 in gives 1080, width 2 in gives 2880,
    // and height 0.25 in gives 360, written negative.
    EXPECT_TRUE(rtf.contains("\\posx720\\posy1080\\absw2880\\absh-360"));
    EXPECT_TRUE(rtf.contains("Zo\\u235? M\\u252?ller & S\\u246?hne <GmbH>"));
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_TRUE(rtf.contains("{\\sv 3}"));  // the ellipse shape
    // Two pages give exactly one page break, between them.
    EXPECT_EQ(rtf.count("\\page\n"), 1);
}

TEST(RtfExport, EscapesWhatRtfReservesAndEverythingBeyondAscii)
{
    EXPECT_EQ(RtfExporter::escape(QStringLiteral("a{b}\\c\nd\te")), QByteArray("a\\{b\\}\\\\c\\line d\\tab e"));
    // U+1F600 is written as its UTF-16 surrogate pair, each unit as a signed 16-bit number: 0xD83D
    // - 65536 = -10179 and 0xDE00 - 65536 = -8704. € is 8364.
    EXPECT_EQ(RtfExporter::escape(QStringLiteral("€ \U0001F600")), QByteArray("\\u8364? \\u-10179?\\u-8704?"));
}
