// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup_restore.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/password_hash.h"
#include "store/table_rows.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The one key used to create, open, back up and restore every data folder in this file.
const QString kKey = QStringLiteral("bench");

// A data folder whose `data` table holds rows check records.
void fill(const QString& dir, int rows)
{
    // All inserts run inside one transaction that is committed once after the loop, so filling the
    // folder writes a single batch.
    store::DataFolder::create(dir, kKey);
    store::Database db;
    db.open(dir, kKey);
    store::Transaction t(db);
    // DataID is i in hexadecimal, zero-padded to 32 characters, so each row gets a distinct key;
    // for example, i = 255 gives thirty zeros followed by "ff".
    for (int i = 0; i < rows; ++i)
        store::TableRows::insert(db, QStringLiteral("data"),
                                 {{QStringLiteral("DataID"), QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))},
                                  {QStringLiteral("CheckNo"), i},
                                  {QStringLiteral("Payee1"), QStringLiteral("Payee number %1 and company").arg(i)},
                                  {QStringLiteral("Memo1"), QStringLiteral("Invoice %1").arg(i * 7)}});
    t.commit();
}

void BM_Backup(benchmark::State& state)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    // The folder is filled before the timed loop, so only backupDataFolder is measured, and every
    // iteration overwrites the same zip path.
    fill(data, int(state.range(0)));
    const QString zip = root.filePath(QStringLiteral("b.zip"));
    for (auto _ : state)
        platform::backupDataFolder(data, zip, kKey);
    // This reads the size of the zip left by the last iteration, after timing has ended.
    state.counters["zip_bytes"] = double(QFileInfo(zip).size());
}
BENCHMARK(BM_Backup)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    fill(data, int(state.range(0)));
    const QString zip = root.filePath(QStringLiteral("b.zip"));
    // One backup is made before the loop; each timed iteration restores that zip over the folder
    // it came from.
    platform::backupDataFolder(data, zip, kKey);
    for (auto _ : state)
        platform::restoreDataFolder(zip, data, kKey);
}
BENCHMARK(BM_Restore)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PasswordHash(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(store::PasswordHash::hash(QStringLiteral("correct horse")));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs and lives until main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
