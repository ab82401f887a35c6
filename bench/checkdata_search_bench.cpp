// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/search.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "text/money.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kKey = QStringLiteral("bench-key");
constexpr int kRecords = 100000;

// What the search box may hold, by index of the benchmark argument.
const char* const kTyped[] = {"", "smith", "3/4", "12.5", "no such text"};

// One data folder of kRecords check records, shared by every benchmark of the run.
struct Folder {
    QTemporaryDir dir;
    store::Database db;

    Folder()
    {
        store::DataFolder::create(dir.path(), kKey);
        db.open(dir.path(), kKey);
        const char* const names[] = {"John Smith", "Acme Hardware Ltd.", "City of Springfield Water",
                                     "Dr. Maria Gonzalez", "Northwind Traders", "Jones & Sons 3/4 Inch Supply"};
        const char* const memos[] = {"Rent", "Invoice 4471", "Monthly water bill", "Office chairs", "", "Deposit"};
        store::Transaction t(db);
        store::Statement q = db.prepare(QStringLiteral(
            "INSERT INTO data (DataID, Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords) "
            "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kRecords; ++i) {
            q.reset();
            q.bind(1, QString::number(i).rightJustified(32, u'0'));
            q.bind(2, i + 1000);
            q.bind(3, QDate(2020, 1, 1).addDays(i % 1500));
            q.bind(4, QString::fromLatin1(names[i % 6]) + u' ' + QString::number(i % 97));
            q.bind(5, QString::fromLatin1(memos[i % 6]));
            q.bind(6, text::Money::fromUnits(qint64(i % 50000) * 125));
            q.bind(7, QStringLiteral("One hundred and twenty-five dollars and 00/100"));
            q.exec();
        }
        t.commit();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// The search as a plain statement: SQLite's own LIKE (letters a to z in any case) over the
// same texts, built by SQL functions from the stored values.
void BM_SqliteLikeScan(benchmark::State& state)
{
    store::Database& db = folder().db;
    const QString amount = QStringLiteral(
        "(CASE WHEN Amount < 0 THEN '-' ELSE '' END || (abs(Amount) / 10000) "
        "|| rtrim(rtrim('.' || substr('0000' || (abs(Amount) % 10000), -4), '0'), '.'))");
    const QString y = QStringLiteral("CAST(strftime('%Y', CheckDate) AS INTEGER)");
    const QString m = QStringLiteral("CAST(strftime('%m', CheckDate) AS INTEGER)");
    const QString d = QStringLiteral("CAST(strftime('%d', CheckDate) AS INTEGER)");
    store::Statement q = db.prepare(
        QStringLiteral("SELECT DataID FROM data WHERE Payee1 <> '' AND Payee1 LIKE ?1 OR Memo1 <> '' AND Memo1 LIKE ?1 "
                       "OR CAST(CheckNo AS TEXT) LIKE ?1 OR %1 LIKE ?1 "
                       "OR (%2 || '/' || %3 || '/' || %4) LIKE ?1 OR (%3 || '/' || %2 || '/' || %4) LIKE ?1 "
                       "OR (%4 || '/' || %2 || '/' || %3) LIKE ?1 OR (%4 || '-' || %2 || '-' || %3) LIKE ?1 "
                       "ORDER BY CheckNo, DataID")
            .arg(amount, m, d, y));
    q.bind(1, QStringLiteral("%") + QString::fromLatin1(kTyped[state.range(0)]) + u'%');
    qint64 rows = 0;
    for (auto _ : state) {
        QStringList ids;
        q.reset();
        while (q.next())
            ids << q.columnText(0);
        rows = ids.size();
        benchmark::DoNotOptimize(ids);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SqliteLikeScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One keystroke as a caller without the dialog sees it: read the records and match.
void BM_MatchingRecords(benchmark::State& state)
{
    store::Database& db = folder().db;
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    qint64 rows = 0;
    for (auto _ : state) {
        const QStringList ids = checkdata::matchingRecords(db, typed);
        rows = ids.size();
        benchmark::DoNotOptimize(ids);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MatchingRecords)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One keystroke in the open dialog: the records were read when it opened.
void BM_DialogKeystroke(benchmark::State& state)
{
    const checkdata::CheckDataSearch search(folder().db);
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    qint64 rows = 0;
    for (auto _ : state) {
        const std::vector<int> found = search.matching(typed);
        rows = qint64(found.size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_DialogKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Opening the dialog: reading the records once.
void BM_ReadRecords(benchmark::State& state)
{
    for (auto _ : state) {
        const checkdata::CheckDataSearch search(folder().db);
        benchmark::DoNotOptimize(search.records().data());
    }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
