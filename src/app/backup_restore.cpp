#include "backup_restore.h"

#include "platform/archive.h"
#include "platform/settings.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

const char* const kWorkingTables[] = {"check", "config", "data", "memo", "payee", "setting", "template"};
// What the engine may leave beside a table file; a left-over journal would be
// played into the restored file when it opens.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool renameFile(const QString& from, const QString& to)
{
    // Replaces `to` in one step, unlike QFile::rename.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        fail(QStringLiteral("Cannot write %1").arg(native(path)));
}

bool isTableFile(const QString& name)
{
    for (const store::TableDef& table : store::Schema::tables())
        if (table.fileName() == name)
            return true;
    return false;
}

// A name that lands exactly in the data folder: no folder part, no drive,
// nothing that climbs out.
bool isBareName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    return true;
}

void checkEntries(const std::vector<platform::Archive::Entry>& entries, const QString& dataDir)
{
    QSet<QString> seen;
    for (const platform::Archive::Entry& entry : entries) {
        if (entry.isDirectory || entry.isSymlink || !isBareName(entry.name))
            fail(QStringLiteral("The backup holds \"%1\", which is not a file of the data folder. Nothing was restored.")
                     .arg(entry.name));
        if (seen.contains(entry.name))
            fail(QStringLiteral("The backup holds \"%1\" twice. Nothing was restored.").arg(entry.name));
        seen.insert(entry.name);
        const QFileInfo live(QDir(dataDir).filePath(entry.name));
        if (live.isDir() && !live.isSymLink())
            fail(QStringLiteral("The backup's \"%1\" would replace a folder of the data folder. Nothing was restored.")
                     .arg(entry.name));
    }
}

void checkTables(const QString& stagingDir, const QStringList& names, const QString& key)
{
    store::Database db;
    try {
        db.open(stagingDir, key);
    } catch (const store::StoreError& e) {
        fail(QStringLiteral("The backup's tables cannot be opened: %1. Nothing was restored.").arg(e.message()));
    }
    for (const QString& name : names) {
        if (!isTableFile(name))
            continue;
        const QString table = name.chopped(4);
        const QString schema = store::Schema::quote(table);
        try {
            store::Statement has = db.prepare(
                QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(schema));
            has.bind(1, table);
            if (!has.next() || has.columnInt(0) != 1)
                fail(QStringLiteral("The backup's %1 does not hold the table %2. Nothing was restored.").arg(name, table));
            store::Statement check = db.prepare(QStringLiteral("PRAGMA %1.quick_check").arg(schema));
            if (!check.next() || check.columnText(0) != u"ok")
                fail(QStringLiteral("The backup's %1 is damaged. Nothing was restored.").arg(name));
        } catch (const store::StoreError& e) {
            fail(QStringLiteral("The backup's %1 cannot be read: %2. Nothing was restored.").arg(name, e.message()));
        }
    }
}

// Moves the staged files into the data folder. The files they replace wait
// in oldDir until every new one is in place, so that a failure can put the
// folder back as it was.
void replaceFiles(const QString& stagingDir, const QString& dataDir, const QStringList& names)
{
    const QDir staging(stagingDir);
    const QDir data(dataDir);
    const QString oldDir = staging.filePath(QStringLiteral(".replaced"));
    if (!QDir().mkpath(oldDir))
        fail(QStringLiteral("Cannot write to %1. Nothing was restored.").arg(native(stagingDir)));

    QStringList movedAside;   // names now in oldDir
    QStringList placed;       // names moved from staging into the data folder
    auto rollBack = [&] {
        for (const QString& name : placed)
            renameFile(data.filePath(name), staging.filePath(name));
        for (const QString& name : movedAside)
            renameFile(QDir(oldDir).filePath(name), data.filePath(name));
    };
    auto moveAside = [&](const QString& name) {
        if (!existsOrLink(data.filePath(name)))
            return true;
        if (!renameFile(data.filePath(name), QDir(oldDir).filePath(name)))
            return false;
        movedAside << name;
        return true;
    };

    const QSet<QString> incoming(names.begin(), names.end());
    for (const QString& name : names) {
        bool ok = moveAside(name);
        if (ok && isTableFile(name))
            for (const char* suffix : kCompanions) {
                const QString companion = name + QLatin1String(suffix);
                if (!incoming.contains(companion) && !(ok = moveAside(companion)))
                    break;
            }
        if (ok && renameFile(staging.filePath(name), data.filePath(name))) {
            placed << name;
            continue;
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        rollBack();
        fail(QStringLiteral("Cannot replace %1: %2. Nothing was restored.").arg(native(data.filePath(name)), reason));
    }
}

} // namespace

QStringList backupTableFiles()
{
    QStringList names;
    for (const char* table : kWorkingTables)
        names << QString::fromLatin1(table) + QStringLiteral(".dat");
    return names;
}

void backupDataFolder(const QString& dataDir, const QString& zipPath)
{
    const QDir data(dataDir);
    for (const QString& name : backupTableFiles())
        if (!QFileInfo(data.filePath(name)).isFile())
            fail(QStringLiteral("The table file %1 is missing").arg(native(data.filePath(name))));

    const QFileInfo target(zipPath);
    const QDir targetDir = target.absoluteDir();
    if (!targetDir.exists())
        fail(QStringLiteral("The folder %1 does not exist").arg(native(targetDir.path())));
    if (target.isDir())
        fail(QStringLiteral("%1 is a folder").arg(native(zipPath)));

    // Written under a name of its own beside the target and renamed over it
    // only when complete.
    QString partial;
    do {
        partial = targetDir.filePath(QStringLiteral(".%1.%2.part")
                                         .arg(target.fileName())
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    } while (existsOrLink(partial));

    try {
        platform::Archive archive = platform::Archive::create(partial);
        for (const QString& name : backupTableFiles())
            archive.addFile(name, data.filePath(name));
        archive.commit();
        flushToDisk(partial);
        if (!renameFile(partial, target.absoluteFilePath()))
            fail(QStringLiteral("Cannot write %1: %2").arg(native(zipPath), QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

void restoreDataFolder(const QString& zipPath, const QString& dataDir, const QString& key)
{
    if (!QFileInfo(dataDir).isDir())
        fail(QStringLiteral("The data folder %1 does not exist").arg(native(dataDir)));
    platform::Archive archive = platform::Archive::openForReading(zipPath);
    const std::vector<platform::Archive::Entry> entries = archive.entries();
    checkEntries(entries, dataDir);

    // The staging folder sits inside the data folder so that every file
    // moves into place by a rename on the same disk.
    QTemporaryDir staging(QDir(dataDir).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid())
        fail(QStringLiteral("Cannot write to the data folder %1: %2").arg(native(dataDir), staging.errorString()));

    QStringList names;
    for (int i = 0; i < int(entries.size()); ++i) {
        archive.extract(i, staging.filePath(entries[size_t(i)].name));
        names << entries[size_t(i)].name;
    }
    archive.discard();

    checkTables(staging.path(), names, key);
    replaceFiles(staging.path(), dataDir, names);
}

QString proposedBackupFileName(const QString& folder, const QDate& today)
{
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("quillmerebackup%1_%2.zip").arg(today.toString(QStringLiteral("MMddyyyy"))).arg(n);
        if (!existsOrLink(dir.filePath(name)))
            return name;
    }
}

QString backupFolder(const QString& appDir)
{
    const QString remembered = platform::Settings::value(QStringLiteral("Settings"), QStringLiteral("Backup")).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return store::withTrailingSeparator(remembered);
    return store::withTrailingSeparator(appDir);
}

void rememberBackupFolder(const QString& file)
{
    platform::Settings::setValue(QStringLiteral("Settings"), QStringLiteral("Backup"),
                                 store::withTrailingSeparator(QFileInfo(file).absolutePath()));
}

namespace {

class StandardBackupFileDialogs : public BackupFileDialogs {
public:
    QString saveFileName(QWidget* parent, const QString& folder, const QString& proposedPath) override
    {
        QFileDialog dialog(parent, QStringLiteral("Backup Database"), folder, QStringLiteral("Zip Files (*.zip)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(proposedPath);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }

    QString openFileName(QWidget* parent, const QString& folder) override
    {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Restore Database"), folder,
                                            QStringLiteral("Zip files (*.zip);;All files (*)"));
    }
};

} // namespace

std::shared_ptr<BackupFileDialogs> BackupFileDialogs::standard()
{
    return std::make_shared<StandardBackupFileDialogs>();
}
