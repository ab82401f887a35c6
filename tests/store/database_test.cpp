// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_password.h"
#include "store/transaction.h"
#include "support/data_folder_test.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace store;

namespace {

using DatabaseTest = testsupport::DataFolderTest;

} // namespace

TEST_F(DatabaseTest, TableFilesAreUnreadableWithoutTheKey)
{
    for (const TableDef& table : Schema::tables()) {
        const QString path = dir.filePath(table.fileName());
        QFile file(path);
        // Every table in the schema must have its file in the folder. A missing file fails here,
        // before the content checks.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(file.read(16).startsWith("SQLite format 3")) << path.toStdString();
        file.close();

        sqlite3* raw = nullptr;
        // A read-only open without a key succeeds even on an encrypted file. The failure only
        // shows at the first statement, which is why the exec result is checked and not the open.
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const QByteArray sql = "SELECT count(*) FROM " + Schema::quote(table.name).toUtf8();
        EXPECT_NE(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << path.toStdString();
        sqlite3_close(raw);
    }
    // The same files open with the key, and not with another one.
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT count(*) FROM setting")).next());
    // A fresh Database given the wrong key must throw and stay closed, so a failed open leaves no
    // usable handle.
    Database wrong;
    EXPECT_THROW(wrong.open(dir.path(), QStringLiteral("not-the-key")), StoreError);
    EXPECT_FALSE(wrong.isOpen());
}

TEST_F(DatabaseTest, TablesGoByTheirNamesInAnyCase)
{
    // "check" and "UPDATE" are quoted because they are SQL keywords. The mixed-case and upper-case
    // forms show that table and column names resolve in any case.
    for (const char* sql : {"SELECT * FROM data", "SELECT * FROM \"check\"", "SELECT * FROM Data",
                            "SELECT * FROM \"UPDATE\" ORDER BY TEMPLATEID", "SELECT * FROM TEMPLATE",
                            "SELECT * FROM config, setting, payee, memo"})
        EXPECT_NO_THROW(db.prepare(QString::fromLatin1(sql)).next()) << sql;

    // A table created under the Memory schema must leave no import.dat and no file named Memory
    // beside the table files.
    db.exec(QStringLiteral("CREATE TABLE Memory.import (a TEXT)"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("import.dat"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Memory"))));
}

TEST_F(DatabaseTest, ChecksTakeWholeDataRowsByPosition)
{
    db.exec(QStringLiteral("INSERT INTO data (DataID, Print, CheckNo, DataFractional) VALUES ('A', 1, 5, '12-34/560')"));
    // INSERT … SELECT * copies by position. It only works while "check" has the columns of data in
    // the same order, which the read-back by name confirms.
    db.exec(QStringLiteral("INSERT INTO \"check\" SELECT * FROM data WHERE Print = 1"));
    Statement q = db.prepare(QStringLiteral("SELECT CheckNo, DataFractional FROM \"check\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnInt(0), 5);
    EXPECT_EQ(q.columnText(1), QStringLiteral("12-34/560"));
}

TEST_F(DatabaseTest, MissingTableFailsOnFirstUse)
{
    // The connection is closed before the delete so the file is not in use. The reopen must
    // succeed, report the table as missing, and not recreate its file.
    db.close();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("data.dat"))));
    db.open(dir.path(), key);
    EXPECT_EQ(db.missingTables(), QStringList{QStringLiteral("data")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data.dat"))));
    try {
        // The missing table only fails at prepare. The message names the file and the folder in
        // native separators, while the engine's own text is kept as the detail.
        db.prepare(QStringLiteral("SELECT * FROM data"));
        FAIL() << "a missing table must fail";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The table file data.dat is missing from the data folder %1.")
                                   .arg(QDir::toNativeSeparators(dir.path())));
        EXPECT_EQ(e.detail(), QStringLiteral("no such table: data"));
    }
    // Only the missing table fails; the other tables still answer.
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT * FROM payee")).next());
}

TEST_F(DatabaseTest, EngineFailuresReadAsSentencesWithTheEngineTextAsDetail)
{
    // The temporary trigger aborts every insert into payee with a non-ASCII text, which checks
    // that the detail carries the engine's message unchanged.
    db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON payee BEGIN SELECT RAISE(ABORT, 'réfusé ✗'); END"));
    const struct {
        const char* name;
        std::function<void()> work;
        QString message;
        QString detail;
    } cases[] = {
        {"refused write through a statement",
         [this] { db.prepare(QStringLiteral("INSERT INTO payee (PayeeID) VALUES ('A')")).exec(); },
         QStringLiteral("The change could not be saved in the tables."), QStringLiteral("réfusé ✗")},
        {"refused write through exec", [this] { db.exec(QStringLiteral("INSERT INTO payee (PayeeID) VALUES ('A')")); },
         QStringLiteral("The change could not be saved in the tables."), QStringLiteral("réfusé ✗")},
        {"a table the schema does not know", [this] { db.prepare(QStringLiteral("SELECT * FROM nothere")); },
         QStringLiteral("The database has no table nothere."), QStringLiteral("no such table: nothere")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.work();
            ADD_FAILURE() << "did not fail";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.detail(), c.detail);
            // what() must give the same sentence as message(), as UTF-8.
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
    }
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        // This transaction is destroyed without commit(), so both inserts are rolled back.
        // Afterwards payee holds only "kept" and memo holds no rows.
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO payee (PayeeID) VALUES ('lost')"));
        db.exec(QStringLiteral("INSERT INTO memo (MemoID) VALUES ('lost')"));
    }
    {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO payee (PayeeID) VALUES ('kept')"));
        t.commit();
    }
    Statement q = db.prepare(QStringLiteral("SELECT (SELECT group_concat(PayeeID) FROM payee), (SELECT count(*) FROM memo)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnText(0), QStringLiteral("kept"));
    EXPECT_EQ(q.columnInt(1), 0);
}

TEST_F(DatabaseTest, BindsByIndexAndName)
{
    Statement insert = db.prepare(QStringLiteral("INSERT INTO data (DataID, CheckNo, CheckDate, Amount, Print) "
                                                 "VALUES (:id, :no, :date, :amount, :print)"));
    // Names bind with or without the leading colon ("no" finds :no). The id that looks like SQL is
    // stored as plain text and not run.
    insert.bind(QStringLiteral(":id"), QStringLiteral("X'); DROP TABLE data; --"))
        .bind(QStringLiteral("no"), 42)
        .bind(QStringLiteral(":date"), QDate(2024, 2, 29))
        .bind(QStringLiteral(":amount"), Money::fromUnits(-12345))
        .bind(QStringLiteral(":print"), true);
    insert.exec();
    // An unknown parameter name throws instead of being ignored.
    EXPECT_THROW(insert.parameterIndex(QStringLiteral(":nope")), StoreError);

    Statement q = db.prepare(QStringLiteral("SELECT DataID, CheckNo, CheckDate, Amount, Print FROM data WHERE CheckNo = ?"));
    // Positional parameters count from 1.
    q.bind(1, 42);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnText(0), QStringLiteral("X'); DROP TABLE data; --"));
    EXPECT_EQ(q.columnDate(2), QDate(2024, 2, 29));
    // The date is stored as ISO text, so it reads back both as a QDate and as "2024-02-29".
    EXPECT_EQ(q.columnText(2), QStringLiteral("2024-02-29"));
    EXPECT_EQ(q.columnMoney(3), Money::fromUnits(-12345));
    EXPECT_TRUE(q.columnBool(4));
    // Column names match in any case: "checkno" finds CheckNo at index 1.
    EXPECT_EQ(q.columnIndex(QStringLiteral("checkno")), 1);
    EXPECT_FALSE(q.next());
}

TEST(DatabaseFiles, EmptyDamagedOrMissingTableFilesAreNamedWithWhatToDo)
{
    const QString key = QStringLiteral("test-key");
    // Three files are emptied. payee.dat is filled with 8192 repeated bytes. config.dat gets the
    // plain engine header followed by zeros, so a file that looks unencrypted is refused as well.
    const struct {
        const char* file;
        QByteArray bytes; // what the file is made to hold
        const char* problem;
    } cases[] = {
        {"data.dat", {}, "is empty"},
        {"setting.dat", {}, "is empty"},
        {"update.dat", {}, "is empty"},
        {"payee.dat", QByteArray(8192, '\x5a'), "cannot be opened"},
        {"config.dat", QByteArray("SQLite format 3").append(4096, '\0'), "cannot be opened"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        DataFolder::create(dir.path(), key);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        Database db;
        try {
            db.open(dir.path(), key);
            ADD_FAILURE() << c.file << " opened";
        } catch (const StoreError& e) {
            // Each message must name the file by its native path, state the problem and contain
            // "Restore".
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.problem))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Restore"))) << e.what();
            // What the engine said stays with the error, out of the sentence.
            if (!c.bytes.isEmpty()) {
                EXPECT_FALSE(e.detail().isEmpty()) << e.what();
            }
        }
        // The size is unchanged, so a failed open neither rewrites nor truncates the damaged file.
        EXPECT_EQ(QFileInfo(path).size(), c.bytes.size()) << c.file << " was changed";
    }

    // A missing table names its file when it is used.
    QTemporaryDir dir;
    DataFolder::create(dir.path(), key);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("memo.dat"))));
    Database db;
    // With a table file removed, the open itself succeeds; the failure comes at the first
    // statement that uses that table.
    db.open(dir.path(), key);
    try {
        db.prepare(QStringLiteral("SELECT * FROM memo"));
        ADD_FAILURE() << "a missing table was read";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("memo.dat"))) << e.what();
    }
}
