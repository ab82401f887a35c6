// How long the check information page's Next takes for runs of different lengths: the `check`
// table rebuilt from blank rows or from marked records, then read back as the report's rows.

#include "printing/check_table_rows.h"
#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "text/money.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("bench-key");

struct Folder {
    Folder()
    {
        store::DataFolder::create(dir.path(), kKey);
        db.open(dir.path(), kKey);
        QVariantMap config;
        for (int i = 1; i <= 4; ++i) {
            config.insert(QStringLiteral("ConfigPersonalInfo%1").arg(i), QStringLiteral("Holder line %1").arg(i));
            config.insert(QStringLiteral("ConfigBankingInfo%1").arg(i), QStringLiteral("Bank line %1").arg(i));
        }
        config.insert(QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A"));
        config.insert(QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C"));
        printing::ConfigRow::write(db, config);
    }

    void addRecords(int count)
    {
        store::Transaction t(db);
        store::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO data (DataID, Print, CheckNo, CheckDate, Payee1, PayeeCalc4, Amount, AmountInWords) "
            "VALUES (?1, 1, ?2, ?3, 'Jane Payee', 'Jane Payee', ?4, 'One thousand two hundred thirty-four and 50/100')"));
        for (int i = 0; i < count; ++i) {
            insert.bind(1, QStringLiteral("K%1").arg(i));
            insert.bind(2, 1000 + i);
            insert.bind(3, QDate(2024, 1, 1).addDays(i % 365));
            insert.bind(4, store::Money::fromUnits(12345000 + i));
            insert.exec();
        }
        t.commit();
    }

    QTemporaryDir dir;
    store::Database db;
};

void BM_BlankRows(benchmark::State& state)
{
    Folder f;
    const QVariantMap config = printing::ConfigRow::read(f.db);
    for (auto _ : state)
        printing::PrintRows::MakeCompleteBlankRows(f.db, 1001, int(state.range(0)), config);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlankRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DataRows(benchmark::State& state)
{
    Folder f;
    f.addRecords(int(state.range(0)));
    const QVariantMap config = printing::ConfigRow::read(f.db);
    for (auto _ : state)
        printing::PrintRows::MakeDataRows(f.db, config);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadCheckRows(benchmark::State& state)
{
    Folder f;
    f.addRecords(int(state.range(0)));
    printing::PrintRows::MakeDataRows(f.db, printing::ConfigRow::read(f.db));
    for (auto _ : state) {
        const printing::CheckTableRows rows(f.db);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadCheckRows)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
