// Throughput of the report core and its memory over long runs.
//
//   BM_PeakRss/N          peak resident memory of a child process that lays out and exports N checks
//   BM_FitText/rule       fit the longest amount in words (with its asterisk filler) into a 6.85 in
//                         box: the cost of one text the layout has not seen before
//
// The engine against plain QPainter calls on the shipped template is in check_run_bench.cpp.

#include "report/check_columns.h"
#include "report/definition.h"
#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/rows.h"
#include "report/text_fit.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace report;

namespace {

// A voucher check like the default templates: three checks a page, about twenty elements each.
Definition checkTemplate()
{
    Definition d;
    d.band(BandKind::Detail) = Band{true, 11.0 / 3.0};
    auto text = [&d](const QString& expr, double x, double y, double w, bool bold = false, const QString& format = {}) {
        Element e;
        e.kind = ElementKind::Expression;
        e.text = expr;
        e.displayFormat = format;
        e.geometry = QRectF(x, y, w, 0.2);
        e.style.font.family = QStringLiteral("Tahoma");
        e.style.font.bold = bold;
        d.addElement(e);
    };
    auto label = [&d](const QString& caption, double x, double y) {
        Element e;
        e.kind = ElementKind::Label;
        e.text = caption;
        e.geometry = QRectF(x, y, 1.0, 0.2);
        e.style.font.pointSize = 7;
        d.addElement(e);
    };
    for (int i = 1; i <= 4; ++i) {
        text(QStringLiteral("DataPersonalInfo%1").arg(i), 0.4, 0.2 + 0.17 * i, 3.0, i == 1);
        text(QStringLiteral("DataBankingInfo%1").arg(i), 3.6, 0.2 + 0.17 * i, 2.5);
        text(QStringLiteral("PayeeCalc%1").arg(i), 1.1, 1.3 + 0.17 * i, 4.0);
    }
    text(QStringLiteral("CheckNo"), 7.2, 0.3, 0.8, true);
    text(QStringLiteral("CheckDate"), 6.6, 0.8, 1.2, false, QStringLiteral("mm/dd/yyyy"));
    text(QStringLiteral("Amount"), 6.6, 1.4, 1.4, true, QStringLiteral("**#,##0.00"));
    text(QStringLiteral("AmountInWords"), 0.4, 2.3, 7.0);
    text(QStringLiteral("MemoCalc4"), 0.9, 2.8, 3.0);
    text(QStringLiteral("MICR"), 1.5, 3.2, 5.0);
    label(QStringLiteral("PAY TO THE ORDER OF"), 0.3, 1.45);
    label(QStringLiteral("MEMO"), 0.3, 2.85);
    label(QStringLiteral("DATE"), 6.2, 0.8);
    Element line;
    line.kind = ElementKind::Shape;
    line.shape = ShapeKind::HorizontalLine;
    line.geometry = QRectF(0.9, 2.95, 3.2, 0.02);
    d.addElement(line);
    line.geometry = QRectF(1.1, 2.15, 6.5, 0.02);
    d.addElement(line);
    Element box;
    box.kind = ElementKind::Shape;
    box.geometry = QRectF(6.5, 1.35, 1.6, 0.3);
    d.addElement(box);
    return d;
}

TableRowSource checkRows(int count)
{
    QStringList names;
    for (const auto& c : checkColumns())
        names << c.name;
    TableRowSource rows(names);
    rows.reserve(count);
    auto col = [](const char* name) { return size_t(checkColumnIndex(QLatin1String(name))); };
    for (int i = 0; i < count; ++i) {
        std::vector<QVariant> row(checkColumns().size());
        row[col("CheckNo")] = 1001 + i;
        row[col("CheckDate")] = QDate(2024, 1, 1).addDays(i % 365);
        row[col("Amount")] = QVariant::fromValue(Money::fromUnits(qint64(1234500 + 37 * i)));
        row[col("AmountInWords")] = QStringLiteral("One hundred twenty-three and 45/100 * * * * * * * *");
        row[col("PayeeCalc3")] = QStringLiteral("Payee number %1").arg(i);
        row[col("PayeeCalc4")] = QStringLiteral("42 Long Street, Springfield");
        row[col("MemoCalc4")] = QStringLiteral("Invoice %1").arg(9000 + i);
        row[col("MICR")] = QStringLiteral("A021000021A  123456789C  %1").arg(1001 + i);
        for (int k = 1; k <= 4; ++k) {
            row[col(QStringLiteral("DataPersonalInfo%1").arg(k).toLatin1().constData())] = QStringLiteral("Personal line %1").arg(k);
            row[col(QStringLiteral("DataBankingInfo%1").arg(k).toLatin1().constData())] = QStringLiteral("Bank line %1").arg(k);
        }
        rows.addRow(std::move(row));
    }
    return rows;
}

// Peak memory must not depend on the run's length: pages stream to the file one at a time. Each
// size runs in a fresh child process, which reports its resident memory once its rows are built
// (the rows stay in memory; they are the data, not the document) and its peak after the export.
long statusKb(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

int childRun(int count)
{
    const Definition d = checkTemplate();
    const TableRowSource rows = checkRows(count);
    const long withRows = statusKb("VmRSS:");
    QTemporaryDir dir;
    PdfExporter pdf(dir.filePath(QStringLiteral("checks.pdf")));
    LayoutEngine(d, rows).run(pdf);
    std::printf("%ld %ld\n", withRows, statusKb("VmHWM:"));
    return 0;
}

void BM_PeakRss(benchmark::State& state)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find the program");
        return;
    }
    const std::string command = std::string("'") + self + "' --child " + std::to_string(state.range(0));
    long withRows = 0, peak = 0;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%ld %ld", &withRows, &peak) != 2 || pclose(child) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
    }
    state.counters["rows_MB"] = double(withRows) / 1024.0;
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["export_MB"] = double(peak - withRows) / 1024.0;
}

void BM_FitText(benchmark::State& state)
{
    QString words = QStringLiteral("Quatre Cent Quatre-Vingt-Quatorze Millions Quatre Cent Quatre-Vingt-Quatorze Mille "
                                   "Quatre Cent Quatre-Vingt-Quatorze Francs et Quatre-Vingt-Quatorze Centimes ");
    for (int i = 0; i < 62; ++i)
        words += QStringLiteral("* ");
    TextStyle style;
    style.fit = static_cast<TextFit>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(fitText(words, style, QSizeF(6.85, 0.2)));
}

} // namespace

BENCHMARK(BM_FitText)->Arg(int(TextFit::Clip))->Arg(int(TextFit::Shrink))->Arg(int(TextFit::Wrap))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeakRss)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        return childRun(std::atoi(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
