// SPDX-License-Identifier: GPL-3.0-or-later
// How long the check information page's Next takes for runs of different lengths: the `check`
// table rebuilt from blank rows or from marked records, then read back as the report's rows.
//
//   BM_DataRowsAgainstBareRead/N   MakeDataRows over N marked records beside, in the same
//                                  iteration and on the same encrypted folder, a bare read of the
//                                  same columns (one SELECT stepped through, every column read)
//                                  and a bare write of the finished rows (the same `check` rows
//                                  copied in by one INSERT ... SELECT). Counters in process CPU ms;
//                                  `factor` is MakeDataRows over the bare read.

#include "printing/check_table_rows.h"
#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "text/money.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <time.h>

#include <map>
#include <memory>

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

    // Records filled the way the check data page leaves them: payee and memo lines with their
    // printed forms, the amount in words and the MICR text.
    void addFullRecords(int count)
    {
        store::Transaction t(db);
        store::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO data (DataID, Print, CheckNo, CheckDate, Payee1, Payee2, Payee3, PayeeCalc1, PayeeCalc2, "
            "PayeeCalc3, Memo1, MemoCalc1, Amount, AmountInWords, MICR) "
            "VALUES (?1, 1, ?2, ?3, ?4, ?5, ?6, ?4, ?5, ?6, ?7, ?7, ?8, ?9, ?10)"));
        for (int i = 0; i < count; ++i) {
            insert.bind(1, QString::number(i).rightJustified(32, u'0'));
            insert.bind(2, 1000 + i);
            insert.bind(3, QDate(2024, 1, 1).addDays(i % 365));
            insert.bind(4, QStringLiteral("Northwind Traders %1").arg(i % 97));
            insert.bind(5, QStringLiteral("42 Long Street, Suite %1").arg(i % 500));
            insert.bind(6, QStringLiteral("Springfield, IL 62704"));
            insert.bind(7, QStringLiteral("Invoice %1").arg(9000 + i));
            insert.bind(8, store::Money::fromUnits(12345000 + i));
            insert.bind(9, QStringLiteral("One thousand two hundred thirty-four and 50/100"));
            insert.bind(10, QStringLiteral("A021000021A  123456789C  %1").arg(1000 + i));
            insert.exec();
        }
        t.commit();
    }

    QTemporaryDir dir;
    store::Database db;
};

// One folder per size, shared by the cases of a run: 100,000 records take a while to write.
Folder& fullFolder(int count)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[count];
    if (!f) {
        f = std::make_unique<Folder>();
        f->addFullRecords(count);
    }
    return *f;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString checkColumnList()
{
    QStringList quoted;
    for (const QString& name : store::Schema::table(QStringLiteral("check")).columnNames())
        quoted << store::Schema::quote(name);
    return quoted.join(u',');
}

// The floor for reading: the same SELECT that MakeDataRows runs, through the same connection,
// stepping every row and reading every column as stored, nothing kept.
qint64 bareRead(store::Database& db)
{
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM data WHERE Print = 1 ORDER BY rowid").arg(checkColumnList()).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    qint64 seen = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: seen += sqlite3_column_int64(stmt, i); break;
            case SQLITE_FLOAT: seen += qint64(sqlite3_column_double(stmt, i)); break;
            case SQLITE_NULL: ++seen; break;
            default: {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                seen += sqlite3_column_bytes(stmt, i) + (text ? text[0] : 0);
                break;
            }
            }
        }
    }
    sqlite3_finalize(stmt);
    return seen;
}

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

void BM_DataRowsAgainstBareRead(benchmark::State& state)
{
    const int count = int(state.range(0));
    Folder& f = fullFolder(count);
    const QVariantMap config = printing::ConfigRow::read(f.db);
    // The finished rows, kept in memory once so that the bare write copies exactly what
    // MakeDataRows writes.
    printing::PrintRows::MakeDataRows(f.db, config);
    f.db.exec(QStringLiteral("DROP TABLE IF EXISTS Memory.finished; CREATE TABLE Memory.finished AS SELECT * FROM \"check\""));
    const QString copy = QStringLiteral("DELETE FROM \"check\"; INSERT INTO \"check\" (%1) SELECT %1 FROM Memory.finished")
                             .arg(checkColumnList());
    double readMs = 0, writeMs = 0, makeMs = 0;
    for (auto _ : state) {
        const double t0 = processCpuMs();
        benchmark::DoNotOptimize(bareRead(f.db));
        const double t1 = processCpuMs();
        {
            store::Transaction t(f.db);
            f.db.exec(copy);
            t.commit();
        }
        const double t2 = processCpuMs();
        printing::PrintRows::MakeDataRows(f.db, config);
        const double t3 = processCpuMs();
        readMs += t1 - t0;
        writeMs += t2 - t1;
        makeMs += t3 - t2;
    }
    f.db.exec(QStringLiteral("DROP TABLE Memory.finished"));
    const double n = double(state.iterations());
    state.counters["bare_read_ms"] = readMs / n;
    state.counters["bare_write_ms"] = writeMs / n;
    state.counters["make_rows_ms"] = makeMs / n;
    state.counters["factor"] = readMs > 0 ? makeMs / readMs : 0;
    state.counters["over_write"] = writeMs > 0 ? makeMs / writeMs : 0;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DataRowsAgainstBareRead)
    ->Arg(10000)->Arg(100000)
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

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
