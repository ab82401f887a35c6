// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input against the bounds of templates and restores. Each case runs in a fresh child
// process, which reports its time and its peak resident memory.
//
//   BM_HostileTemplate/case   lays out and exports 10 checks (with the error marks, as
//                             --allow-errors does) on a template of 50 expression elements:
//                             case 0 every element ordinary, 1 a sum of 100,000 terms, 2 a 10 MB
//                             text literal, 3 nesting 100,000 brackets deep. Counters: peak_MB,
//                             template_MB (the expressions' text in the template), child_cpu_s.
//   BM_ZipBomb                a restore of a 512 MB table packed into half a MB: refused before
//                             anything is unpacked. Counters: staged_MB (what reached the folder).

#include "process_status.h"
#include "platform/folder_backup.h"
#include "report/check_columns.h"
#include "report/definition.h"
#include "report/layout.h"
#include "report/pdf_export.h"
#include "report/rows.h"
#include "store/data_folder.h"

#include <zip.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace report;

namespace {

QString hostileExpression(int kind)
{
    switch (kind) {
    case 1: return QStringList(100000, QStringLiteral("1")).join(u'+');
    case 2: return u'\'' + QString(10 * 1024 * 1024, u'x') + u'\'';
    case 3: return QString(100000, u'(') + u'1' + QString(100000, u')');
    default: return QStringLiteral("UPPER(PayeeCalc4) + ' ' + STR(CheckNo)");
    }
}

using bench::statusKb;

int childRun(int kind)
{
    Definition d;
    d.band(BandKind::Detail) = Band{true, 3.5};
    const QString expression = hostileExpression(kind);
    for (int i = 0; i < 50; ++i) {
        Element e;
        e.kind = ElementKind::Expression;
        e.text = expression;
        e.geometry = QRectF(0.2, 0.05 * i, 6.0, 0.2);
        d.addElement(e);
    }
    QStringList names;
    for (const auto& c : checkColumns())
        names << c.name;
    TableRowSource rows(names);
    for (int i = 0; i < 10; ++i) {
        std::vector<QVariant> row(checkColumns().size());
        row[size_t(checkColumnIndex(QStringLiteral("CheckNo")))] = 1001 + i;
        row[size_t(checkColumnIndex(QStringLiteral("PayeeCalc4")))] = QStringLiteral("Payee");
        rows.addRow(std::move(row));
    }
    QTemporaryDir dir;
    PdfExporter pdf(dir.filePath(QStringLiteral("checks.pdf")));
    LayoutEngine(d, rows).run(pdf);
    // The expressions' text as a template file would carry it: once per element, one byte a character.
    std::printf("%ld %lld\n", statusKb("VmHWM:"), qint64(expression.size()) * 50);
    return 0;
}

double childrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string selfPath()
{
    char self[4096] = {};
    return readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? std::string(self) : std::string();
}

void BM_HostileTemplate(benchmark::State& state)
{
    const std::string self = selfPath();
    if (self.empty()) {
        state.SkipWithError("cannot find the program");
        return;
    }
    const std::string command = "'" + self + "' --child " + std::to_string(state.range(0));
    long peak = 0;
    long long templateBytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double before = childrenCpuSeconds();
        FILE* child = popen(command.c_str(), "r");
        if (!child || std::fscanf(child, "%ld %lld", &peak, &templateBytes) != 2 || pclose(child) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        cpu += childrenCpuSeconds() - before;
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["template_MB"] = double(templateBytes) / (1024.0 * 1024.0);
    state.counters["child_cpu_s"] = cpu / double(state.iterations());
}

// Bytes written below a folder.
qint64 folderBytes(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

void BM_ZipBomb(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    store::DataFolder::create(folder, QStringLiteral("bench-key"));
    const qint64 before = folderBytes(folder);
    // A table file of 512 MB of zeros, packed by deflate to about half a megabyte.
    const QString zipPath = dir.filePath(QStringLiteral("bomb.zip"));
    {
        int code = 0;
        zip* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        const zip_uint64_t size = zip_uint64_t(512) << 20;
        static QByteArray zeros;
        zeros = QByteArray(qsizetype(size), '\0');
        zip_file_add(z, "data.dat", zip_source_buffer(z, zeros.constData(), size, 0), 0);
        zip_close(z);
        zeros = QByteArray();
    }
    qint64 staged = 0;
    for (auto _ : state) {
        try {
            platform::restoreDataFolder(zipPath, folder, QStringLiteral("bench-key"));
            state.SkipWithError("the bomb was restored");
            return;
        } catch (const std::exception&) {
        }
        staged = folderBytes(folder) - before;
    }
    state.counters["archive_MB"] = double(QFileInfo(zipPath).size()) / (1024.0 * 1024.0);
    state.counters["staged_MB"] = double(staged) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_HostileTemplate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZipBomb)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return childRun(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
