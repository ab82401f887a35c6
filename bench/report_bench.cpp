// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the report core and its memory over long runs.
//
//   BM_PeakRss/N          peak resident memory of a child process that lays out and exports N checks
//                         from rows it built in memory beforehand (the export alone)
//   BM_PeakRssWithRows/source/N
//                         the same with the rows read as the programs read them, inside the
//                         measurement, on the same template: source 0 is a CSV file
//                         as `render` reads it, source 1 the `check` table as `print --data` builds
//                         and reads it (MakeDataRows included). Counters: start_MB (resident before
//                         any row), peak_MB, growth_MB (peak over start) and heap_MB (heap in use
//                         after the run over the start)
//   BM_FitText/rule       fit the longest amount in words (with its asterisk filler) into a 6.85 in
//                         box: the cost of one text the layout has not seen before
//
// The engine against plain QPainter calls on the shipped template is in check_run_bench.cpp.

#include "process_status.h"
#include "printing/check_table_rows.h"
#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "report/check_columns.h"
#include "report/csv_rows.h"
#include "report/definition.h"
#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/rows.h"
#include "report/text_fit.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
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
using bench::statusKb;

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

const QString kKey = QStringLiteral("bench-key");

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Lays out and exports the rows that `makeRows` reads, measuring from before the first row.
template <typename MakeRows>
int childRunWithRows(MakeRows makeRows)
{
    const Definition d = checkTemplate();
    const long start = statusKb("VmRSS:");
    const size_t heapStart = heapInUse();
    size_t heapEnd = 0;
    {
        QTemporaryDir dir;
        const auto rows = makeRows();
        PdfExporter pdf(dir.filePath(QStringLiteral("checks.pdf")));
        LayoutEngine(d, *rows).run(pdf);
        heapEnd = heapInUse();
    }
    std::printf("%ld %ld %lld\n", start, statusKb("VmHWM:"), (long long)heapEnd - (long long)heapStart);
    return 0;
}

int childCsvRun(const QString& file)
{
    return childRunWithRows([&] { return std::make_unique<CsvFileRows>(file); });
}

int childTableRun(const QString& folder)
{
    store::Database db;
    db.open(folder, kKey);
    return childRunWithRows([&] {
        printing::PrintRows::MakeDataRows(db, printing::ConfigRow::read(db));
        return std::make_unique<printing::CheckTableRows>(db);
    });
}

// The texts a data run prints, for both sources: payee lines, memo, the amount and its words
// padded as the print rows pad them, the MICR line and the account holder's lines.
QString payee(int i, int line)
{
    switch (line) {
    case 1: return QStringLiteral("Northwind Traders %1").arg(i % 97);
    case 2: return QStringLiteral("42 Long Street, Suite %1").arg(i % 500);
    default: return QStringLiteral("Springfield, IL 62704");
    }
}

// One CSV file and one data folder of each size, made once for the run.
struct RowFiles {
    QTemporaryDir dir;
    QString csv;
    QString folder;
};

const RowFiles& rowFiles(int count)
{
    static std::map<int, std::unique_ptr<RowFiles>> made;
    auto& files = made[count];
    if (files)
        return *files;
    files = std::make_unique<RowFiles>();
    files->csv = files->dir.filePath(QStringLiteral("rows.csv"));
    QFile csv(files->csv);
    if (!csv.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(files->csv));
        std::exit(1);
    }
    const QString words = printing::PrintRows::PaddedAmountInWords(
        QStringLiteral("One thousand two hundred thirty-four and 50/100"));
    csv.write("CheckNo,CheckDate,PayeeCalc1,PayeeCalc2,PayeeCalc3,MemoCalc1,Amount,AmountInWords,MICR,"
              "DataPersonalInfo1,DataPersonalInfo2,DataBankingInfo1,DataBankingInfo2,DataRoutingNumber,"
              "DataAccountNumber\n");
    for (int i = 0; i < count; ++i) {
        const QString line = QStringLiteral("%1,%2,%3,\"%4\",\"%5\",Invoice %6,1234.50,%7,A021000021A  123456789C  %1,"
                                            "Jane Holder,1 Main Street,First Bank,Springfield,021000021,123456789\n")
                                 .arg(1000 + i)
                                 .arg(QDate(2024, 1, 1).addDays(i % 365).toString(Qt::ISODate))
                                 .arg(payee(i, 1), payee(i, 2), payee(i, 3))
                                 .arg(9000 + i)
                                 .arg(words);
        csv.write(line.toUtf8());
    }
    csv.close();

    files->folder = files->dir.filePath(QStringLiteral("folder"));
    store::DataFolder::create(files->folder, kKey);
    store::Database db;
    db.open(files->folder, kKey);
    printing::ConfigRow::write(db, {{QStringLiteral("ConfigPersonalInfo1"), QStringLiteral("Jane Holder")},
                                    {QStringLiteral("ConfigPersonalInfo2"), QStringLiteral("1 Main Street")},
                                    {QStringLiteral("ConfigBankingInfo1"), QStringLiteral("First Bank")},
                                    {QStringLiteral("ConfigBankingInfo2"), QStringLiteral("Springfield")},
                                    {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("021000021")},
                                    {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789")}});
    store::Transaction t(db);
    store::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO data (DataID, Print, CheckNo, CheckDate, PayeeCalc1, PayeeCalc2, PayeeCalc3, MemoCalc1, Amount, "
        "AmountInWords) VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    for (int i = 0; i < count; ++i) {
        insert.bind(1, QString::number(i).rightJustified(32, u'0'));
        insert.bind(2, 1000 + i);
        insert.bind(3, QDate(2024, 1, 1).addDays(i % 365));
        insert.bind(4, payee(i, 1));
        insert.bind(5, payee(i, 2));
        insert.bind(6, payee(i, 3));
        insert.bind(7, QStringLiteral("Invoice %1").arg(9000 + i));
        insert.bind(8, text::Money::fromUnits(12345000));
        insert.bind(9, QStringLiteral("One thousand two hundred thirty-four and 50/100"));
        insert.exec();
    }
    t.commit();
    return *files;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string selfPath()
{
    char self[4096] = {};
    return readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? std::string(self) : std::string();
}

void BM_PeakRssWithRows(benchmark::State& state)
{
    const std::string self = selfPath();
    if (self.empty()) {
        state.SkipWithError("cannot find the program");
        return;
    }
    const RowFiles& files = rowFiles(int(state.range(1)));
    const bool csv = state.range(0) == 0;
    const std::string command = "'" + self + (csv ? "' --child-csv '" + files.csv.toStdString()
                                                  : "' --child-table '" + files.folder.toStdString()) + "'";
    long start = 0, peak = 0;
    long long heap = 0;
    double childCpu = 0;
    for (auto _ : state) {
        const double before = childrenCpuSeconds();
        FILE* child = popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%ld %ld %lld", &start, &peak, &heap) != 3 || pclose(child) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        childCpu += childrenCpuSeconds() - before;
    }
    state.counters["child_cpu_s"] = childCpu / double(state.iterations());
    state.counters["start_MB"] = double(start) / 1024.0;
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["growth_MB"] = double(peak - start) / 1024.0;
    state.counters["heap_MB"] = double(heap) / (1024.0 * 1024.0);
    state.SetLabel(csv ? "csv" : "check table");
}

void BM_PeakRss(benchmark::State& state)
{
    const std::string self = selfPath();
    if (self.empty()) {
        state.SkipWithError("cannot find the program");
        return;
    }
    const std::string command = "'" + self + "' --child " + std::to_string(state.range(0));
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
BENCHMARK(BM_PeakRssWithRows)
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->ArgNames({"source", "rows"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return childRun(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--child-csv") == 0)
        return childCsvRun(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--child-table") == 0)
        return childTableRun(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
