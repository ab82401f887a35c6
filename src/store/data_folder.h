// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace store {

class Database;
struct IndexDef;
struct TableDef;

enum class SchemaVersion {
    Current,   // every column, user version 2.1
    Release20, // the release before 2.1: no upgrade columns, no user version
};

// Making and filling data folders: the seed folder of the build, fresh
// folders for tests, and the first start on an empty folder.
namespace DataFolder {
// Writes every table file (including an empty `update` when withUpdate)
// into dir, which is created when missing. Existing table files are
// replaced. Throws StoreError.
void create(const QString& dir, const QString& key,
            SchemaVersion version = SchemaVersion::Current, bool withUpdate = true);

// Gives dir an empty file of each table that the upgrade makes (TableDef::addedByUpgrade) and
// that dir lacks, under the raw key of the other tables. Each is written under a name of its own,
// flushed to disk and renamed into place, so a crash leaves no part of one. Returns the names of
// the tables made. Throws StoreError.
QStringList createUpgradeTables(const QString& dir, const QByteArray& rawKey);
// The same for one table, whether dir has it or not (an existing file is replaced).
void createTableFile(const QString& dir, const TableDef& table, const QByteArray& rawKey);

// True when dir holds at least one table file.
bool hasAnyTable(const QString& dir);
// The table files that exist in dir.
QStringList tableFiles(const QString& dir);

// The table files of seedDir that dataDir lacks.
QStringList missingSeedTables(const QString& seedDir, const QString& dataDir);

// Gives dataDir the table files of seedDir that it lacks (all of them on a first start), re-
// keyed from seedKey to key when the two differ. They are copied and re-keyed in a staging
// folder inside dataDir, flushed to disk and marked complete, and only then moved in; a table
// the folder has is never replaced. Throws StoreError.
void copySeed(const QString& seedDir, const QString& seedKey,
              const QString& dataDir, const QString& key);

// At start, before the tables open: moves in the rest of a seed copy that a crash stopped
// after it was complete, or clears one that it stopped before. True when tables were moved in.
bool finishSeed(const QString& dataDir);

// The CREATE statements of a table and of one of its indexes, as the engine keeps them in
// the file's schema: a table file this program made holds exactly these. With a schema name
// the index goes into that attached file; the engine keeps the statement without the name.
QString tableStatement(const TableDef& table, SchemaVersion version);
QString indexStatement(const TableDef& table, const IndexDef& index, const QString& schemaName = {});

// Lets the engine finish or undo, in each named table file of dir that exists, a transaction
// that a crash interrupted, so that no side file of the engine is needed any more. A file that
// cannot be opened is left as it is.
void settle(const QString& dir, const QString& key, const QStringList& files);

// The statements that cut text to its column width inside the database,
// for every write. Run again whenever a table gains a column.
void installTruncation(Database& db, const TableDef& table);

} // namespace DataFolder

} // namespace store
