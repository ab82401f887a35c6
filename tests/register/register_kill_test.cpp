// SPDX-License-Identifier: GPL-3.0-or-later
// Recording a run, killed at every write of the engine in turn: the folder then holds either the
// old state (no register rows, every mark set, the old numbers) or the whole new one.

#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_rows.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The same key creates the pristine folder and opens every scratch copy after the helper has run.
const QString kKey = QStringLiteral("kill test key");

// Joins the first column of every row with spaces, writing NULL as "-". No rows gives an empty
// string, which compares equal to the null `QString` of the old state.
QString column(store::Database& db, const QString& sql)
{
    QStringList values;
    store::Statement q = db.prepare(sql);
    while (q.next())
        values << (q.isNull(0) ? QStringLiteral("-") : q.columnText(0));
    return values.join(u' ');
}

// Builds the starting state: three marked records numbered 101 to 103, with amounts of 10, 11 and
// 12 whole units, and their print rows made from the config.
void prepareFolder(const QString& dir)
{
    store::DataFolder::create(dir, kKey);
    store::Database db;
    db.open(dir, kKey);
    printing::ConfigRow::write(db, {{QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                    {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456C")}});
    for (int i = 0; i < 3; ++i)
        store::TableRows::insert(db, QStringLiteral("data"),
                                 {{QStringLiteral("DataID"), QStringLiteral("R%1").arg(i)},
                                  {QStringLiteral("Print"), true},
                                  {QStringLiteral("CheckNo"), 101 + i},
                                  {QStringLiteral("CheckDate"), QDate(2026, 11, 2)},
                                  {QStringLiteral("Payee1"), QStringLiteral("Payee %1").arg(i)},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromWhole(10 + i))}});
    printing::PrintRows::MakeDataRows(db, printing::ConfigRow::read(db));
}

// One expected end state of the folder. `mode` is the argument given to the helper process; the
// other three are `column` results for the register, the Print marks and the check numbers.
struct Expected {
    const char* mode;
    QString register_;
    QString marks;
    QString numbers;
};

TEST(RegisterKillTest, RecordingKilledAtEveryWriteLeavesTheOldStateOrTheWholeNewOne)
{
    // The state before recording: an empty register, all three records marked, and numbers 101 102
    // 103.
    const Expected old{"", QString(), QStringLiteral("1 1 1"), QStringLiteral("101 102 103")};
    // "record" enters all three checks as printed and clears every mark. "spoiled" expects 101
    // printed, and 102 and 103 reprinted: their records are renumbered 104 and 105 and marked
    // again.
    const Expected cases[] = {
        {"record", QStringLiteral("101:printed 102:printed 103:printed"), QStringLiteral("0 0 0"), QStringLiteral("101 102 103")},
        {"spoiled", QStringLiteral("101:printed 102:reprinted 103:reprinted"), QStringLiteral("0 1 1"),
         QStringLiteral("101 104 105")},
    };
    // The folder is prepared once, then copied for every attempt, so each kill starts from the
    // same old state.
    QTemporaryDir pristine;
    prepareFolder(pristine.path());
    for (const Expected& whole : cases) {
        int killed = 0;
        // `stop` is passed to the helper as the write at which it should die. The first attempt
        // that exits normally has passed the last write and ends the loop; 500 is only an upper
        // bound.
        for (int stop = 1; stop < 500; ++stop) {
            QTemporaryDir scratch;
            // Hidden files are copied too, so files kept beside the tables are part of every
            // scratch copy.
            for (const QString& name : QDir(pristine.path()).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(QDir(pristine.path()).filePath(name), scratch.filePath(name));
            QProcess child;
            child.start(QStringLiteral(REGISTER_CRASH_HELPER),
                        {QString::fromLatin1(whole.mode), scratch.path(), QString::number(stop)});
            ASSERT_TRUE(child.waitForFinished(60000));
            // A crash exit counts as a kill. A normal exit must return 0, and its stderr is shown
            // if it does not.
            const bool wasKilled = child.exitStatus() == QProcess::CrashExit;
            if (!wasKilled) {
                ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
            }

            store::Database db;
            db.open(scratch.path(), kKey);
            const QString reg = column(db, QStringLiteral("SELECT RegisterCheckNo || ':' || RegisterStatus FROM \"register\" "
                                                          "ORDER BY RegisterCheckNo"));
            const QString marks = column(db, QStringLiteral("SELECT Print FROM data ORDER BY rowid"));
            const QString numbers = column(db, QStringLiteral("SELECT CheckNo FROM data ORDER BY rowid"));
            // The state must match one of the two expectations in all three columns at once. A
            // mix, such as register rows with the marks still set, fails.
            const bool isOld = reg == old.register_ && marks == old.marks && numbers == old.numbers;
            const bool isNew = reg == whole.register_ && marks == whole.marks && numbers == whole.numbers;
            EXPECT_TRUE(isOld || isNew) << whole.mode << " killed at " << stop << ": " << reg.toStdString() << " / "
                                        << marks.toStdString() << " / " << numbers.toStdString();
            // A run that was not killed completed the recording, so only the new state is
            // acceptable, and later stop points would add nothing.
            if (!wasKilled) {
                EXPECT_TRUE(isNew) << whole.mode;
                break;
            }
            ++killed;
            // After the first failure the remaining stop points are skipped, so one broken write
            // does not repeat across hundreds of attempts.
            if (::testing::Test::HasFailure())
                break;
        }
        // The recording has writes to be killed at.
        EXPECT_GT(killed, 3) << whole.mode;
    }
}

} // namespace
