// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/database.h"

#include "store/engine_error.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_key.h"

#include <sqlcipher/sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

Database::~Database()
{
    close();
}

void Database::open(const QString& dataDir, const QString& key, const QString& tempDir)
{
    openWithRawKey(dataDir, TableKey::rawKey(key), tempDir);
}

void Database::configureEngine()
{
    // By default every table's page cache sets up room for its first pages at once, about a
    // megabyte over the tables of a folder, most of it never used by a start.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

void Database::prepareEngine()
{
    // The engine encrypts each page with AES-256-CBC and authenticates it with HMAC-SHA1,
    // from a key stretched with PBKDF2-HMAC-SHA1: one round of each sets up their tables.
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS | OPENSSL_INIT_LOAD_CONFIG, nullptr);
    sqlite3_initialize();
    unsigned char key[32] = {};
    unsigned char block[16] = {};
    unsigned char out[32] = {};
    int length = 0;
    if (EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new()) {
        if (EVP_CipherInit_ex(cipher, EVP_aes_256_cbc(), nullptr, key, block, 0) == 1)
            EVP_CIPHER_CTX_set_padding(cipher, 0);
        EVP_CipherUpdate(cipher, out, &length, block, sizeof block);
        EVP_CIPHER_CTX_free(cipher);
    }
    unsigned int macLength = 0;
    HMAC(EVP_sha1(), key, sizeof key, block, sizeof block, out, &macLength);
    PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(key), sizeof key, block, sizeof block, 2, sizeof key, out);
}

void Database::openWithRawKey(const QString& dataDir, const QByteArray& rawKey, const QString& tempDir)
{
    close();
    if (!tempDir.isEmpty() && QFileInfo(tempDir).isDir()) {
        // The engine's one process-wide folder for its temporary files.
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = sqlite3_mprintf("%s", QDir::toNativeSeparators(tempDir).toUtf8().constData());
    }

    openMain(dataDir);
    sqlite3_busy_timeout(db_, 5000);
    // Sorts and temporary tables stay in memory: a temporary file would hold rows in the clear.
    sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    dataDir_ = dataDir;
    missing_.clear();

    try {
        const QDir dir(dataDir);
        for (const TableDef& table : Schema::tables()) {
            const QString file = dir.filePath(table.fileName());
            const QFileInfo info(file);
            if (!info.isFile()) {
                missing_ << table.name;
                continue;
            }
            // The engine would take an empty or unreadable file for a new, empty table.
            if (info.size() == 0)
                throw StoreError(tableFileProblem(file, QStringLiteral("is empty")));
            if (!info.isReadable())
                throw StoreError(tableFileProblem(file, QStringLiteral("cannot be read (no permission)")));
            attach(file, table.name, rawKey);
            // Reading proves the key and plays back a journal that a crash left.
            const QByteArray probe =
                QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(Schema::quote(table.name)).toUtf8();
            if (sqlite3_exec(db_, probe.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                throw StoreError(
                    tableFileProblem(file, QStringLiteral("cannot be opened: it is damaged or was made with another "
                                                          "table password")),
                    QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        exec(QStringLiteral("ATTACH DATABASE ':memory:' AS Memory"));
    } catch (...) {
        close();
        throw;
    }
}

void Database::openMain(const QString& dataDir)
{
    const QString mainFile = QDir(dataDir).filePath(mainFileName());
    // A folder where no file can be made cannot be written either; it still reads. A folder
    // without tables gets no file of the program's.
    bool hasTables = false;
    for (const TableDef& table : Schema::tables())
        hasTables = hasTables || QFileInfo(QDir(dataDir).filePath(table.fileName())).isFile();
    const bool onDisk = hasTables && QFileInfo(QFileInfo(mainFile).absolutePath()).isWritable();
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const QByteArray name = onDisk ? QDir::toNativeSeparators(mainFile).toUtf8() : QByteArray(":memory:");
        const int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("Out of memory");
            sqlite3_close(db);
            throw StoreError(QStringLiteral("Cannot open %1.").arg(QDir::toNativeSeparators(mainFile)), message);
        }
        db_ = db;
        if (!onDisk)
            return;
        // Unqualified table names look in the main database first: anything in it would hide the
        // tables of the folder. It is the program's own file and holds nothing, so it is made anew.
        sqlite3_stmt* stmt = nullptr;
        bool empty = sqlite3_prepare_v2(db_, "SELECT count(*) FROM main.sqlite_master", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 0;
        sqlite3_finalize(stmt);
        // The first transaction that takes in the main database writes its first page; done here
        // once, so that later work leaves the file as it is.
        if (empty && QFileInfo(mainFile).size() == 0 && sqlite3_exec(db_, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); // busy elsewhere: done at a later open
        if (empty)
            return;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        QFile::remove(mainFile);
    }
    throw StoreError(QStringLiteral("Cannot make %1 anew").arg(QDir::toNativeSeparators(mainFile)));
}

void Database::attach(const QString& file, const QString& name, const QByteArray& rawKey)
{
    Statement attach(db_, QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(Schema::quote(name)));
    attach.bind(1, QDir::toNativeSeparators(file));
    attach.bind(2, QString::fromLatin1(rawKey));
    try {
        attach.exec();
    } catch (const StoreError& e) {
        throw StoreError(tableFileProblem(file, QStringLiteral("cannot be opened")),
                         e.detail().isEmpty() ? e.message() : e.detail());
    }
}

void Database::close()
{
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

Statement Database::prepare(const QString& sql)
{
    return Statement(db_, sql);
}

void Database::exec(const QString& sql)
{
    if (!db_)
        throw StoreError(QStringLiteral("The database is not open"));
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_free(error);
        throw engineError(db_, message);
    }
}

qint64 Database::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

} // namespace store
