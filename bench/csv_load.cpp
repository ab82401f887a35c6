// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 100 MB CSV file (enclosed and plain fields, a few multi-line and non-ASCII
// fields) with TCsv::LoadUtf8File, reading every field of it back, and writing it with ToUtf8.
//
// Counters: bytes_per_second (file bytes), file_MB (the file's size), peak_growth_MB (resident
// memory above the level before the load, at its highest point during the load), peak_ratio
// (that growth over the file's size) and peak_rss_MB (the process's resident memory at its
// highest point, all of it). The file is made in a temporary folder and removed afterwards; set
// QUILLMERE_BENCH_CSV to a file name to keep it there instead (to compare other readers).
//
// Whole processes compare best on a busy machine: `bench_csv_load --read-every-field FILE`
// loads FILE, reads every field of every line and prints the line, field and character
// counts, so that /usr/bin/time can set it beside another reader of the same file.
#include "text/csv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr qint64 kTargetSize = 100LL * 1000 * 1000;

void WriteCsv(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    static const char* const payees[] = {"\"Marblequay Stores, Ltd.\"", "Harbour Lights Bakery",
                                         "\"The \"\"Corner\"\" Shop\"", "Ochre & Sons", "\"Caf\xc3\xa9 Lumi\xc3\xa8re\""};
    static const char* const memos[] = {"Invoice 2291 rent", "\"Deposit, second half\"", "",
                                        "\"Line one\r\nline two\"", "Supplies \xe2\x82\xac 40"};
    QByteArray chunk;
    chunk.reserve(1 << 20);
    qint64 written = 0;
    unsigned seed = 12345;
    for (int row = 0; written < kTargetSize; ++row) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        char line[512];
        const int n = std::snprintf(line, sizeof line,
                                    "%d,2026-%02d-%02d,%s,%s,%u.%02u,\"%u Dollars and %02u Cents\",%s,Plain note %d\r\n",
                                    100000 + row, 1 + row % 12, 1 + row % 28, payees[seed % 5],
                                    memos[(seed >> 8) % 5], (seed >> 4) % 100000, (seed >> 12) % 100,
                                    (seed >> 4) % 100000, (seed >> 12) % 100, row % 3 ? "y" : "\"n\"", row);
        chunk.append(line, n);
        if (chunk.size() > (1 << 20) - 512) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    written += file.write(chunk);
}

// Resident memory in kB: current ("VmRSS") or peak since the last reset ("VmHWM").
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// Gives memory freed by an earlier iteration back first: the allocator keeps large freed
// blocks for reuse, which would count as resident before the load and hide its growth.
void ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Fixture {
    Fixture()
    {
        const QByteArray keep = qgetenv("QUILLMERE_BENCH_CSV");
        if (keep.isEmpty()) {
            dir = std::make_unique<QTemporaryDir>();
            fileName = dir->filePath(QStringLiteral("bench.csv"));
        } else {
            fileName = QString::fromLocal8Bit(keep);
        }
        WriteCsv(fileName);
        size = QFile(fileName).size();
    }
    std::unique_ptr<QTemporaryDir> dir;
    QString fileName;
    qint64 size = 0;
};

Fixture& File()
{
    static Fixture fixture;
    return fixture;
}

void BM_CsvLoadUtf8File(benchmark::State& state)
{
    Fixture& f = File();
    long peakGrowth = 0;
    long peakRss = 0;
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        {
            TCsv csv(u',', true, u'"');
            csv.LoadUtf8File(f.fileName);
            lines = csv.LineCount();
            state.PauseTiming();
            const long highWater = StatusKb("VmHWM:");
            peakRss = std::max(peakRss, highWater);
            peakGrowth = std::max(peakGrowth, highWater - before);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * f.size);
    state.counters["lines"] = lines;
    state.counters["file_MB"] = double(f.size) / 1e6;
    state.counters["peak_rss_MB"] = double(peakRss) * 1024 / 1e6;
    state.counters["peak_growth_MB"] = double(peakGrowth) * 1024 / 1e6;
    state.counters["peak_ratio"] = double(peakGrowth) * 1024 / double(f.size);
}
BENCHMARK(BM_CsvLoadUtf8File)->Unit(benchmark::kMillisecond)->UseRealTime();

// The load followed by every field of every line read back, as an import does; the bytes are
// the file's. Compare with another reader by keeping the file (QUILLMERE_BENCH_CSV).
void BM_CsvReadEveryField(benchmark::State& state)
{
    Fixture& f = File();
    long peakGrowth = 0;
    long peakRss = 0;
    qint64 fields = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        {
            TCsv csv(u',', true, u'"');
            csv.LoadUtf8File(f.fileName);
            qint64 chars = 0;
            fields = 0;
            for (int line = 0; line < csv.LineCount(); ++line) {
                const int count = csv.GetFieldCount(line);
                for (int field = 0; field < count; ++field)
                    chars += csv.GetField(line, field).size();
                fields += count;
            }
            benchmark::DoNotOptimize(chars);
            state.PauseTiming();
            const long highWater = StatusKb("VmHWM:");
            peakRss = std::max(peakRss, highWater);
            peakGrowth = std::max(peakGrowth, highWater - before);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * f.size);
    state.counters["fields"] = double(fields);
    state.counters["file_MB"] = double(f.size) / 1e6;
    state.counters["peak_rss_MB"] = double(peakRss) * 1024 / 1e6;
    state.counters["peak_growth_MB"] = double(peakGrowth) * 1024 / 1e6;
    state.counters["peak_ratio"] = double(peakGrowth) * 1024 / double(f.size);
}
BENCHMARK(BM_CsvReadEveryField)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvToUtf8(benchmark::State& state)
{
    Fixture& f = File();
    TCsv csv(u',', true, u'"');
    csv.LoadUtf8File(f.fileName);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = csv.ToUtf8(ceCrLf);
        bytes += out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CsvToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole-process reader: load, every field read, counts printed.
int ReadEveryField(const char* fileName)
{
    TCsv csv(u',', true, u'"');
    csv.LoadUtf8File(QString::fromLocal8Bit(fileName));
    qint64 fields = 0, chars = 0;
    for (int line = 0; line < csv.LineCount(); ++line) {
        const int count = csv.GetFieldCount(line);
        for (int field = 0; field < count; ++field)
            chars += csv.GetField(line, field).size();
        fields += count;
    }
    std::printf("%d lines, %lld fields, %lld characters\n", csv.LineCount(), fields, chars);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--read-every-field") == 0)
        return ReadEveryField(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
