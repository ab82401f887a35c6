// SPDX-License-Identifier: GPL-3.0-or-later
// The check data page with years of records: opening its list model against a bare SELECT of the
// same columns in the same run, and the two bulk commands ("Check Print on All", Add with the
// most copies), each one transaction.

#include "checkdata/check_data_model.h"
#include "checkdata/check_records.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_rows.h"
#include "store/transaction.h"
#include "text/money.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("bench-key");

// This is a temporary data folder that stays open and is filled with the given number of check
// records. db is declared after dir, so it is destroyed before the folder is removed.
struct Folder {
    explicit Folder(int records)
    {
        store::DataFolder::create(dir.path(), kKey);
        db.open(dir.path(), kKey);
        store::Transaction t(db);
        // One statement is prepared once and reused for every record: each pass binds, runs and
        // resets it.
        store::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO data (DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords) "
            "VALUES (?1, 1, ?2, ?3, 'Jane Payee of Somewhere', 'Invoice 2024-0001', ?4, "
            "'One thousand two hundred thirty-four and 50/100')"));
        for (int i = 0; i < records; ++i) {
            // DataID is "K" followed by i zero-padded to eight digits, so i = 42 gives
            // "K00000042".
            insert.bind(1, QStringLiteral("K%1").arg(i, 8, 10, QLatin1Char('0')));
            insert.bind(2, 1000 + i);
            // Dates cycle through 2000 days starting at 2020-01-01. CheckNo (1000 + i) is distinct
            // for every record.
            insert.bind(3, QDate(2020, 1, 1).addDays(i % 2000));
            insert.bind(4, text::Money::fromUnits(12345000 + i));
            insert.exec();
            insert.reset();
        }
        t.commit();
    }

    QTemporaryDir dir;
    store::Database db;
};

void BM_BareSelect(benchmark::State& state)
{
    Folder f(int(state.range(0)));
    for (auto _ : state) {
        // The statement is prepared inside the loop, so its preparation is timed along with the
        // scan. Only DataID and Payee1 are read as text for each row.
        store::Statement q = f.db.prepare(QStringLiteral(
            "SELECT DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords FROM data "
            "ORDER BY CheckNo, rowid"));
        qint64 rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.columnText(0));
            benchmark::DoNotOptimize(q.columnText(4));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BareSelect)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenListModel(benchmark::State& state)
{
    Folder f(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration builds a new model for a US English locale. The time covers construction,
        // the Payee cell of row 0 and rowCount.
        checkdata::CheckDataModel model(f.db, QLocale(QLocale::English, QLocale::UnitedStates));
        // The first screen of rows, as the view asks for it.
        benchmark::DoNotOptimize(model.index(0, checkdata::CheckDataModel::Payee).data());
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_OpenListModel)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckPrintOnAll(benchmark::State& state)
{
    Folder f(int(state.range(0)));
    bool print = false;
    for (auto _ : state) {
        checkdata::SetPrintAll(f.db, print);
        // The flag alternates, so each iteration sets every record to the opposite of the previous
        // pass: false, then true, then false.
        print = !print;
    }
}
BENCHMARK(BM_CheckPrintOnAll)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddMostCopies(benchmark::State& state)
{
    Folder f(int(state.range(0)));
    for (auto _ : state) {
        QVariantMap r = checkdata::NewRecord(f.db);
        r.insert(QStringLiteral("Payee1"), QStringLiteral("Jane Payee"));
        r.insert(QStringLiteral("DataRoutingNumber"), QStringLiteral("A021000021A"));
        r.insert(QStringLiteral("DataAccountNumber"), QStringLiteral("123456789C"));
        checkdata::SaveRecord(f.db, r, 9999);
    }
}
// Each iteration adds records to the same folder, so the count is fixed at two and the second pass
// starts from a larger table.
BENCHMARK(BM_AddMostCopies)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
