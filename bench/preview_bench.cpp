// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview over runs of blank checks: how long until the first page is on show, how long
// the count of every page takes, and the peak memory of the process meanwhile. The goal is a first
// page at once and the same memory for 100,000 checks as for 1,000.

#include "printing/config_row.h"
#include "printing/preview_page.h"
#include "printing/print_rows.h"
#include "platform/page_host.h"
#include "platform/scripted_message_box.h"
#include "report/definition.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/table_rows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// The same key both creates the data folder and opens it.
const QString kKey = QStringLiteral("bench-key");
// Stored as the template row's id and returned by CurrentTemplateID, which ties the preview to the
// row inserted below.
const QString kTemplateId = QStringLiteral("94DE7D7EFBEE49BF88574FA8D07A7C5C");

// A host whose page switches and help do nothing; it gives the preview the database, the fixed
// template id, a scripted message box and a window that is never shown.
class BenchHost : public platform::PageHost {
public:
    explicit BenchHost(store::Database& db) : db_(db) {}
    void ShowBlankorData() override {}
    void ShowData() override {}
    void ShowTypeOfCheck() override {}
    void ShowDesigner() override {}
    void ShowCheckOptions() override {}
    void ShowPreview() override {}
    store::Database& database() override { return db_; }
    QString CurrentTemplateID() const override { return kTemplateId; }
    void setCurrentTemplateID(const QString&) override {}
    platform::MessageBox& messageBox() override { return messages_; }
    void showHelp(int) override {}
    QWidget* hostWidget() override { return &window_; }

private:
    // A reference: the database must outlive the host.
    store::Database& db_;
    platform::ScriptedMessageBox messages_;
    QWidget window_;
};

// A value of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    // Values are in kB, as in "VmRSS:   20480 kB": the text after the key and one more character
    // is trimmed, its first word is 20480, and that gives 20.0; a missing file or key gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0.0;
}

// Starts the peak of the process's memory afresh at what it holds now.
void resetPeak()
{
    // Trimming first returns free heap to the system, and writing "5" to clear_refs restarts the
    // peak resident size from the current one.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The folder, template row and `checks` blank rows numbered from 1001 are all made before the
// loop, so neither their time nor their memory counts.
void BM_PreviewBlankChecks(benchmark::State& state)
{
    const int checks = int(state.range(0));
    QTemporaryDir dir;
    store::DataFolder::create(dir.path(), kKey);
    store::Database db;
    db.open(dir.path(), kKey);
    const report::Definition definition =
        report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/check_on_top.json"));
    store::TableRows::insert(db, QStringLiteral("template"),
                             {{QStringLiteral("TemplateID"), kTemplateId},
                              {QStringLiteral("TemplateName"), QStringLiteral("Check on Top")},
                              {QStringLiteral("Template"), definition.toJson()}});
    printing::PrintRows::MakeCompleteBlankRows(db, 1001, checks, printing::ConfigRow::read(db));
    BenchHost host(db);

    double firstPage = 0, counted = 0, peak = 0, before = 0;
    for (auto _ : state) {
        resetPeak();
        before = statusMegabytes("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        auto* page = new printing::TfrmPreview(host, definition);
        page->resize(900, 700);
        page->show();
        // Processing events once lets the shown page paint, so firstPage is the time until the
        // first page is on show.
        QApplication::processEvents();
        firstPage = clock.nsecsElapsed() / 1e9;
        // finishCounting goes on until every page is counted; `counted` is measured on the same
        // clock, from creation.
        page->finishCounting();
        counted = clock.nsecsElapsed() / 1e9;
        peak = statusMegabytes("VmHWM:");
        // Manual time reports only the first page; the full count appears only as a counter.
        state.SetIterationTime(firstPage);
        delete page;
    }
    state.counters["first_page_s"] = firstPage;
    state.counters["all_counted_s"] = counted;
    state.counters["peak_MB"] = peak;
    // Growth is the peak over what the process held before the page was made: 180 MB before and
    // 195 MB peak gives 15.
    state.counters["growth_MB"] = peak - before;
    state.counters["pages"] = checks;
}
// One iteration per size, so the counters come from a single preview each.
BENCHMARK(BM_PreviewBlankChecks)->Arg(1000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is set, so the preview widgets can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
