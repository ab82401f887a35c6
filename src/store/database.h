// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The encrypted database of one data folder.
//
// Each table is its own SQLCipher file in the data folder ("data.dat",
// "check.dat", ...), attached to one connection under the table's name, so
// statements name tables plainly: SELECT * FROM data, SELECT * FROM "check"
// (check and update are SQL words and need the quotes). The in-memory
// database is attached as "Memory" (CREATE TABLE Memory.import ...).
//
//   store::Database db;
//   db.open(dataDir, tablePassword);          // throws store::StoreError
//   store::Statement q = db.prepare("SELECT CheckNo, Amount FROM data WHERE Print = ?");
//   q.bind(1, true);
//   while (q.next()) {
//       int no = q.columnInt(0);
//       store::Money amount = q.columnMoney(1);
//   }
//
// Values are always bound, never pasted into the SQL text. Rows are written
// with the helpers of store/table_rows.h; whichever way a row is written,
// text longer than its column is cut to the column's width by the database
// itself (see DataFolder). Multi-row work goes in a store::Transaction.
//
// Tests make a fresh data folder with every table in a QTemporaryDir:
//   store::DataFolder::create(dir.path(), key);                       // this release
//   store::DataFolder::create(dir.path(), key, store::SchemaVersion::Release20);
//                                 // the release before 2.1: without the four upgrade columns
//
// A table file missing from the folder is not attached: the first statement
// that uses the table fails with "no such table". A wrong table password
// makes open() fail ("file is encrypted or is not a database").
// The connection's main database is a file of its own in the data folder,
// "main.db". It holds nothing: it is there because the engine commits a
// transaction over several attached files in all of them or in none only when
// its main database is a file (the super-journal lives beside it). It is made
// when missing, emptied when it holds anything, and no backup carries it.
// The engine is SQLite 3.15 (SQLCipher 3.4): no UPSERT, no window functions,
// no table-valued pragma functions.

#include "store/statement.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace store {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the folder's tables with the table password. tempDir, when given,
    // is where the engine puts its temporary files. Throws StoreError.
    void open(const QString& dataDir, const QString& key, const QString& tempDir = {});
    // The same with the key in SQLCipher's raw form (store/table_key.h).
    void openWithRawKey(const QString& dataDir, const QByteArray& rawKey, const QString& tempDir = {});
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Loads the crypto library's configuration and algorithms, which the first open of an
    // encrypted table would otherwise load. Thread-safe: a program may do it on a thread of
    // its own while it sets up its window.
    static void prepareEngine();
    // Page caches take memory page by page as they fill. Only before the engine's first use:
    // a program calls it first thing, before any thread of its own.
    static void configureEngine();

    // The name of the connection's main database file in every data folder.
    static QString mainFileName() { return QStringLiteral("main.db"); }

    QString dataDir() const { return dataDir_; }
    // Tables whose file was missing when the folder was opened.
    QStringList missingTables() const { return missing_; }

    Statement prepare(const QString& sql);
    // Runs statements that take no values (several, separated by ";").
    void exec(const QString& sql);

    qint64 lastInsertRowId() const;
    int changes() const;

    sqlite3* handle() const { return db_; }

private:
    void openMain(const QString& dataDir);
    void attach(const QString& file, const QString& name, const QByteArray& rawKey);

    sqlite3* db_ = nullptr;
    QString dataDir_;
    QStringList missing_;
};

} // namespace store
