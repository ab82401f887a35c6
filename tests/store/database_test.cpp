#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_password.h"
#include "store/transaction.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DataFolder::create(dir.path(), key);
        db.open(dir.path(), key);
    }

    QTemporaryDir dir;
    const QString key = QStringLiteral("test-key");
    Database db;
};

} // namespace

TEST_F(DatabaseTest, TableFilesAreUnreadableWithoutTheKey)
{
    for (const TableDef& table : Schema::tables()) {
        const QString path = dir.filePath(table.fileName());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(file.read(16).startsWith("SQLite format 3")) << path.toStdString();
        file.close();

        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const QByteArray sql = "SELECT count(*) FROM " + Schema::quote(table.name).toUtf8();
        EXPECT_NE(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << path.toStdString();
        sqlite3_close(raw);
    }
    // The same files open with the key, and not with another one.
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT count(*) FROM setting")).next());
    Database wrong;
    EXPECT_THROW(wrong.open(dir.path(), QStringLiteral("not-the-key")), StoreError);
    EXPECT_FALSE(wrong.isOpen());
}

TEST_F(DatabaseTest, TablesGoByTheirNamesInAnyCase)
{
    for (const char* sql : {"SELECT * FROM data", "SELECT * FROM \"check\"", "SELECT * FROM Data",
                            "SELECT * FROM \"UPDATE\" ORDER BY TEMPLATEID", "SELECT * FROM TEMPLATE",
                            "SELECT * FROM config, setting, payee, memo"})
        EXPECT_NO_THROW(db.prepare(QString::fromLatin1(sql)).next()) << sql;

    db.exec(QStringLiteral("CREATE TABLE Memory.import (a TEXT)"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("import.dat"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Memory"))));
}

TEST_F(DatabaseTest, ChecksTakeWholeDataRowsByPosition)
{
    db.exec(QStringLiteral("INSERT INTO data (DataID, Print, CheckNo, DataFractional) VALUES ('A', 1, 5, '12-34/560')"));
    db.exec(QStringLiteral("INSERT INTO \"check\" SELECT * FROM data WHERE Print = 1"));
    Statement q = db.prepare(QStringLiteral("SELECT CheckNo, DataFractional FROM \"check\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnInt(0), 5);
    EXPECT_EQ(q.columnText(1), QStringLiteral("12-34/560"));
}

TEST_F(DatabaseTest, MissingTableFailsOnFirstUse)
{
    db.close();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("data.dat"))));
    db.open(dir.path(), key);
    EXPECT_EQ(db.missingTables(), QStringList{QStringLiteral("data")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data.dat"))));
    try {
        db.prepare(QStringLiteral("SELECT * FROM data"));
        FAIL() << "a missing table must fail";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such table"))) << e.what();
    }
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT * FROM payee")).next());
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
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
    insert.bind(QStringLiteral(":id"), QStringLiteral("X'); DROP TABLE data; --"))
        .bind(QStringLiteral("no"), 42)
        .bind(QStringLiteral(":date"), QDate(2024, 2, 29))
        .bind(QStringLiteral(":amount"), Money::fromUnits(-12345))
        .bind(QStringLiteral(":print"), true);
    insert.exec();
    EXPECT_THROW(insert.parameterIndex(QStringLiteral(":nope")), StoreError);

    Statement q = db.prepare(QStringLiteral("SELECT DataID, CheckNo, CheckDate, Amount, Print FROM data WHERE CheckNo = ?"));
    q.bind(1, 42);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnText(0), QStringLiteral("X'); DROP TABLE data; --"));
    EXPECT_EQ(q.columnDate(2), QDate(2024, 2, 29));
    EXPECT_EQ(q.columnText(2), QStringLiteral("2024-02-29"));
    EXPECT_EQ(q.columnMoney(3), Money::fromUnits(-12345));
    EXPECT_TRUE(q.columnBool(4));
    EXPECT_EQ(q.columnIndex(QStringLiteral("checkno")), 1);
    EXPECT_FALSE(q.next());
}
