// SPDX-License-Identifier: GPL-3.0-or-later
// Every default template keeps the longest texts a check can carry inside their boxes: on the
// laid-out pages, on a PDF page read back by an independent rasteriser, and in the text export.
#include "report/check_columns.h"
#include "report/definition.h"
#include "report/fonts.h"
#include "report/layout.h"
#include "report/micr_font.h"
#include "text/money.h"
#include "report/pdf_export.h"
#include "report/rows.h"
#include "report/text_export.h"
#include "report/text_fit.h"
#include "text/numwords.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lays out each default template with one print row per worst-case check and inspects the result
// three ways: the glyph ink measured from the same text layout the painter uses, a PDF rasterised
// by pdftoppm and scanned pixel by pixel, and the character grid of the text export. cases()
// builds the checks and rowsFor() turns one into a row keyed by the check columns. layOut() loads
// a template from the directory given at build time and runs the layout engine into a page
// collector. forEachText() walks the text items that the tests measure. The suite loads the MICR
// font once, before any test, because every row fills the MICR column.
const QString kTemplateDir = QStringLiteral(QUILLMERE_TEMPLATE_SOURCES);
// Each layout test runs every case on each of these six templates and requires exactly one page
// per run.
const QStringList kTemplateFiles = {
    QStringLiteral("check_on_top.json"),    QStringLiteral("check_in_middle.json"),
    QStringLiteral("check_on_bottom.json"), QStringLiteral("three_per_page.json"),
    QStringLiteral("personal_with_stub.json"), QStringLiteral("blank_stock_check_on_top.json"),
};

// What the print rows put after the amount in words.
QString withFiller(const QString& words)
{
    QString filler = QStringLiteral(" ");
    // The filler is a blank followed by 62 "* " pairs, 125 characters in all. For "One Cent" the
    // row value is 8 + 125 = 133 characters.
    for (int i = 0; i < 62; ++i)
        filler += QStringLiteral("* ");
    // The cut to 512 characters only takes effect when the words themselves are longer than 387
    // characters.
    return (words + filler).left(512);
}

// The longest amounts in words of each language (searched group by group over every amount the
// drivers can write); Spanish writes no money, so its longest number stands in.
QString longestWords(const QString& language)
{
    struct Amount {
        const char* language;
        QLocale locale;
        int major, minor;
    };
    static const Amount amounts[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), 373373373, 73},
        {"German", QLocale(QLocale::German, QLocale::Germany), 737737737, 37},
        {"French", QLocale(QLocale::French, QLocale::France), 494494494, 94},
        {"Italian", QLocale(QLocale::Italian, QLocale::Italy), 454454454, 54},
        {"Spanish", QLocale(QLocale::Spanish, QLocale::UnitedStates), 454454454, -1},
        {"Turkish", QLocale(QLocale::Turkish, QLocale::Turkey), 868868868, 68},
    };
    for (const Amount& a : amounts)
        if (language == QLatin1String(a.language)) {
            TNumWords words(a.locale);
            // With no minor part the number is written in the male gender. Otherwise IMoney writes
            // the major and minor parts together.
            return a.minor < 0 ? words.Number(a.major, genMale) : words.IMoney(a.major, a.minor, false);
        }
    // A language not in the table gives empty words. cases() only passes the six languages listed
    // above, so it never reaches this return.
    return {};
}

// One worst case. The same payee and memo go into all four lines of each group, and words holds
// the expected start of the amount-in-words text.
struct CheckCase {
    const char* name;
    QString payee;
    QString memo;
    text::Money amount;
    QString words;  // before the filler
};

std::vector<CheckCase> cases()
{
    // leftJustified pads this name with dots up to 98 characters but does not cut it if it is
    // longer.
    const QString payee98 = QStringLiteral(
        "Northwind Heating, Plumbing & Industrial Refrigeration Supply Company of Greater Anytown, Inc.");
    const QString memo = QStringLiteral(
        "Invoices 88231, 88232 and 88240 (October service visits, parts and labour), account 55-1029-7741");
    std::vector<CheckCase> out = {
        {"long payee", payee98.leftJustified(98, QLatin1Char('.')), QStringLiteral("Rent"),
         text::Money::fromUnits(12345), QStringLiteral("One Dollar and 23/100")},
        {"long memo", QStringLiteral("Ann Lee"), memo, text::Money::fromUnits(100), QStringLiteral("One Cent")},
        {"largest figures", QStringLiteral("Ann Lee"), QString(), text::Money::fromUnits(99999999999LL * 100),
         QString()},
        {"filler alone", QStringLiteral("Ann Lee"), QString(), text::Money::fromUnits(0), QString()},
        {"non-Latin payee", QStringLiteral("Ελληνική Εταιρεία Εμπορίου Ανώνυμη Εταιρεία και Συνεργάτες Θεσσαλονίκης"),
         QString(), text::Money::fromUnits(500), QStringLiteral("Five Cents")},
    };
    // These cases come after the five fixed ones, so English is index 5, German 6 and French 7.
    // The PDF test relies on that order.
    for (const char* language : {"English", "German", "French", "Italian", "Spanish", "Turkish"})
        out.push_back({language, QStringLiteral("Ann Lee"), QString(), text::Money::fromUnits(99999999999LL * 100),
                       longestWords(QLatin1String(language))});
    return out;
}

// Builds a one-row source whose columns are exactly the names from checkColumns(), in that order.
report::TableRowSource rowsFor(const CheckCase& c)
{
    QStringList names;
    for (const auto& column : report::checkColumns())
        names << column.name;
    report::TableRowSource rows(names);
    // Columns not set below stay as invalid QVariants in the row.
    std::vector<QVariant> row(size_t(names.size()));
    auto set = [&](const QString& column, const QVariant& value) {
        // Every name passed here must be one of the check columns, because the returned index is
        // used directly as a vector index.
        row[size_t(rows.columnIndex(column))] = value;
    };
    set(QStringLiteral("CheckNo"), 2147483647);
    set(QStringLiteral("CheckDate"), QDate(2026, 12, 31));
    set(QStringLiteral("MICR"), QStringLiteral("A021000021A  C123456789C  4477"));
    // All four numbered lines get the same text, so a multi-line group is at its longest on every
    // line.
    for (int i = 1; i <= 4; ++i) {
        set(QStringLiteral("Payee%1").arg(i), c.payee);
        set(QStringLiteral("PayeeCalc%1").arg(i), c.payee);
        set(QStringLiteral("Memo%1").arg(i), c.memo);
        set(QStringLiteral("MemoCalc%1").arg(i), c.memo);
        set(QStringLiteral("DataPersonalInfo%1").arg(i), QStringLiteral("Harbor Lane Bakery and Catering LLC"));
        set(QStringLiteral("DataBankingInfo%1").arg(i), QStringLiteral("First Example Bank of Anytown"));
    }
    set(QStringLiteral("Amount"), QVariant::fromValue(c.amount));
    set(QStringLiteral("AmountInWords"), withFiller(c.words));
    set(QStringLiteral("DataFractional"), QStringLiteral("1-2/210"));
    rows.addRow(row);
    return rows;
}

// Where the glyphs of a text item put ink, in inches on the page, set as the painter sets them.
QRectF inkRect(const report::TextItem& t)
{
    constexpr double kU = report::kTextUnitsPerInch;
    QTextLayout layout;
    Qt::Alignment align = Qt::AlignLeft;
    if (t.hAlign == report::HAlign::Right)
        align = Qt::AlignRight;
    else if (t.hAlign == report::HAlign::Center)
        align = Qt::AlignHCenter;
    // This uses the same set-up function, font mapping, width, wrap and alignment as printing. The
    // returned size is the height of the laid-out text used for vertical alignment below.
    const QSizeF size = report::setUpTextLayout(layout, t.text, report::layoutFont(t.font), t.box.width() * kU,
                                                t.wordWrap, align);
    // top is the vertical offset of the layout inside the box. For a box 100 units tall holding 80
    // units of text, Bottom gives 20 and Center gives 10. Text taller than the box gives a
    // negative top, which pushes ink above the box.
    double top = 0.0;
    if (t.vAlign == report::VAlign::Bottom)
        top = t.box.height() * kU - size.height();
    else if (t.vAlign == report::VAlign::Center)
        top = (t.box.height() * kU - size.height()) / 2.0;
    QRectF ink;
    // The ink is the union of glyph outline bounds, each shifted to its glyph's position. It
    // therefore follows the actual outlines rather than the advance widths, so overhanging glyphs
    // count.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QRectF glyph = font.pathForGlyph(indexes[i]).boundingRect();
            // Glyphs with no outline, such as blanks, have empty bounds and are skipped so they do
            // not stretch the union.
            if (!glyph.isEmpty())
                ink |= glyph.translated(positions[i] + QPointF(0.0, top));
        }
    }
    // Text with no ink at all returns a null rect, which the caller treats as nothing to check.
    if (ink.isNull())
        return {};
    // Converts the ink from layout units back to inches and offsets it by the box's top-left
    // corner, giving page coordinates.
    return QRectF(t.box.left() + ink.left() / kU, t.box.top() + ink.top() / kU, ink.width() / kU, ink.height() / kU);
}

// Each call loads the template again and lays out a single row, so the pages reflect only that
// case.
std::vector<report::Page> layOut(const QString& file, const CheckCase& c)
{
    const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(file));
    const report::TableRowSource rows = rowsFor(c);
    report::LayoutEngine engine(def, rows);
    report::PageCollector pages;
    engine.run(pages);
    return pages.pages;
}

// Visits only the TextItem alternatives of each band's items. Lines, frames, ellipses and images
// are passed over.
void forEachText(const report::Page& page, const std::function<void(const report::TextItem&)>& f)
{
    for (const report::PrintedBand& band : page.bands)
        for (const report::Item& item : band.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                f(*t);
}

class CheckInk : public ::testing::Test {
protected:
    // A failed load stops the whole suite, because without the MICR font the MICR line would be
    // measured in another font.
    static void SetUpTestSuite() { ASSERT_TRUE(report::loadMicrFont()); }
};

// On the laid-out primitives: no glyph of any text leaves its box, and the payee, the figures and
// the amount in words print whole (shrunk, never cut), with only the filler cut at the box's end.
TEST_F(CheckInk, LongestTextsStayInTheirBoxesOnEveryDefaultTemplate)
{
    // 0.0005 in is a twentieth of a dot even at 100 dpi.
    const double tolerance = 0.0005;  // inches, well under a printer dot
    for (const QString& file : kTemplateFiles) {
        for (const CheckCase& c : cases()) {
            SCOPED_TRACE(file.toStdString() + " / " + c.name);
            const std::vector<report::Page> pages = layOut(file, c);
            ASSERT_EQ(pages.size(), 1u);
            // Counts the items whose name ends in "Words". Each template must show at least one,
            // so the words checks cannot pass vacuously.
            int words = 0;
            forEachText(pages.front(), [&](const report::TextItem& t) {
                SCOPED_TRACE(t.elementName.toStdString());
                // The layout engine flags text it cannot print properly with error and a problem
                // message. No case here may set it.
                EXPECT_FALSE(t.error) << t.problem.toStdString();
                const QRectF ink = inkRect(t);
                if (!ink.isNull()) {
                    EXPECT_TRUE(t.box.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(ink))
                        << "ink " << ink.left() << ".." << ink.right() << " x " << ink.top() << ".." << ink.bottom()
                        << " box " << t.box.left() << ".." << t.box.right() << " x " << t.box.top() << ".."
                        << t.box.bottom() << " text \"" << t.text.toStdString() << "\" at " << t.font.pointSize;
                }
                const QString name = t.elementName;
                if (name.endsWith(QLatin1String("Words"))) {
                    ++words;
                    // The words must appear whole as a prefix, the font may shrink no lower than 5
                    // pt, and fillerLength must cover the entire rest of the text. So the only
                    // thing cut at the box's end is filler.
                    EXPECT_TRUE(t.text.startsWith(c.words)) << t.text.toStdString();
                    EXPECT_GE(t.font.pointSize, 5.0);
                    EXPECT_EQ(report::fillerLength(t.text.mid(c.words.size())), t.text.size() - c.words.size())
                        << "only filler follows the words";
                }
                // A stub's payee lines are the holder's note: there a payee may be cut at the box.
                if (name.startsWith(QLatin1String("PayeeCalc")) && !t.text.isEmpty()) {
                    // A payee calc line must print exactly as given: shrunk to fit but not
                    // shortened.
                    EXPECT_EQ(t.text, c.payee);
                }
                if (name.endsWith(QLatin1String("Amount")) && !t.text.isEmpty() && c.amount.units() > 0) {
                    // In the largest-figures case the printed amount must begin with its leading
                    // 9, so figures are never lost from the front. Smaller amounts pass this check
                    // trivially.
                    EXPECT_TRUE(t.text.startsWith(QLatin1Char('9')) || c.amount.units() < 99999999999LL * 100)
                        << t.text.toStdString();
                }
            });
            EXPECT_GE(words, 1);
        }
    }
}

// The same page read back from a PDF by pdftoppm: every dark pixel lies in the box of the item
// that drew it (text boxes, and lines and frames with their pen).
TEST_F(CheckInk, PdfPageReadBackHasNoInkOutsideTheBoxes)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Without the external rasteriser the test is skipped rather than failed.
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    // Index 7 of cases() is French; the name assertion catches any change to the order of the
    // cases.
    const CheckCase french = cases()[7];
    ASSERT_STREQ(french.name, "French");
    const std::vector<report::Page> pages = layOut(QStringLiteral("blank_stock_check_on_top.json"), french);
    ASSERT_EQ(pages.size(), 1u);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("check.pdf"));
    {
        report::PdfExporter exporter(pdf);
        exporter.begin(report::DocumentInfo{QStringLiteral("ink"), pages.front().size, false});
        exporter.addPage(pages.front());
        exporter.end();
    }
    // At 150 dpi one pixel is 1/150 in, and pixel (x, y) is tested at its centre, ((x + 0.5) /
    // 150, (y + 0.5) / 150) in.
    constexpr int kDpi = 150;
    QProcess run;
    // With -singlefile, pdftoppm writes the page as page.png without a page-number suffix, in
    // greyscale.
    run.start(pdftoppm, {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(run.waitForFinished(60000));
    QImage image(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(image.isNull());
    // Converting to one byte per pixel lets line[x] be compared directly with the darkness
    // threshold.
    image = image.convertToFormat(QImage::Format_Grayscale8);

    std::vector<QRectF> allowed;  // inches
    // A margin of 1.5 pixels, 0.01 in at 150 dpi, allows for anti-aliased edges.
    const double pixel = 1.5 / kDpi;
    for (const report::PrintedBand& band : pages.front().bands)
        for (const report::Item& item : band.items) {
            if (const auto* t = std::get_if<report::TextItem>(&item)) {
                allowed.push_back(t->box.adjusted(-pixel, -pixel, pixel, pixel));
            } else if (const auto* l = std::get_if<report::LineItem>(&item)) {
                // A line's allowed area is the rectangle spanned by its end points, grown by half
                // the pen width plus the margin. normalized() keeps the rectangle valid when the
                // end points run right-to-left or bottom-to-top.
                const double w = l->pen.width / 2 + pixel;
                allowed.push_back(QRectF(l->from, l->to).normalized().adjusted(-w, -w, w, w));
            } else if (const auto* r = std::get_if<report::RectItem>(&item)) {
                const double w = r->pen.width / 2 + pixel;
                allowed.push_back(r->box.normalized().adjusted(-w, -w, w, w));
            } else if (const auto* e = std::get_if<report::EllipseItem>(&item)) {
                const double w = e->pen.width / 2 + pixel;
                allowed.push_back(e->box.normalized().adjusted(-w, -w, w, w));
            } else if (const auto* i = std::get_if<report::ImageItem>(&item)) {
                allowed.push_back(i->box.adjusted(-pixel, -pixel, pixel, pixel));
            }
        }
    // stray counts dark pixels that fall outside every allowed rectangle, and first records where
    // the earliest one lies for the failure message.
    int stray = 0;
    QPointF first;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Only values below 160 of 255 count as ink, so faint anti-aliasing is ignored.
            if (line[x] >= 160)
                continue;
            const QPointF at((x + 0.5) / kDpi, (y + 0.5) / kDpi);
            const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const QRectF& r) { return r.contains(at); });
            // The post-increment compares the old count, so first is set only for the first stray
            // pixel.
            if (!inside && stray++ == 0)
                first = at;
        }
    }
    EXPECT_EQ(stray, 0) << "first stray ink at " << first.x() << ", " << first.y() << " in";
}

// The text export keeps each text in the character cells under its box: nothing written outside
// them, so that a long payee or amount never runs into a label.
TEST_F(CheckInk, TextExportKeepsEveryTextInItsCells)
{
    // Rounds to the nearest cell. At 10 cells per inch, 1.04 in gives cell 10 and 1.06 in gives
    // cell 11.
    auto cell = [](double inches, double perInch) { return int(std::floor(inches * perInch + 0.5)); };
    for (const QString& file : kTemplateFiles) {
        for (const CheckCase& c : cases()) {
            SCOPED_TRACE(file.toStdString() + " / " + c.name);
            const std::vector<report::Page> pages = layOut(file, c);
            ASSERT_EQ(pages.size(), 1u);
            std::vector<QRect> cells;
            forEachText(pages.front(), [&](const report::TextItem& t) {
                const int left = cell(t.box.left(), report::TextExporter::kCharsPerInch);
                const int top = cell(t.box.top(), report::TextExporter::kLinesPerInch);
                // A box narrower than half a cell would round to zero width, so each box keeps at
                // least the one cell under its left edge.
                const int width = std::max(1, cell(t.box.right(), report::TextExporter::kCharsPerInch) - left);
                const int height = std::max(1, cell(t.box.bottom(), report::TextExporter::kLinesPerInch) - top);
                cells.push_back(QRect(left, top, width, height));
            });
            // Only text boxes contribute cells, so any non-blank character in the rendered page
            // must fall under a text box.
            const QStringList lines = report::TextExporter::renderPage(pages.front());
            for (int row = 0; row < lines.size(); ++row) {
                // Converting to UTF-32 makes a column one code point, so a non-Latin payee counts
                // one cell per character.
                const std::u32string chars = lines[row].toStdU32String();
                for (size_t column = 0; column < chars.size(); ++column) {
                    if (chars[column] == U' ')
                        continue;
                    const QPoint at(int(column), row);
                    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](const QRect& r) { return r.contains(at); }))
                        << "line " << row << " column " << column << ": " << lines[row].toStdString();
                }
            }
        }
    }
}

} // namespace
