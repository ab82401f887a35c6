// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/printer_output.h"

#include "report/report_error.h"
#include "report_support.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QBuffer>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Seven rows give three pages with this template, as the tests below assert.
Definition checkTemplate()
{
    Definition d;
    d.page.title = QStringLiteral("Weekly checks");
    d.band(BandKind::Detail) = Band{true, 3.5};
    d.addElement(reporttest::textElement(QStringLiteral("Payee"), ElementKind::Expression, BandKind::Detail,
                                         QStringLiteral("PayeeCalc4")));
    Element amount = reporttest::textElement(QStringLiteral("Amount"), ElementKind::Expression, BandKind::Detail,
                                             QStringLiteral("Amount"), QRectF(6.5, 0.8, 1.5, 0.3));
    amount.displayFormat = QStringLiteral("**#,##0.00");
    d.addElement(amount);
    Element box;
    box.kind = ElementKind::Shape;
    // A shape slightly larger than the amount box, so it frames the amount.
    box.geometry = QRectF(6.4, 0.75, 1.7, 0.4);
    d.addElement(box);
    return d;
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    // Returns an empty array when the file can't be opened, so the byte checks fail rather than
    // throw.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPageCount(const QByteArray& pdf)
{
    // Counts page objects by their /Type /Page entries; [^s] keeps the /Pages tree node out of the
    // count.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A sink that breaks down part-way, as a full disk would.
class FailingSink : public PageSink {
public:
    explicit FailingSink(PageSink& inner) : next(inner) {}
    void begin(const DocumentInfo& info) override { next.begin(info); }
    void addPage(const Page& page) override
    {
        // The page reaches the exporter before the throw, so the failure strikes after output has
        // begun.
        next.addPage(page);
        throw ExportError(QStringLiteral("disk full"));
    }
    void end() override { next.end(); }

private:
    // Held by reference; the wrapped sink must outlive this one.
    PageSink& next;
};

} // namespace

TEST(ReportPdf, WritesAReadableDocument)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("checks.pdf"));
    const auto rows = reporttest::checkRows(7);
    PdfExporter pdf(file);
    // run returns the number of pages sent to the exporter.
    EXPECT_EQ(LayoutEngine(checkTemplate(), rows).run(pdf), 3);
    const QByteArray bytes = readAll(file);
    ASSERT_GT(bytes.size(), 0);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Trimmed because a line break may follow the end marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdfPageCount(bytes), 3);
    EXPECT_TRUE(bytes.contains("FontFile2")) << "fonts are embedded";
    // Only the target file is left, with no temporary or partial file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("checks.pdf")});
}

TEST(ReportPdf, FailedExportLeavesNothingBehind)
{
    QTemporaryDir dir;
    const auto rows = reporttest::checkRows(4);
    {
        PdfExporter pdf(dir.filePath(QStringLiteral("broken.pdf")));
        FailingSink failing(pdf);
        EXPECT_THROW(LayoutEngine(checkTemplate(), rows).run(failing), ExportError);
    }
    // An output folder that does not exist also fails with ExportError.
    EXPECT_THROW(
        {
            PdfExporter pdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
            LayoutEngine(checkTemplate(), rows).run(pdf);
        },
        ExportError);
    const auto empty = reporttest::checkRows(0);
    PdfExporter pdf(dir.filePath(QStringLiteral("empty.pdf")));
    // Exporting zero rows throws ExportError as well.
    EXPECT_THROW(LayoutEngine(checkTemplate(), empty).run(pdf), ExportError);
    // None of the three failed exports leaves a file in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ReportPrinting, AppliesTheReportsPrinterSettings)
{
    PageSetup setup;
    setup.paper = PaperKind::Legal;
    setup.orientation = Orientation::Landscape;
    setup.printer.outputBin = OutputBin::Manual;
    // PDF output lets the printer settings be checked without a real printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPrinterSettings(printer, setup);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);

    // A driver paper code (Windows' 9 is A4) wins over the report's paper.
    setup.printer.customPaperCode = 9;
    // Applying the settings again to the same printer shows the driver code overriding the Legal
    // paper set before.
    applyPrinterSettings(printer, setup);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

// The printer's paper must be the page the layout filled, or the print lands off its stock.
TEST(ReportPrinting, PrinterPaperIsTheLaidOutPage)
{
    const struct {
        PaperKind paper;
        Orientation orientation;
    } cases[] = {
        {PaperKind::Letter, Orientation::Portrait},  {PaperKind::Legal, Orientation::Portrait},
        {PaperKind::A4, Orientation::Portrait},      {PaperKind::Executive, Orientation::Portrait},
        {PaperKind::Executive, Orientation::Landscape}, {PaperKind::Custom, Orientation::Portrait},
        {PaperKind::Custom, Orientation::Landscape},
    };
    for (const auto& c : cases) {
        // Paper and orientation are packed into one number to label the case.
        SCOPED_TRACE(int(c.paper) * 10 + int(c.orientation));
        PageSetup setup;
        setup.paper = c.paper;
        setup.orientation = c.orientation;
        // The custom size matters only for the Custom cases.
        setup.customSize = QSizeF(6.0, 8.75);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        applyPrinterSettings(printer, setup);
        // fullRect covers the whole sheet, margins included, in inches.
        const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
        // setup.pageSize() is the size the layout fills, orientation included.
        EXPECT_NEAR(paper.width(), setup.pageSize().width(), 0.01);
        EXPECT_NEAR(paper.height(), setup.pageSize().height(), 0.01);
    }
}

TEST(ReportPrinting, PrintsRangesCopiesAndCollation)
{
    QTemporaryDir dir;
    PageCollector pages;
    const auto rows = reporttest::checkRows(7);
    LayoutEngine(checkTemplate(), rows).run(pages);
    ASSERT_EQ(pages.pages.size(), 3u);

    // From 0 prints every page; "range past the end" prints only page 3; collated copies give 3 ×
    // 2 = 6 pages, uncollated ones 2 × 3 = 6.
    const struct {
        const char* name;
        int from, to, copies;
        bool collate;
        int expectedPages;
    } cases[] = {
        {"all", 0, 0, 1, false, 3},
        {"range", 2, 3, 1, false, 2},
        {"range past the end", 3, 9, 1, false, 1},
        {"collated copies", 0, 0, 2, true, 6},
        {"uncollated copies", 2, 3, 3, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        // The template's page setup gives the printer the paper the pages were laid out on.
        applyPrinterSettings(printer, checkTemplate().page);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            // max keeps the end of the range from falling below its start.
            printer.setFromTo(c.from, std::max(c.from, c.to));
        }
        printPages(printer, pages.pages);
        const QByteArray bytes = readAll(file);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(pdfPageCount(bytes), c.expectedPages);
    }
}

namespace {

// One page per kind of primitive, each well inside the paper so that a small move keeps it whole.
std::vector<Page> onePrimitivePerPage()
{
    // A small sheet keeps the rasterized images small.
    const QSizeF paper(4.0, 3.0);
    std::vector<Item> items;
    TextItem text;
    text.box = QRectF(1.0, 1.0, 2.0, 0.5);
    text.text = QStringLiteral("Pay 12.34");
    items.push_back(text);
    items.push_back(LineItem{QPointF(0.7, 0.8), QPointF(3.1, 2.2), Pen{PenStyle::Solid, Qt::black, 0.02}});
    items.push_back(RectItem{QRectF(0.8, 0.9, 2.2, 1.1), Pen{}, Brush{BrushStyle::Solid, Qt::gray}, 0.1});
    items.push_back(EllipseItem{QRectF(1.2, 0.7, 1.3, 1.5), Pen{PenStyle::Solid, Qt::black, 0.03}, Brush{}});
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    items.push_back(ImageItem{QRectF(1.5, 1.0, 0.8, 0.8), png, QStringLiteral("png"), ImageFit::Stretch, true});
    std::vector<Page> pages;
    for (const Item& item : items) {
        Page page;
        // Page numbers are 1-based.
        page.number = int(pages.size()) + 1;
        page.size = paper;
        // One band covering the whole sheet holds the single item.
        page.bands.push_back(PrintedBand{BandKind::Detail, QRectF(QPointF(), paper), 0, {item}});
        pages.push_back(page);
    }
    return pages;
}

// The pages of a PDF as pdftoppm draws them at 100 dpi, where 0.01 in is exactly one pixel.
std::vector<QImage> rasterize(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    // The tool writes one PNG per page, named from the prefix and the page number.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> images;
    // Reading stops at the first page file that is missing, so the vector holds one image per page
    // written.
    for (int n = 1;; ++n) {
        QImage image(prefix + QStringLiteral("-%1.png").arg(n));
        if (image.isNull())
            break;
        images.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return images;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// How many pixels of `moved` differ from `original` moved by (dx, dy).
int pixelsNotMovedBy(const QImage& original, const QImage& moved, int dx, int dy)
{
    int differing = 0;
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x) {
            const QPoint from(x - dx, y - dy);
            // Pixels shifted in from outside the original count as white.
            const QRgb expected = original.rect().contains(from) ? original.pixel(from) : qRgb(255, 255, 255);
            // A gray difference of up to 8 levels is tolerated for anti-aliasing.
            differing += qAbs(qGray(moved.pixel(x, y)) - qGray(expected)) > 8 ? 1 : 0;
        }
    return differing;
}

} // namespace

// A printer's offset moves every primitive by exactly that much, whatever the printer's resolution;
// the PDF export of the same pages stays where the design put it.
TEST(ReportPrinting, PrinterOffsetMovesEveryPrimitiveOnlyWhenPrinting)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const std::vector<Page> pages = onePrimitivePerPage();
    // At 100 dpi this is 5 px right and 3 px up, the translate(5, -3) checked below.
    const PrinterOffset offset{0.05, -0.03};
    const auto print = [&](const QString& name, int resolution, PrinterOffset by) {
        const QString file = dir.filePath(name + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(resolution);
        // An exact page size makes the printer's paper the 4 by 3 in page.
        printer.setPageSize(QPageSize(pages[0].size, QPageSize::Inch, QString(), QPageSize::ExactMatch));
        printPages(printer, pages, by);
        // Confirms the printer kept the requested resolution, so both resolutions are really
        // tested.
        EXPECT_EQ(printer.resolution(), resolution);
        return rasterize(file);
    };
    const QString exportFile = dir.filePath(QStringLiteral("export.pdf"));
    {
        PdfExporter pdf(exportFile);
        // The exporter is fed the pages directly, without a layout run.
        pdf.begin(DocumentInfo{QStringLiteral("Offsets"), pages[0].size, false});
        for (const Page& page : pages)
            pdf.addPage(page);
        pdf.end();
    }
    const std::vector<QImage> exported = rasterize(exportFile);
    ASSERT_EQ(exported.size(), pages.size());

    for (const int resolution : {300, 1200}) {
        SCOPED_TRACE(resolution);
        const std::vector<QImage> plain = print(QStringLiteral("plain%1").arg(resolution), resolution, {});
        const std::vector<QImage> moved = print(QStringLiteral("moved%1").arg(resolution), resolution, offset);
        ASSERT_EQ(plain.size(), pages.size());
        ASSERT_EQ(moved.size(), pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QRect design = inkBounds(plain[i]);
            ASSERT_FALSE(design.isEmpty());
            EXPECT_EQ(inkBounds(moved[i]), design.translated(5, -3));
            // Every pixel must match the plain print moved by the offset, not just the bounds.
            EXPECT_EQ(pixelsNotMovedBy(plain[i], moved[i], 5, -3), 0);
            const QRect exportedInk = inkBounds(exported[i]);
            // The export ignores the offset and stays within one pixel of the plain print.
            EXPECT_LE(qAbs(exportedInk.left() - design.left()), 1);
            EXPECT_LE(qAbs(exportedInk.top() - design.top()), 1);
            EXPECT_LE(qAbs(exportedInk.right() - design.right()), 1);
            EXPECT_LE(qAbs(exportedInk.bottom() - design.bottom()), 1);
        }
    }
}
