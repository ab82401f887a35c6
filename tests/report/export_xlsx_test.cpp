// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_pages.h"
#include "report/layout.h"
#include "report/xlsx_export.h"
#include "report_support.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using namespace report;
using exporttest::band;
using exporttest::page;
using exporttest::textItem;

namespace {

// Reads one member of a zip archive into memory with libzip and returns an empty array when the
// archive will not open, the entry is absent or the entry cannot be opened, so callers test
// isEmpty() to catch any of these.
QByteArray zipEntry(const QString& archive, const char* entry)
{
    // Receives libzip's open error code; only the null handle is acted on.
    int error = 0;
    zip_t* zip = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return QByteArray();
    QByteArray data;
    zip_stat_t stat;
    // Flags 0 look the entry up by its exact name, and stat.size is its uncompressed size, used to
    // size the buffer before reading.
    if (zip_stat(zip, entry, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, entry, 0)) {
            data.resize(qsizetype(stat.size));
            // The second resize trims the buffer to the bytes actually read; zip_fread returns -1
            // on failure, which std::max turns into 0, leaving an empty array rather than a
            // negative size.
            data.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(file, data.data(), stat.size))));
            zip_fclose(file);
        }
    }
    // Reached on every path after a successful open, whether or not the entry was found.
    zip_close(zip);
    return data;
}

} // namespace

// Each case pairs a cell text with the number plainNumber must give, or nullopt where the text has
// to stay text: leading zeros, grouping commas, a currency sign, exponent notation, the empty
// string and a 16-digit run are all refused.
TEST(XlsxExport, TellsPlainNumbersFromTexts)
{
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"1234.5", 1234.5}, {"-12", -12.0}, {"0", 0.0}, {"0.75", 0.75},
        {"00123", std::nullopt},             // a check number keeps its zeros
        {"021000021", std::nullopt},         // so does a routing number
        {"1,234.50", std::nullopt}, {"$5", std::nullopt}, {"1e5", std::nullopt}, {"", std::nullopt},
        {"1234567890123456", std::nullopt},  // more digits than a cell keeps
    };
    // The streamed text names the failing case in the gtest output.
    for (const auto& c : cases)
        EXPECT_EQ(XlsxExporter::plainNumber(c.text), c.value) << c.text.toStdString();
}

// Three bands over two pages give three rows, so a page break adds no row of its own; within a
// band items are ordered by x, so "1234.5" at x 3 lands in B1 after the text at x 0.5 in A1.
TEST(XlsxExport, WritesAWorkbookWithOneRowPerBand)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("checks.xlsx");
    XlsxExporter exporter(name);
    exporter.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    exporter.addPage(page(1, {band(0, {textItem(3, 0.1, "1234.5"), textItem(0.5, 0.2, QStringLiteral("Zoë & <Co>"))}, 0),
                              band(1, {textItem(0.5, 1.1, "00123")}, 1)}));
    exporter.addPage(page(2, {band(0, {textItem(0.5, 0.1, "last")}, 2)}));
    exporter.end();

    // Decoded as UTF-8 so that the "ë" in the payee compares as one character.
    const QString sheet = QString::fromUtf8(zipEntry(name, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // The trailing space matches only row start tags, not "</row>" or "<rows".
    EXPECT_EQ(sheet.count("<row "), 3);
    // The ampersand and both angle brackets must come out as XML entities.
    EXPECT_TRUE(sheet.contains(QStringLiteral("Zoë &amp; &lt;Co&gt;")));
    // The exact string proves B1 is a plain numeric cell: no t or s attribute, the number in <v>.
    EXPECT_TRUE(sheet.contains("<c r=\"B1\"><v>1234.5</v></c>"));
    // plainNumber refuses "00123", so it is written as text and keeps its zeros.
    EXPECT_TRUE(sheet.contains("00123"));
    EXPECT_TRUE(sheet.contains("last"));
    // A package without [Content_Types].xml is not valid Office Open XML.
    EXPECT_FALSE(zipEntry(name, "[Content_Types].xml").isEmpty());
}

namespace {

// The cells of the first sheet: reference -> (type attribute, style index, value or inline text).
struct Cell {
    // type is the c element's t attribute, empty for a numeric cell; style is its s attribute,
    // empty meaning style 0.
    QString type, style, value;
};
// Each <c> opens an entry keyed by its r reference and the next <v> or <t> fills that entry's
// value; an inline-string cell keeps its text in <is><t>, so it is found too.
std::map<QString, Cell> sheetCells(const QString& archive)
{
    std::map<QString, Cell> cells;
    QXmlStreamReader xml(zipEntry(archive, "xl/worksheets/sheet1.xml"));
    // Reference of the most recent <c>; a <v> or <t> met before any <c> would be filed under an
    // empty key.
    QString at;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("c")) {
            at = xml.attributes().value("r").toString();
            cells[at] = Cell{xml.attributes().value("t").toString(), xml.attributes().value("s").toString(), {}};
        } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
            // readElementText consumes through the end tag, so the loop resumes after the element.
            cells[at].value = xml.readElementText();
        }
    }
    return cells;
}

// The number format code of each cell style, by style index.
std::vector<QString> styleFormats(const QString& archive)
{
    // Custom numFmtId to formatCode, from the numFmts section, which the schema places before
    // cellXfs, so it is filled before any xf is read.
    std::map<QString, QString> codes;
    std::vector<QString> styles;
    QXmlStreamReader xml(zipEntry(archive, "xl/styles.xml"));
    // Limits the xf elements read to those inside cellXfs; xf children of cellStyleXfs would
    // otherwise shift every style index.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Checked before the start-element filter below, which would otherwise skip end tokens.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("numFmt"))
            codes[xml.attributes().value("numFmtId").toString()] = xml.attributes().value("formatCode").toString();
        else if (xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const QString id = xml.attributes().value("numFmtId").toString();
            // An id with no numFmt entry is a built-in format and is reported as "builtin:" plus
            // the id, e.g. "builtin:0" for a number with no custom code.
            styles.push_back(codes.count(id) ? codes[id] : QStringLiteral("builtin:") + id);
        }
    }
    return styles;
}

} // namespace

// Columns follow x: Payee at 0.5, Date at 3, Amount at 5 and Twice at 7 become A to D. 12345600
// units show as 1234.56, 10000 units to the currency unit. Dates arrive as spreadsheet day
// serials, and "CheckNo * 2" giving 2002 and 2004 gets the built-in format.
TEST(XlsxExport, AmountsAreNumbersAndDatesAreDatesWhateverTheirSize)
{
    // Laid out from the rows as the checks print: an amount of 1,234.56 shows with a thousands
    // separator, which a text cell would keep out of every sum.
    Definition d;
    d.band(BandKind::Detail) = Band{true, 1.0};
    using reporttest::textElement;
    d.addElement(textElement("Amount", ElementKind::Expression, BandKind::Detail, "Check.Amount", QRectF(5, 0.1, 1.5, 0.25)));
    // The mask becomes the cell's number format, so C2's 20.5 still shows as 20.50 in the
    // spreadsheet.
    d.elements.back().displayFormat = QStringLiteral("#,##0.00");
    d.addElement(textElement("Date", ElementKind::Expression, BandKind::Detail, "CheckDate", QRectF(3, 0.1, 1.5, 0.25)));
    d.addElement(textElement("Payee", ElementKind::Expression, BandKind::Detail, "PayeeCalc4", QRectF(0.5, 0.1, 2, 0.25)));
    d.addElement(textElement("Twice", ElementKind::Expression, BandKind::Detail, "CheckNo * 2", QRectF(7, 0.1, 1, 0.25)));
    TableRowSource rows = reporttest::checkRows(2);
    rows.setValue(0, report::checkColumnIndex("Amount"), QVariant::fromValue(Money::fromUnits(12345600)));

    QTemporaryDir dir;
    const QString name = dir.filePath("checks.xlsx");
    XlsxExporter exporter(name);
    LayoutEngine(d, rows).run(exporter);

    const auto cells = sheetCells(name);
    const auto formats = styleFormats(name);
    // A cell without an s attribute uses style 0, the first cellXfs entry; at() throws on an index
    // past the end, which fails the test.
    auto formatOf = [&](const Cell& c) { return formats.at(size_t(c.style.isEmpty() ? 0 : c.style.toInt())); };
    const struct {
        const char* cell;
        const char* value;
        const char* format;  // nullptr: a text cell
    } expected[] = {
        {"A1", "Payee 1", nullptr},  {"B1", "45356", "mm/dd/yyyy"}, {"C1", "1234.56", "#,##0.00"},
        {"D1", "2002", "builtin:0"}, {"A2", "Payee 2", nullptr},  {"B2", "45357", "mm/dd/yyyy"},
        {"C2", "20.5", "#,##0.00"},  {"D2", "2004", "builtin:0"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cell);
        // Stops at the first missing cell, since cells.at below would throw.
        ASSERT_TRUE(cells.count(QLatin1String(e.cell)));
        const Cell& c = cells.at(QLatin1String(e.cell));
        EXPECT_EQ(c.value, QLatin1String(e.value));
        if (e.format) {
            // A numeric cell may leave out t or write "n"; both mean number.
            EXPECT_TRUE(c.type.isEmpty() || c.type == QLatin1String("n")) << c.type.toStdString();
            EXPECT_EQ(formatOf(c), QLatin1String(e.format));
        } else {
            EXPECT_TRUE(c.type == QLatin1String("str") || c.type == QLatin1String("inlineStr") || c.type == QLatin1String("s"))
                << c.type.toStdString();
        }
    }
}

// cellFormat turns report masks into spreadsheet codes: single-quoted literals become
// double-quoted, "nn" minutes become "mm" and am/pm is upper-cased; an empty mask falls back per
// kind, "#,##0.00" for Money, "hh:mm:ss" for Time, an empty code for Number.
TEST(XlsxExport, DisplayMasksBecomeCellFormats)
{
    const struct {
        TextItem::ValueKind kind;
        const char* mask;
        const char* format;
    } cases[] = {
        {TextItem::ValueKind::Money, "", "#,##0.00"},
        {TextItem::ValueKind::Money, "'$'#,##0.00;('$'#,##0.00)", "\"$\"#,##0.00;(\"$\"#,##0.00)"},
        {TextItem::ValueKind::Number, "000000", "000000"},
        {TextItem::ValueKind::Number, "", ""},
        {TextItem::ValueKind::Date, "dd.mm.yyyy", "dd.mm.yyyy"},
        {TextItem::ValueKind::Date, "mmmm d, yyyy", "mmmm d, yyyy"},
        {TextItem::ValueKind::DateTime, "yyyy-mm-dd hh:nn am/pm", "yyyy-mm-dd hh:mm AM/PM"},
        {TextItem::ValueKind::Time, "", "hh:mm:ss"},
    };
    for (const auto& c : cases) {
        TextItem item;
        item.valueKind = c.kind;
        item.displayFormat = QLatin1String(c.mask);
        EXPECT_EQ(XlsxExporter::cellFormat(item), QString::fromLatin1(c.format)) << c.mask;
    }
    // A TextItem left at its defaults yields no format at all, unlike the empty code an unmasked
    // Number gets.
    EXPECT_EQ(XlsxExporter::cellFormat(TextItem{}), std::nullopt);
}
