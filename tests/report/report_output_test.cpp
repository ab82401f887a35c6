#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/printer_output.h"

#include "report/report_error.h"
#include "report_support.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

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
    box.geometry = QRectF(6.4, 0.75, 1.7, 0.4);
    d.addElement(box);
    return d;
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPageCount(const QByteArray& pdf)
{
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A sink that breaks down part-way, as a full disk would.
class FailingSink : public PageSink {
public:
    explicit FailingSink(PageSink& inner) : next(inner) {}
    void begin(const DocumentInfo& info) override { next.begin(info); }
    void addPage(const Page& page) override
    {
        next.addPage(page);
        throw ExportError(QStringLiteral("disk full"));
    }
    void end() override { next.end(); }

private:
    PageSink& next;
};

} // namespace

TEST(ReportPdf, WritesAReadableDocument)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("checks.pdf"));
    const auto rows = reporttest::checkRows(7);
    PdfExporter pdf(file);
    EXPECT_EQ(LayoutEngine(checkTemplate(), rows).run(pdf), 3);
    const QByteArray bytes = readAll(file);
    ASSERT_GT(bytes.size(), 0);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdfPageCount(bytes), 3);
    EXPECT_TRUE(bytes.contains("FontFile2")) << "fonts are embedded";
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
    EXPECT_THROW(
        {
            PdfExporter pdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
            LayoutEngine(checkTemplate(), rows).run(pdf);
        },
        ExportError);
    const auto empty = reporttest::checkRows(0);
    PdfExporter pdf(dir.filePath(QStringLiteral("empty.pdf")));
    EXPECT_THROW(LayoutEngine(checkTemplate(), empty).run(pdf), ExportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ReportPrinting, AppliesTheReportsPrinterSettings)
{
    PageSetup setup;
    setup.paper = PaperKind::Legal;
    setup.orientation = Orientation::Landscape;
    setup.printer.outputBin = OutputBin::Manual;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPrinterSettings(printer, setup);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);

    // A driver paper code (Windows' 9 is A4) wins over the report's paper.
    setup.printer.customPaperCode = 9;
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
        SCOPED_TRACE(int(c.paper) * 10 + int(c.orientation));
        PageSetup setup;
        setup.paper = c.paper;
        setup.orientation = c.orientation;
        setup.customSize = QSizeF(6.0, 8.75);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        applyPrinterSettings(printer, setup);
        const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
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
        applyPrinterSettings(printer, checkTemplate().page);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, std::max(c.from, c.to));
        }
        printPages(printer, pages.pages);
        const QByteArray bytes = readAll(file);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(pdfPageCount(bytes), c.expectedPages);
    }
}
