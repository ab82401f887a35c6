// SPDX-License-Identifier: GPL-3.0-or-later
// Importing 100,000 check records from a file in the export's form, side by side with the least
// the same work can cost: reading the file with the CSV document and inserting its texts as they
// are, in one transaction.

#include "checkdata/import_check_data.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/transaction.h"
#include "text/csv.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kKey = QStringLiteral("bench-key");
// This is the number of data lines written to the file. Both benchmarks report items processed
// from it, and the import checks its result against it.
constexpr int kLines = 100000;

const QStringList& columns()
{
    // The column list is computed once, on the first call, and shared by every later caller.
    static const QStringList names = checkdata::exportColumns();
    return names;
}

// A file as the check data page exports it in a US locale: quoted fields, four-digit years.
const QString& sourceFile()
{
    // Because both dir and path are static, the file is written only once, on the first call; both
    // benchmarks share it, and it is removed at program exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("checks.csv"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        // The header line holds every column name in quotes, separated by "," and ended with CRLF.
        QByteArray line = "\"" + columns().join(QLatin1String("\",\"")).toUtf8() + "\"\r\n";
        f.write(line);
        for (int i = 1; i <= kLines; ++i) {
            // Line i holds i, a date, a payee and an amount. For example, i = 1 gives the date
            // "2/2/2025" and i = 5001 gives the amount "1.25".
            line = "\"" + QByteArray::number(i) + "\",\"" + QByteArray::number(i % 12 + 1) + "/" +
                   QByteArray::number(i % 28 + 1) + "/2025\",\"Payee number " + QByteArray::number(i) +
                   ", Inc.\",\"12 Long Street\",\"Springfield\",\"\",\"Invoice " + QByteArray::number(i * 7) +
                   "\",\"\",\"\",\"\",\"" + QByteArray::number(i % 5000) + ".25\",\"Some words for the amount\"\r\n";
            f.write(line);
        }
        return p;
    }();
    return path;
}

struct FreshFolder {
    FreshFolder()
    {
        store::DataFolder::create(dir.path(), kKey);
        db.open(dir.path(), kKey);
    }
    QTemporaryDir dir;
    store::Database db;
};

void BM_LoadAndBareInsert(benchmark::State& state)
{
    // The file is fetched before the loop, so writing it on the first call is never timed.
    const QString file = sourceFile();
    for (auto _ : state) {
        // Creating the folder is paused out here, and removing it is paused out below, so only
        // loading and inserting are measured.
        state.PauseTiming();
        auto folder = std::make_unique<FreshFolder>();
        state.ResumeTiming();

        TCsv csv(u',', true, u'"');
        csv.LoadUtf8File(file);
        store::Transaction t(folder->db);
        QStringList marks;
        // The loop runs to size inclusive, which gives one placeholder for DataID plus one for
        // each export column.
        for (int c = 0; c <= columns().size(); ++c)
            marks << QStringLiteral("?%1").arg(c + 1);
        store::Statement insert = folder->db.prepare(QStringLiteral("INSERT INTO data (DataID,%1) VALUES (%2)")
                                                         .arg(columns().join(u','), marks.join(u',')));
        for (int i = 1; i < csv.LineCount(); ++i) {
            insert.bind(1, QString::number(i));
            for (int c = 0; c < csv.GetFieldCount(i); ++c)
                insert.bind(c + 2, csv.GetField(i, c));
            insert.exec();
            insert.reset();
        }
        t.commit();

        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LoadAndBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportCheckData(benchmark::State& state)
{
    const QString file = sourceFile();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<FreshFolder>();
        state.ResumeTiming();

        const auto staging = checkdata::loadImportFile(file, {});
        const auto imported = checkdata::importCheckData(folder->db, *staging, us);
        // A count that differs from kLines marks the run as failed rather than reporting its time.
        if (imported != kLines)
            state.SkipWithError("not every line was imported");

        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportCheckData)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
