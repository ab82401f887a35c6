// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/database.h"
#include "text/money.h"
#include "store/table_key.h"
#include "store/table_rows.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("bench-key");

void BM_CreateDataFolder(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        store::DataFolder::create(dir.path(), kKey);
    }
}
BENCHMARK(BM_CreateDataFolder)->Unit(benchmark::kMillisecond);

void BM_OpenDataFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    store::DataFolder::create(dir.path(), kKey);
    // The key is derived again in every iteration, as every start of the program derives it.
    for (auto _ : state) {
        store::Database db;
        db.openWithRawKey(dir.path(), store::TableKey::derive(kKey));
    }
}
BENCHMARK(BM_OpenDataFolder)->Unit(benchmark::kMillisecond);

// Rows per second into `data`, one transaction per batch; every text is
// checked against its width by the database on the way in.
void BM_InsertCheckRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    store::DataFolder::create(dir.path(), kKey);
    store::Database db;
    db.open(dir.path(), kKey);
    const QString longPayee(600, u'p');
    int no = 0;
    for (auto _ : state) {
        store::Transaction t(db);
        for (int i = 0; i < state.range(0); ++i)
            store::TableRows::insert(db, QStringLiteral("data"),
                                     {{QStringLiteral("DataID"), QString::number(++no)},
                                      {QStringLiteral("CheckNo"), no},
                                      {QStringLiteral("Payee1"), longPayee},
                                      {QStringLiteral("Memo1"), QStringLiteral("Rent")},
                                      {QStringLiteral("Amount"), QVariant::fromValue(store::Money::fromUnits(1234500))}});
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertCheckRecords)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
