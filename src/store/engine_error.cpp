// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/engine_error.h"

#include "store/schema.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace store {

namespace {

struct Attached {
    QString name;
    QString file;
};

QList<Attached> attachedFiles(sqlite3* db)
{
    QList<Attached> files;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK)
        return files;
    // Any result other than a row, an error included, ends the loop; the rows read so far are
    // kept.
    while (sqlite3_step(list) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
        const QString file = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 2)));
        if (!file.isEmpty())
            files << Attached{name, file};
    }
    sqlite3_finalize(list);
    return files;
}

// Whether the attached database reads (and, for a damaged one, checks) without an error.
bool reads(sqlite3* db, const QString& name, bool check)
{
    // The check form stops at the first problem found; the plain form counts sqlite_master, which
    // reads the schema page and fails on a file that cannot be decrypted or parsed. The name goes
    // through Schema::quote, so it stays one identifier.
    const QByteArray sql = (check ? QStringLiteral("PRAGMA %1.quick_check(1)") : QStringLiteral("SELECT count(*) FROM %1.sqlite_master"))
                               .arg(Schema::quote(name))
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // The && means the statement is stepped only when it was prepared; finalizing a null statement
    // does nothing.
    bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok && check)
        ok = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == u"ok";
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

namespace {

// A function-local static, so the text is ready on first use and one setRestoreCommand() call
// changes it for every later message in the process.
QString& restoreCommand()
{
    static QString how = QStringLiteral("File, Restore Database");
    return how;
}

} // namespace

QString restoreAdvice()
{
    return QStringLiteral("Restore the data folder from a backup (%1).").arg(restoreCommand());
}

void setRestoreCommand(const QString& how)
{
    restoreCommand() = how;
}

// Example: "The table file a.db cannot be used. Restore the data folder from a backup (HOW)."
// becomes "The table file a.db cannot be used". Only advice that follows a space is cut, so text
// that begins with the advice keeps it.
QString withoutAdvice(const QString& text)
{
    QString out = text.trimmed();
    const qsizetype at = out.indexOf(QStringLiteral(" Restore the data folder from a backup"));
    if (at >= 0)
        out.truncate(at);
    // Every trailing period goes, so "failed..." also ends as "failed".
    while (out.endsWith(u'.'))
        out.chop(1);
    return out;
}

// Example: ("/d/a.db", "cannot be used") gives "The table file /d/a.db cannot be used." followed
// by the restore advice.
QString tableFileProblem(const QString& file, const QString& problem)
{
    return QStringLiteral("The table file %1 %2. %3").arg(QDir::toNativeSeparators(file), problem, restoreAdvice());
}

// A table that Schema does not know is named by its table name instead of a file name. The detail
// is written in the engine's own wording.
StoreError missingTable(const QString& table, const QString& folder)
{
    const TableDef* def = Schema::find(table);
    const QString file = def ? def->fileName() : table;
    const QString detail = QStringLiteral("no such table: %1").arg(table);
    if (folder.isEmpty())
        return StoreError(QStringLiteral("The table file %1 is missing from the data folder.").arg(file), detail);
    return StoreError(QStringLiteral("The table file %1 is missing from the data folder %2.")
                          .arg(file, QDir::toNativeSeparators(folder)),
                      detail);
}

StoreError engineError(sqlite3* db, const QString& engineText)
{
    if (!db)
        return StoreError(QStringLiteral("The database is not open."), engineText);
    // Read before anything else runs on db, which would replace it.
    const int code = sqlite3_errcode(db) & 0xff;
    const QList<Attached> files = attachedFiles(db);
    // The folder is the one holding the first database that has a file; with no such database it
    // is empty, and the sentences below show a blank name.
    const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first().file).absolutePath();
    // Drops an optional "schema." prefix: "no such table: tabs.note" captures "note". Being
    // static, it is compiled once.
    static const QRegularExpression noSuchTable(QStringLiteral("^no such table: (?:[^.]+\\.)?(\\S+)$"));
    if (const QRegularExpressionMatch m = noSuchTable.match(engineText); m.hasMatch()) {
        // missingTable's detail is made up, so only its sentence is kept and the engine's real
        // text becomes the detail.
        if (Schema::find(m.captured(1))) {
            StoreError missing = missingTable(m.captured(1), folder);
            return StoreError(missing.message(), engineText);
        }
        return StoreError(QStringLiteral("The database has no table %1.").arg(m.captured(1)), engineText);
    }

    const QString shownFolder = QDir::toNativeSeparators(folder);
    switch (code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        // Each attached file apart from main is quick-checked, and the first one that fails is
        // named. When all of them pass, the message speaks of the folder as a whole.
        for (const Attached& a : files)
            if (a.name != u"main" && !reads(db, a.name, true))
                return StoreError(tableFileProblem(a.file, QStringLiteral("cannot be used")), engineText);
        return StoreError(QStringLiteral("A table file of the data folder %1 is damaged. %2").arg(shownFolder, restoreAdvice()),
                          engineText);
    case SQLITE_READONLY:
        // Names the first attached file that exists but cannot be written; files that are not
        // there are passed over.
        for (const Attached& a : files)
            if (a.name != u"main" && QFileInfo(a.file).exists() && !QFileInfo(a.file).isWritable())
                return StoreError(
                    QStringLiteral("The table file %1 cannot be written.").arg(QDir::toNativeSeparators(a.file)),
                    engineText);
        return StoreError(QStringLiteral("The table files of the data folder %1 cannot be written.").arg(shownFolder),
                          engineText);
    case SQLITE_FULL:
        return StoreError(QStringLiteral("The disk that holds the data folder %1 is full.").arg(shownFolder), engineText);
    case SQLITE_IOERR:
        return StoreError(
            QStringLiteral("The table files of the data folder %1 cannot be read or written.").arg(shownFolder),
            engineText);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return StoreError(QStringLiteral("The table files of the data folder %1 cannot be opened.").arg(shownFolder),
                          engineText);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError(
            QStringLiteral("The tables of the data folder %1 are in use by another program. Try again.").arg(shownFolder),
            engineText);
    case SQLITE_CONSTRAINT:
        return StoreError(QStringLiteral("The change could not be saved in the tables."), engineText);
    default:
        return StoreError(QStringLiteral("The database could not carry out the step."), engineText);
    }
}

} // namespace store
