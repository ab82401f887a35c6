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
    const QByteArray sql = (check ? QStringLiteral("PRAGMA %1.quick_check(1)") : QStringLiteral("SELECT count(*) FROM %1.sqlite_master"))
                               .arg(Schema::quote(name))
                               .toUtf8();
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok && check)
        ok = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == u"ok";
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

QString tableFileProblem(const QString& file, const QString& problem)
{
    return QStringLiteral("The table file %1 %2. Restore the data folder from a backup (File, Restore Database).")
        .arg(QDir::toNativeSeparators(file), problem);
}

QString engineError(sqlite3* db, const QString& message)
{
    if (!db)
        return message;
    static const QRegularExpression noSuchTable(QStringLiteral("^no such table: (?:[^.]+\\.)?(\\S+)$"));
    if (const QRegularExpressionMatch m = noSuchTable.match(message); m.hasMatch()) {
        if (const TableDef* table = Schema::find(m.captured(1))) {
            const QList<Attached> files = attachedFiles(db);
            const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first().file).absolutePath();
            return QStringLiteral("%1 (the table file %2 is missing from the data folder %3)")
                .arg(message, table->fileName(), QDir::toNativeSeparators(folder));
        }
        return message;
    }

    const int code = sqlite3_errcode(db) & 0xff;
    const bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    if (!damaged && code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_READONLY && code != SQLITE_CANTOPEN
        && code != SQLITE_PERM)
        return message;

    const QList<Attached> files = attachedFiles(db);
    if (damaged)
        for (const Attached& a : files)
            if (a.name != u"main" && !reads(db, a.name, true))
                return QStringLiteral("%1: %2").arg(tableFileProblem(a.file, QStringLiteral("cannot be used")), message);
    for (const Attached& a : files)
        if (a.name != u"main" && QFileInfo(a.file).exists() && !QFileInfo(a.file).isWritable() && code == SQLITE_READONLY)
            return QStringLiteral("%1 (the table file %2 cannot be written)").arg(message, QDir::toNativeSeparators(a.file));
    const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first().file).absolutePath();
    return QStringLiteral("%1 (in the table files of the data folder %2)").arg(message, QDir::toNativeSeparators(folder));
}

} // namespace store
