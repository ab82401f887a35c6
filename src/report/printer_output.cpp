// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/printer_output.h"

#include "report/painter.h"
#include "report/report_error.h"

#include <QPageLayout>
#include <QPrinterInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// First and Upper both go to the upper tray, and Last goes to FormSource; the return after the
// switch covers any value outside the enum.
QPrinter::PaperSource paperSource(OutputBin bin)
{
    switch (bin) {
    case OutputBin::First:
    case OutputBin::Upper: return QPrinter::Upper;
    case OutputBin::Lower: return QPrinter::Lower;
    case OutputBin::Middle: return QPrinter::Middle;
    case OutputBin::Manual: return QPrinter::Manual;
    case OutputBin::Envelope: return QPrinter::Envelope;
    case OutputBin::EnvelopeManual: return QPrinter::EnvelopeManual;
    case OutputBin::Auto: return QPrinter::Auto;
    case OutputBin::Tractor: return QPrinter::Tractor;
    case OutputBin::SmallFormat: return QPrinter::SmallFormat;
    case OutputBin::LargeFormat: return QPrinter::LargeFormat;
    case OutputBin::LargeCapacity: return QPrinter::LargeCapacity;
    case OutputBin::Cassette: return QPrinter::Cassette;
    case OutputBin::Last: return QPrinter::FormSource;
    case OutputBin::Custom: return QPrinter::CustomSource;
    }
    return QPrinter::Auto;
}

// Declared ahead so that reportPaperSize, outside the anonymous namespace, can call it before its
// body appears.
QPageSize paperSize(const PageSetup& setup);

// Sizes in points, portrait, compared to the point.
bool sameSize(QSizeF a, QSizeF b)
{
    // Both sizes are turned portrait first, so a paper matches either way round, and each side may
    // differ by less than one point: 612 x 792 against 792.4 x 612 becomes 612 x 792 against 612 x
    // 792.4, a difference of 0.4, so they match.
    const auto portrait = [](QSizeF s) { return s.width() > s.height() ? s.transposed() : s; };
    a = portrait(a);
    b = portrait(b);
    return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
}

QString inches(double value)
{
    return QString::number(value, 'g', 4);
}

} // namespace

QPageSize reportPaperSize(const PageSetup& setup)
{
    return paperSize(setup);
}

namespace {

QPageSize paperSize(const PageSetup& setup)
{
    // A positive paper code from the printer settings wins over the paper kind when Qt knows it as
    // a standard size; a code Qt maps to Custom falls through to the paper kind.
    if (setup.printer.customPaperCode > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(setup.printer.customPaperCode);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    switch (setup.paper) {
    case PaperKind::Letter: return QPageSize(QPageSize::Letter);
    case PaperKind::Legal: return QPageSize(QPageSize::Legal);
    case PaperKind::A4: return QPageSize(QPageSize::A4);
    // Qt's "Executive" is 7.5 x 10 in; the paper the layout fills is 7.25 x 10.5 in.
    case PaperKind::Executive: return QPageSize(QPageSize::ExecutiveStandard);
    case PaperKind::Custom: break;
    }
    // Custom paper uses the setup's size in inches; ExactMatch keeps those dimensions instead of
    // letting Qt snap them to a nearby standard size.
    return QPageSize(setup.customSize, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

// `first` is shared by reference across every call of one job, so only the very first page skips
// newPage(), whether the loops run over pages or copies.
void printOne(QPrinter& printer, QPainter& painter, const Page& page, bool& first, PrinterOffset offset)
{
    if (!first && !printer.newPage())
        throw ReportError(QStringLiteral("The printer did not accept a new page"));
    first = false;
    paintPrintedPage(painter, page, printer.resolution(), printer.resolution(), offset);
}

} // namespace

void paintPrintedPage(QPainter& painter, const Page& page, double dotsPerInchX, double dotsPerInchY,
                      PrinterOffset offset)
{
    // The offset is turned into device units (0.05 in at 600 dpi is 30 dots), and save/restore
    // keeps it from adding up over the pages drawn with one painter.
    painter.save();
    painter.translate(offset.x * dotsPerInchX, offset.y * dotsPerInchY);
    paintPage(painter, page, dotsPerInchX, dotsPerInchY);
    painter.restore();
}

void applyPrinterSettings(QPrinter& printer, const PageSetup& setup)
{
    switch (setup.printer.duplex) {
    case Duplex::None: printer.setDuplex(QPrinter::DuplexNone); break;
    case Duplex::LongEdge: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case Duplex::ShortEdge: printer.setDuplex(QPrinter::DuplexShortSide); break;
    }
    printer.setPaperSource(paperSource(setup.printer.outputBin));
    printer.setPageSize(paperSize(setup));
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
}

void applyReportPaper(QPrinter& printer, const PageSetup& setup)
{
    printer.setPageSize(paperSize(setup));
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
}

bool printerOffersPaper(const QPrinter& printer, const PageSetup& setup)
{
    // Output to a file, or a printer Qt has no queue information for, is taken as offering every
    // paper.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return true;
    const QPrinterInfo info(printer);
    if (info.isNull())
        return true;
    const QSizeF wanted = paperSize(setup).size(QPageSize::Point);
    for (const QPageSize& size : info.supportedPageSizes())
        if (sameSize(size.size(QPageSize::Point), wanted))
            return true;
    // When no listed size matches, a custom size counts if it lies within the queue's physical
    // range, with one point to spare on each side; an empty maximum means no usable range, so the
    // paper is not offered.
    if (info.supportsCustomPageSizes()) {
        const QSizeF least = info.minimumPhysicalPageSize().size(QPageSize::Point);
        const QSizeF most = info.maximumPhysicalPageSize().size(QPageSize::Point);
        const QSizeF w = wanted.width() > wanted.height() ? wanted.transposed() : wanted;
        if (!most.isEmpty() && w.width() >= least.width() - 1 && w.height() >= least.height() - 1
            && w.width() <= most.width() + 1 && w.height() <= most.height() + 1)
            return true;
    }
    return false;
}

QString reportPaperName(const PageSetup& setup)
{
    const QPageSize size = paperSize(setup);
    const QSizeF in = size.size(QPageSize::Inch);
    const QString measure = QStringLiteral("%1 x %2 in").arg(inches(in.width()), inches(in.height()));
    // Custom paper gets only its measure, such as "7.25 x 10.5 in"; any other paper gets Qt's name
    // before it.
    return setup.paper == PaperKind::Custom ? measure : QStringLiteral("%1 (%2)").arg(size.name(), measure);
}

QString paperNotOfferedQuestion(const QPrinter& printer, const PageSetup& setup)
{
    const QPrinterInfo info(printer);
    // Without queue information the question names the paper only as "its own paper".
    const QString queuePaper = info.isNull() ? QStringLiteral("its own paper") : info.defaultPageSize().name();
    return QStringLiteral("The printer \"%1\" does not offer the paper of these checks, %2.\n\n"
                          "Print anyway on the printer's paper (%3) at full size? Nothing is scaled: the checks "
                          "print where they would on their own paper, and whatever lies beyond that paper is cut.")
        .arg(printer.printerName(), reportPaperName(setup), queuePaper);
}

void useQueuePaper(QPrinter& printer, const PageSetup& setup)
{
    const QPrinterInfo info(printer);
    // The page size is left as it is when the queue or its default size is unknown; the
    // orientation is set in every case.
    if (!info.isNull() && info.defaultPageSize().isValid())
        printer.setPageSize(info.defaultPageSize());
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
}

PrinterSink::PrinterSink(QPrinter& printer, PrinterOffset offset, int copies)
    : printer_(printer)
    , offset_(offset)
{
    // A count below 1 becomes 1. When the printer cannot make copies, it is set back to one copy
    // and addPage sends each page `copies` times in a row, so the order is 1 1 2 2, not collated.
    copies = std::max(1, copies);
    printer_.setCopyCount(copies);
    printer_.setCollateCopies(true);
    if (!printer_.supportsMultipleCopies()) {
        printer_.setCopyCount(1);
        ownCopies_ = copies;
    }
}

PrinterSink::~PrinterSink()
{
    // A run stopped half way still closes the job, so the queue is not left waiting.
    if (painter_ && painter_->isActive())
        painter_->end();
}

void PrinterSink::begin(const DocumentInfo&)
{
    // Full page with zero margins puts the page origin at the paper's corner, as printRange does.
    // The painter is started only by the first addPage, so a run with no pages never opens a job.
    printer_.setFullPage(true);
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void PrinterSink::addPage(const Page& page)
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_))
            throw ReportError(QStringLiteral("The printer \"%1\" could not be started").arg(printer_.printerName()));
    }
    // ownCopies_ stays 1 when the printer makes the copies itself.
    for (int c = 0; c < ownCopies_; ++c)
        printOne(printer_, *painter_, page, first_, offset_);
}

void PrinterSink::end()
{
    // No page was added, so no job was started and there is nothing to report.
    if (!painter_)
        return;
    // The painter is released before the check, so the destructor cannot end the same job a second
    // time after the throw.
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended || printer_.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("The printer \"%1\" did not take the job").arg(printer_.printerName()));
}

namespace {

void printRange(QPrinter& printer, int count, const std::function<Page(int)>& pageAt, int fromPage, int toPage,
                PrinterOffset offset)
{
    // Example with 5 pages: from 0 to 9 prints pages 1 to 5, to 0 means the last page, and from 4
    // to 2 returns before any job is started.
    const int from = std::max(1, fromPage);
    const int to = toPage <= 0 ? count : std::min(toPage, count);
    if (from > to)
        return;
    // Pages are laid out from the paper's corner, not from the printable area's.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // When the printer can make copies, the loop sends each page once and the printer repeats
    // them; otherwise the loops below repeat the pages.
    const bool ownCopies = !printer.supportsMultipleCopies();
    const int copies = ownCopies ? std::max(1, printer.copyCount()) : 1;
    const bool collate = printer.collateCopies();

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer could not be started"));
    bool first = true;
    // Collated, the whole range is sent once per copy and pageAt is called for every copy (3
    // pages, 2 copies: 1 2 3 1 2 3). Uncollated, each page is laid out once and sent `copies`
    // times (1 1 2 2 3 3).
    if (collate || copies == 1) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                printOne(printer, painter, pageAt(p), first, offset);
    } else {
        for (int p = from; p <= to; ++p) {
            const Page page = pageAt(p);
            for (int c = 0; c < copies; ++c)
                printOne(printer, painter, page, first, offset);
        }
    }
    painter.end();
}

void printWithDialogRange(QPrinter& printer, int count, const std::function<Page(int)>& pageAt, PrinterOffset offset)
{
    // Only an explicit page range narrows the output; every other range the dialog leaves prints
    // pages 1 to the last, since toPage 0 means the last page.
    if (printer.printRange() == QPrinter::PageRange)
        printRange(printer, count, pageAt, printer.fromPage(), printer.toPage(), offset);
    else
        printRange(printer, count, pageAt, 1, 0, offset);
}

} // namespace

void printPages(QPrinter& printer, const std::vector<Page>& pages, int fromPage, int toPage, PrinterOffset offset)
{
    // Page numbers are 1-based, so page n is element n - 1; the lambda holds `pages` by reference
    // only for the length of this call.
    printRange(printer, int(pages.size()), [&pages](int n) { return pages[size_t(n - 1)]; }, fromPage, toPage, offset);
}

void printPages(QPrinter& printer, const std::vector<Page>& pages, PrinterOffset offset)
{
    printWithDialogRange(printer, int(pages.size()), [&pages](int n) { return pages[size_t(n - 1)]; }, offset);
}

void printPages(QPrinter& printer, int count, const std::function<Page(int)>& pageAt, PrinterOffset offset)
{
    printWithDialogRange(printer, count, pageAt, offset);
}

} // namespace report
