// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/private_files.h"

#include "store/database.h"
#include "store/file_steps.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_key.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

namespace {

// Marker file that copySeed writes into the staging folder only after every copied table has been
// synced; finishSeed moves tables in only when this marker exists.
const QString kSeedComplete = QStringLiteral("complete");

// The staging folder sits inside the data folder, so that finishSeed can move each file in by
// renaming it.
QString seedStagingDir(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral(".seed"));
}

// A connection to one table file on its own, for creating and re-keying.
class SingleFile {
public:
    // Turns the table password into SQLCipher's raw key. The unused bool only tells the raw-key
    // overload apart from this one.
    SingleFile(const QString& file, const QString& key) : SingleFile(file, TableKey::rawKey(key), true) {}
    SingleFile(const QString& file, const QByteArray& rawKey, bool) : file_(file)
    {
        // SQLITE_OPEN_CREATE makes the file when it is missing. A wrong key does not fail here: it
        // shows only at the first read.
        const int rc = sqlite3_open_v2(QDir::toNativeSeparators(file).toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail();
        // The key is set before any statement runs, so every page the engine reads or writes goes
        // through it.
        if (sqlite3_key(db_, rawKey.constData(), int(rawKey.size())) != SQLITE_OK)
            fail();
    }
    // sqlite3_close_v2 accepts a null handle, so this also works after a failed open.
    ~SingleFile() { sqlite3_close_v2(db_); }
    // A copy would close the same handle a second time.
    SingleFile(const SingleFile&) = delete;
    SingleFile& operator=(const SingleFile&) = delete;

    // Runs one or more statements separated by ";". The engine's own error text is preferred, with
    // sqlite3_errmsg as the fallback, and the error text is freed before the throw.
    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_free(error);
            throw StoreError(problem(), message);
        }
    }

    void rekey(const QString& key)
    {
        // Reading first proves the old key before the file is rewritten.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // The new key in the same raw form that the constructor passes to sqlite3_key.
        const QByteArray k = TableKey::rawKey(key);
        if (sqlite3_rekey(db_, k.constData(), int(k.size())) != SQLITE_OK)
            fail();
    }

private:
    // A null handle means the open could not even allocate a connection, so there is no engine
    // message to read.
    [[noreturn]] void fail()
    {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("Out of memory");
        throw StoreError(problem(), message);
    }

    QString problem() const
    {
        return QStringLiteral("The table file %1 cannot be written.").arg(QDir::toNativeSeparators(file_));
    }

    QString file_;
    sqlite3* db_ = nullptr;
};

// Joins the CREATE TABLE statement and the table's CREATE INDEX statements, each ending in ";",
// for a single exec. For Release20, indexes marked addedByUpgrade are left out: with two indexes,
// one of them added by the upgrade, the result is the table plus one index.
QString createTableSql(const TableDef& table, SchemaVersion version)
{
    QString sql = DataFolder::tableStatement(table, version) + u';';
    for (const IndexDef& index : table.indexes)
        if (version == SchemaVersion::Current || !index.addedByUpgrade)
            sql += DataFolder::indexStatement(table, index) + u';';
    return sql;
}

// The text columns that a table has right now (an older table may lack some).
QStringList presentTextColumns(Database& db, const TableDef& table)
{
    QStringList present;
    // Each table is attached under its own name, so that name is both the schema and the table
    // here. Column 1 of table_info holds the column name.
    Statement info = db.prepare(QStringLiteral("PRAGMA %1.table_info(%1)").arg(Schema::quote(table.name)));
    QStringList names;
    while (info.next())
        names << info.columnText(1);
    // The result follows TableDef's order, not the file's. The match ignores case, as SQL names
    // do.
    for (const ColumnDef& c : table.columns)
        if (c.isText() && names.contains(c.name, Qt::CaseInsensitive))
            present << c.name;
    return present;
}

// Builds AFTER INSERT and AFTER UPDATE triggers that cut over-long text. For example, a column
// Name of width 30 gives the condition length(NEW."Name") > 30 and the update "Name" =
// substr("Name", 1, 30). The WHEN clause leaves rows that fit untouched. Only the trigger name
// carries the schema prefix.
QString truncationSql(const TableDef& table, const QStringList& textColumns, const QString& schemaName)
{
    const QString prefix = schemaName.isEmpty() ? QString() : Schema::quote(schemaName) + u'.';
    const QString t = Schema::quote(table.name);
    QStringList tooLong;
    QStringList cut;
    for (const QString& name : textColumns) {
        // Every name passed in comes from table.columns, either directly or through
        // presentTextColumns.
        const ColumnDef* c = table.column(name);
        const QString q = Schema::quote(c->name);
        tooLong << QStringLiteral("length(NEW.%1) > %2").arg(q).arg(c->width);
        cut << QStringLiteral("%1 = substr(%1, 1, %2)").arg(q).arg(c->width);
    }
    QString sql;
    for (const char* event : {"insert", "update"}) {
        // For a table named data, the triggers are data_cut_insert and data_cut_update.
        const QString trigger = Schema::quote(table.name + QStringLiteral("_cut_") + QString::fromLatin1(event));
        // The old trigger is dropped first, so running this again replaces the trigger with one
        // that names the current columns.
        sql += QStringLiteral("DROP TRIGGER IF EXISTS %1%2;").arg(prefix, trigger);
        // With no text columns, only the drops remain.
        if (textColumns.isEmpty())
            continue;
        sql += QStringLiteral("CREATE TRIGGER %1%2 AFTER %3 ON %4 WHEN %5 BEGIN UPDATE %4 SET %6 WHERE rowid = NEW.rowid; END;")
                   .arg(prefix, trigger, QString::fromLatin1(event).toUpper(), t,
                        tooLong.join(QStringLiteral(" OR ")), cut.join(QStringLiteral(", ")));
    }
    return sql;
}

} // namespace

// The text must match what the engine stores in sqlite_master. Columns follow TableDef's order,
// and Release20 omits the columns marked addedByUpgrade.
QString DataFolder::tableStatement(const TableDef& table, SchemaVersion version)
{
    QStringList columns;
    for (const ColumnDef& c : table.columns)
        if (version == SchemaVersion::Current || !c.addedByUpgrade)
            columns << Schema::quote(c.name) + u' ' + c.sqlType();
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Schema::quote(table.name), columns.join(QStringLiteral(", ")));
}

// In CREATE INDEX, the schema qualifies the index name, never the table, which must live in that
// same schema.
QString DataFolder::indexStatement(const TableDef& table, const IndexDef& index, const QString& schemaName)
{
    QStringList cols;
    for (const QString& c : index.columns)
        cols << Schema::quote(c);
    const QString prefix = schemaName.isEmpty() ? QString() : Schema::quote(schemaName) + u'.';
    return QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
        .arg(prefix, Schema::quote(index.name), Schema::quote(table.name), cols.join(QStringLiteral(", ")));
}

// Missing and zero-length files are skipped: opening them with SQLITE_OPEN_CREATE would turn them
// into new, empty databases.
void DataFolder::settle(const QString& dir, const QString& key, const QStringList& files)
{
    for (const QString& name : files) {
        const QString file = QDir(dir).filePath(name);
        if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
            continue;
        try {
            // The first read plays back a hot journal; closing removes it.
            SingleFile db(file, key);
            db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const StoreError&) {
            // A file that does not open is not made worse by leaving it alone.
        }
    }
}

// Uses the text columns the attached file has now, so an older file gets triggers only for the
// columns it really has.
void DataFolder::installTruncation(Database& db, const TableDef& table)
{
    db.exec(truncationSql(table, presentTextColumns(db, table), table.name));
}

// Makes one file per table in Schema::tables(), skipping update unless withUpdate is set. Each
// file is written in a single transaction.
void DataFolder::create(const QString& dir, const QString& key, SchemaVersion version, bool withUpdate)
{
    if (!QDir().mkpath(dir))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dir)));
    for (const TableDef& table : Schema::tables()) {
        if (!withUpdate && table.name == QLatin1String("update"))
            continue;
        const QString file = QDir(dir).filePath(table.fileName());
        // An existing file is removed first. Opening it would keep its contents, and CREATE TABLE
        // would then fail on the table already there.
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw StoreError(QStringLiteral("Cannot replace %1").arg(QDir::toNativeSeparators(file)));

        SingleFile db(file, key);
        // Text columns are chosen with the same version rule as createTableSql, so the triggers
        // name only columns the table actually gets.
        QStringList textColumns;
        for (const ColumnDef& c : table.columns)
            if (c.isText() && (version == SchemaVersion::Current || !c.addedByUpgrade))
                textColumns << c.name;
        // A file half written is simply made again, so no syncing while writing it.
        QString sql = QStringLiteral("PRAGMA synchronous = OFF; BEGIN;") + createTableSql(table, version)
                      + truncationSql(table, textColumns, {});
        // Release20 files keep user_version at the engine's default.
        if (table.versioned && version == SchemaVersion::Current)
            sql += QStringLiteral("PRAGMA user_version = %1;").arg(Schema::kUserVersion);
        sql += QStringLiteral("COMMIT;");
        db.exec(sql);
    }
}

// Writes the table into a hidden file next to the target (for example, .data.dat.new for
// data.dat), after removing any leftover one. It then makes the file owner-only, syncs it, renames
// it over the target, and syncs the folder so the rename itself lasts.
void DataFolder::createTableFile(const QString& dir, const TableDef& table, const QByteArray& rawKey)
{
    const QString target = QDir(dir).filePath(table.fileName());
    const QString partial = QDir(dir).filePath(u'.' + table.fileName() + QStringLiteral(".new"));
    FileSteps::remove(partial);
    {
        SingleFile db(partial, rawKey, true);
        QStringList textColumns;
        for (const ColumnDef& c : table.columns)
            if (c.isText())
                textColumns << c.name;
        QString sql = QStringLiteral("BEGIN;") + createTableSql(table, SchemaVersion::Current)
                      + truncationSql(table, textColumns, {});
        if (table.versioned)
            sql += QStringLiteral("PRAGMA user_version = %1;").arg(Schema::kUserVersion);
        sql += QStringLiteral("COMMIT;");
        db.exec(sql);
    }
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    FileSteps::sync(partial);
    FileSteps::rename(partial, target);
    FileSteps::sync(dir);
}

// Only tables marked addedByUpgrade are considered. existsOrLink counts a link as present, so
// nothing behind a link is overwritten. The result lists table names, not file names.
QStringList DataFolder::createUpgradeTables(const QString& dir, const QByteArray& rawKey)
{
    QStringList made;
    for (const TableDef& table : Schema::tables()) {
        if (!table.addedByUpgrade || FileSteps::existsOrLink(QDir(dir).filePath(table.fileName())))
            continue;
        createTableFile(dir, table, rawKey);
        made << table.name;
    }
    return made;
}

// Returns file names, not paths, in Schema order. isFile follows links.
QStringList DataFolder::tableFiles(const QString& dir)
{
    QStringList files;
    for (const TableDef& table : Schema::tables())
        if (QFileInfo(QDir(dir).filePath(table.fileName())).isFile())
            files << table.fileName();
    return files;
}

bool DataFolder::hasAnyTable(const QString& dir)
{
    return !tableFiles(dir).isEmpty();
}

// A name counts as missing only when dataDir has neither a file nor a link by that name.
QStringList DataFolder::missingSeedTables(const QString& seedDir, const QString& dataDir)
{
    QStringList missing;
    for (const QString& name : tableFiles(seedDir))
        if (!FileSteps::existsOrLink(QDir(dataDir).filePath(name)))
            missing << name;
    return missing;
}

// finishSeed runs first, so that an earlier interrupted copy is completed or cleared before the
// missing list is taken; tables it moves in are not copied again. firstTables is decided before
// anything is copied.
void DataFolder::copySeed(const QString& seedDir, const QString& seedKey, const QString& dataDir, const QString& key)
{
    if (tableFiles(seedDir).isEmpty())
        throw StoreError(QStringLiteral("The seed folder %1 holds no tables").arg(QDir::toNativeSeparators(seedDir)));
    if (!PrivateFiles::makeFolder(dataDir))
        throw StoreError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dataDir)));
    finishSeed(dataDir);
    const QStringList files = missingSeedTables(seedDir, dataDir);
    if (files.isEmpty())
        return;
    // A folder that gets its first tables here becomes a data folder: the user's alone.
    const bool firstTables = !hasAnyTable(dataDir);

    const QDir staging(seedStagingDir(dataDir));
    if (!QDir().mkpath(staging.path()))
        throw StoreError(QStringLiteral("Cannot write to the folder %1").arg(QDir::toNativeSeparators(dataDir)));
    for (const QString& name : files) {
        const QString target = staging.filePath(name);
        FileSteps::copy(QDir(seedDir).filePath(name), target);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // When the keys differ, the copy is opened with seedKey; rekey reads it first to prove
        // that key, then rewrites it under the data folder's key.
        if (key != seedKey) {
            SingleFile db(target, seedKey);
            db.rekey(key);
        }
        FileSteps::sync(target);
    }
    // The marker comes only after every file is synced. A crash before this point leaves staging
    // without a marker, and finishSeed then deletes it.
    FileSteps::writeFile(staging.filePath(kSeedComplete), QByteArray());
    finishSeed(dataDir);
    if (firstTables)
        PrivateFiles::apply(dataDir);
}

// Returns false when there is no staging folder. Without the marker, the folder is removed along
// with whatever it holds.
bool DataFolder::finishSeed(const QString& dataDir)
{
    const QDir staging(seedStagingDir(dataDir));
    if (!staging.exists())
        return false;
    bool moved = false;
    if (QFileInfo::exists(staging.filePath(kSeedComplete))) {
        for (const QString& name : tableFiles(staging.path())) {
            const QString target = QDir(dataDir).filePath(name);
            // A table that dataDir already has is skipped; its staged copy goes away with the
            // folder.
            if (FileSteps::existsOrLink(target))
                continue;
            FileSteps::rename(staging.filePath(name), target);
            moved = true;
        }
        // The folder is synced before the marker is removed, so the renames last before the marker
        // that allows them disappears.
        FileSteps::sync(dataDir);
        FileSteps::remove(staging.filePath(kSeedComplete));
    }
    // Removes the staging folder together with any files that were not moved in.
    FileSteps::removeFolder(staging.path());
    return moved;
}

} // namespace store
