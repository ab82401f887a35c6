// SPDX-License-Identifier: GPL-3.0-or-later
// Time to export a run of check pages in each format (three checks per letter page).
#include "report/exporters.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace report;

namespace {

// A one-line text box 0.25 tall at (left, top), 2.5 wide unless a width is given.
TextItem text(double left, double top, const QString& value, double width = 2.5)
{
    TextItem item;
    item.box = QRectF(left, top, width, 0.25);
    item.text = value;
    return item;
}

// Three bands 3.5 tall sit at tops 0, 3.5 and 7.0 on a letter page; `row` numbers checks across
// the whole run, so page 2's second check is row 4 and prints number 1005.
Page checkPage(int number)
{
    Page page;
    page.number = number;
    page.size = QSizeF(8.5, 11.0);
    for (int check = 0; check < 3; ++check) {
        const double top = check * 3.5;
        const int row = (number - 1) * 3 + check;
        PrintedBand band;
        band.area = QRectF(0, top, 8.5, 3.5);
        band.row = row;
        band.items.push_back(RectItem{QRectF(0.1, top + 0.1, 8.3, 3.3), Pen{}, Brush{}, 0.05});
        band.items.push_back(LineItem{QPointF(0.5, top + 1.6), QPointF(6.0, top + 1.6), Pen{}});
        band.items.push_back(text(0.5, top + 0.3, QStringLiteral("Quillmere Hardware Ltd.\n12 Harbour Lane")));
        band.items.push_back(text(6.5, top + 0.3, QString::number(1001 + row), 1.5));
        band.items.push_back(text(0.5, top + 1.3, QStringLiteral("Pay to the order of Zoë Müller & Söhne"), 5.0));
        band.items.push_back(text(6.5, top + 1.3, QStringLiteral("**1,234.50**"), 1.5));
        band.items.push_back(text(0.5, top + 1.8, QStringLiteral("One thousand two hundred thirty-four and 50/100"), 6.0));
        band.items.push_back(text(1.5, top + 3.0, QStringLiteral("A021000021A  C123456789C  1001"), 5.0));
        page.bands.push_back(std::move(band));
    }
    return page;
}

// range(0) picks the format from exportFormats() and range(1) the page count; the pages are built
// before the loop, so only exporting is timed.
void exportPages(benchmark::State& state)
{
    const auto& info = exportFormats().at(state.range(0));
    const int pages = static_cast<int>(state.range(1));
    std::vector<Page> run;
    for (int n = 1; n <= pages; ++n)
        run.push_back(checkPage(n));
    QTemporaryDir dir;
    const QString name = dir.filePath("checks." + info.extension);
    for (auto _ : state) {
        // A fresh exporter each iteration runs the whole begin, addPage, end sequence and writes
        // over the same file name.
        auto sink = makeExporter(info.format, name);
        sink->begin(DocumentInfo{QStringLiteral("Checks"), QSizeF(8.5, 11.0), false});
        for (const Page& page : run)
            sink->addPage(page);
        sink->end();
    }
    state.SetLabel(info.cliName.toStdString());
    state.SetItemsProcessed(state.iterations() * pages);
}

} // namespace

// Format indices 0 to 7 each export 100 pages, that is 300 checks.
BENCHMARK(exportPages)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {100}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Offscreen unless set otherwise; a QGuiApplication is enough since the exporters use no
    // widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
