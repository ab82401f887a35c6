// SPDX-License-Identifier: GPL-3.0-or-later
// A run of checks to PDF on the shipped blank-stock template (one check a letter page, its own
// fonts and the MICR font), against the floor: the same strings at the same places painted
// straight with QPainter::drawText and drawLine into a QPdfWriter.
//
//   BM_EngineToPdf/N   lay out N checks and export them to PDF, the way `print` does
//   BM_DrawTextFloor/N paint what those N pages hold with plain QPainter calls; the strings, fonts
//                      and positions are taken from the laid-out pages before the clock starts,
//                      and nothing of the report library runs while it is timed
//
// The engine's distance to the floor is BM_EngineToPdf / BM_DrawTextFloor at the same N. Every
// case repeats (one whole run per repetition) and reports mean, median and spread. The repetitions
// of all cases run interleaved in random order, so that a machine that gets busier or quieter
// during the run weighs on the engine and the floor alike rather than on whichever ran then.

#include "report/check_columns.h"
#include "report/definition.h"
#include "report/fonts.h"
#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/rows.h"
#include "text/money.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

using namespace report;

namespace {

constexpr int kResolution = 1200;  // the PDF exporter's

Definition blankStockTemplate()
{
    QFile file(QStringLiteral(QUILLMERE_TEMPLATE_DIR "/blank_stock_check_on_top.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    return Definition::fromJson(file.readAll());
}

// Print rows as a data run makes them: every line of the check and its stubs filled, each row
// different, so that no text repeats from one check to the next but the labels.
TableRowSource checkRows(int count)
{
    QStringList names;
    for (const auto& c : checkColumns())
        names << c.name;
    TableRowSource rows(names);
    rows.reserve(count);
    auto col = [&rows](const QString& name) { return size_t(rows.columnIndex(name)); };
    const QStringList payees = {QStringLiteral("Northwind Heating & Plumbing Supply Co."),
                                QStringLiteral("Harbor Lane Bakery LLC"), QStringLiteral("Zoë Müller & Söhne GmbH"),
                                QStringLiteral("City of Springfield Water Department")};
    for (int i = 0; i < count; ++i) {
        std::vector<QVariant> row(size_t(names.size()));
        const int checkNo = 1001 + i;
        const qint64 cents = 1234500 + 3701 * i;
        row[col("CheckNo")] = checkNo;
        row[col("Print")] = true;
        row[col("CheckDate")] = QDate(2026, 1, 1).addDays(i % 365);
        row[col("Amount")] = QVariant::fromValue(text::Money::fromUnits(cents * 100));
        row[col("AmountInWords")] = QStringLiteral("Twelve Thousand Three Hundred Forty-Five and %1/100 *****")
                                        .arg(i % 100, 2, 10, QLatin1Char('0'));
        const QString payee = payees.at(i % payees.size());
        const QString address = QStringLiteral("%1 Industrial Parkway, Suite %2").arg(100 + i).arg(i % 900);
        const QString city = QStringLiteral("Anytown, ST %1-6789").arg(10000 + i % 90000);
        for (const QString& prefix : {QStringLiteral("Payee"), QStringLiteral("PayeeCalc")}) {
            row[col(prefix + QLatin1Char('1'))] = payee;
            row[col(prefix + QLatin1Char('2'))] = QStringLiteral("Attn: Accounts Receivable");
            row[col(prefix + QLatin1Char('3'))] = address;
            row[col(prefix + QLatin1Char('4'))] = city;
        }
        row[col("Memo1")] = QStringLiteral("Invoice %1").arg(88000 + i);
        row[col("Memo2")] = QStringLiteral("Account 55-%1").arg(1000 + i % 9000);
        row[col("MICR")] = QStringLiteral("A021000021A  C123456789C  %1").arg(checkNo);
        row[col("DataFractional")] = QStringLiteral("11-35/1210");
        row[col("DataPersonalInfo1")] = QStringLiteral("Harbor Lane Bakery LLC");
        row[col("DataPersonalInfo2")] = QStringLiteral("1200 Harbor Lane");
        row[col("DataPersonalInfo3")] = QStringLiteral("Anytown, ST 12345");
        row[col("DataPersonalInfo4")] = QStringLiteral("(555) 010-4477");
        row[col("DataBankingInfo1")] = QStringLiteral("First Bank of Anytown");
        row[col("DataBankingInfo2")] = QStringLiteral("400 Main Street");
        row[col("DataBankingInfo3")] = QStringLiteral("Anytown, ST 12345");
        row[col("DataBankingInfo4")] = QStringLiteral("www.example.com");
        rows.addRow(std::move(row));
    }
    return rows;
}

// ------------------------------------------------------------------------------------------
// The floor: plain primitives in device units, taken from the laid-out pages once.

struct FloorText {
    int font;         // index into FloorRun::fonts
    QPointF baseline; // device units
    QString text;
};

struct FloorLine {
    QLineF line;
    double width;
};

struct FloorPage {
    std::vector<FloorText> texts;
    std::vector<FloorLine> lines;
    std::vector<QRectF> rects;
};

struct FloorRun {
    QSizeF pageSize;
    std::vector<QFont> fonts;
    std::vector<FloorPage> pages;
};

// Turns each page into drawText/drawLine calls as the sink receives it, so that the run's pages
// need not be held as report pages.
class FloorBuilder : public PageSink {
public:
    explicit FloorBuilder(FloorRun& out) : run(out)
    {
        // Font metrics as the PDF device gives them.
        metricsDevice.setResolution(kResolution);
    }
    void begin(const DocumentInfo& info) override { run.pageSize = info.pageSize; }
    void end() override {}
    void addPage(const Page& page) override
    {
        FloorPage out;
        auto point = [](const QPointF& p) { return p * kResolution; };
        for (const PrintedBand& band : page.bands)
            for (const Item& item : band.items) {
                if (const auto* t = std::get_if<TextItem>(&item)) {
                    addText(out, *t);
                } else if (const auto* l = std::get_if<LineItem>(&item)) {
                    out.lines.push_back({QLineF(point(l->from), point(l->to)), l->pen.width * kResolution});
                } else if (const auto* r = std::get_if<RectItem>(&item)) {
                    out.rects.push_back(QRectF(point(r->box.topLeft()), point(r->box.bottomRight())));
                }
            }
        run.pages.push_back(std::move(out));
    }

private:
    int fontIndex(const FontSpec& spec)
    {
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i] == spec)
                return int(i);
        QFont font(resolvedFamily(spec.family));
        font.setPointSizeF(spec.pointSize);
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        specs.push_back(spec);
        run.fonts.push_back(font);
        return int(specs.size() - 1);
    }

    void addText(FloorPage& out, const TextItem& t)
    {
        if (t.text.isEmpty())
            return;
        const int index = fontIndex(t.font);
        const QFontMetricsF metrics(run.fonts[size_t(index)], &metricsDevice);
        const QRectF box(t.box.topLeft() * kResolution, t.box.size() * kResolution);
        const double width = metrics.horizontalAdvance(t.text);
        double x = box.left();
        if (t.hAlign == HAlign::Right)
            x = box.right() - width;
        else if (t.hAlign == HAlign::Center)
            x = box.center().x() - width / 2.0;
        double top = box.top();
        if (t.vAlign == VAlign::Bottom)
            top = box.bottom() - metrics.height();
        else if (t.vAlign == VAlign::Center)
            top = box.center().y() - metrics.height() / 2.0;
        out.texts.push_back({index, QPointF(x, top + metrics.ascent()), t.text});
    }

    FloorRun& run;
    std::vector<FontSpec> specs;
    QPdfWriter metricsDevice{QStringLiteral("/dev/null")};
};

void paintFloor(const FloorRun& run, const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(run.pageSize, QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    bool first = true;
    for (const FloorPage& page : run.pages) {
        if (!first)
            writer.newPage();
        first = false;
        painter.setBrush(Qt::NoBrush);
        for (const FloorLine& l : page.lines) {
            painter.setPen(QPen(Qt::black, l.width));
            painter.drawLine(l.line);
        }
        for (const QRectF& r : page.rects)
            painter.drawRect(r);
        painter.setPen(Qt::black);
        for (const FloorText& t : page.texts) {
            painter.setFont(run.fonts[size_t(t.font)]);
            painter.drawText(t.baseline, t.text);
        }
    }
    painter.end();
}

void setCounters(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["checks/s"] = benchmark::Counter(double(state.iterations() * count), benchmark::Counter::kIsRate);
}

void BM_EngineToPdf(benchmark::State& state)
{
    const int count = int(state.range(0));
    const Definition d = blankStockTemplate();
    const TableRowSource rows = checkRows(count);
    QTemporaryDir dir;
    for (auto _ : state) {
        PdfExporter pdf(dir.filePath(QStringLiteral("checks.pdf")));
        benchmark::DoNotOptimize(LayoutEngine(d, rows).run(pdf));
    }
    setCounters(state, count);
}

void BM_DrawTextFloor(benchmark::State& state)
{
    const int count = int(state.range(0));
    FloorRun run;
    {
        const Definition d = blankStockTemplate();
        const TableRowSource rows = checkRows(count);
        FloorBuilder builder(run);
        LayoutEngine(d, rows).run(builder);
    }
    QTemporaryDir dir;
    for (auto _ : state)
        paintFloor(run, dir.filePath(QStringLiteral("floor.pdf")));
    setCounters(state, count);
}

// One whole run per repetition; the aggregates give the median and its spread.
void runSizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(BM_EngineToPdf)->Apply(runSizes)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawTextFloor)->Apply(runSizes)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineToPdf)->Apply(runSizes)->Arg(1000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawTextFloor)->Apply(runSizes)->Arg(1000)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineToPdf)->Apply(runSizes)->Arg(10000)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawTextFloor)->Apply(runSizes)->Arg(10000)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0;
        }))
        args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
