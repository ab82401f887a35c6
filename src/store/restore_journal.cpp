// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/restore_journal.h"

#include "store/file_steps.h"
#include "store/folder_protection.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace store {

namespace {

const QString kJournalHeader = QStringLiteral("quillmere restore 1");
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

struct Entry {
    QString name;
    bool hadOld = false; // the folder held this file before the restore
    bool hasNew = true;  // the restore brings one; the key record of a backup without a password does not
};

const QString kGone = QStringLiteral("gone");

QString journalPath(const QString& dataDir)
{
    return QDir(RestoreJournal::workDir(dataDir)).filePath(QStringLiteral("journal"));
}

QString oldDir(const QString& dataDir)
{
    return QDir(RestoreJournal::workDir(dataDir)).filePath(QStringLiteral("old"));
}

QStringList keyRecords()
{
    return {FolderProtection::keyFileName(), FolderProtection::pendingFileName()};
}

// The tables (update only when a restore under another key brings it re-keyed) and the key
// records, which must always match the tables beside them.
bool isSwappedFile(const QString& name)
{
    if (keyRecords().contains(name))
        return true;
    for (const TableDef& table : Schema::tables())
        if (table.fileName() == name)
            return true;
    return false;
}

std::vector<Entry> readJournal(const QString& dataDir)
{
    const QString path = journalPath(dataDir);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read the restore journal %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    std::vector<Entry> entries;
    bool valid = !lines.isEmpty() && lines.first() == kJournalHeader;
    for (qsizetype i = 1; valid && i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(u'\t');
        const bool gone = parts.size() == 3 && parts[2] == kGone && keyRecords().contains(parts[0])
            && parts[1] == QLatin1String("old");
        valid = (parts.size() == 2 || gone) && isSwappedFile(parts[0])
            && (parts[1] == QLatin1String("old") || parts[1] == QLatin1String("none"));
        if (valid)
            entries.push_back({parts[0], parts[1] == QLatin1String("old"), !gone});
    }
    if (!valid || entries.empty())
        throw StoreError(QStringLiteral("The restore journal %1 is damaged. Restore the data folder from a backup.")
                             .arg(QDir::toNativeSeparators(path)));
    return entries;
}

void finish(const QString& dataDir)
{
    // Every table is in place and on disk: without its journal the work folder is only left-overs.
    FileSteps::remove(journalPath(dataDir));
    FileSteps::removeFolder(RestoreJournal::workDir(dataDir));
}

} // namespace

QString RestoreJournal::workDir(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral(".restore"));
}

QString RestoreJournal::stagingDir(const QString& dataDir)
{
    return QDir(workDir(dataDir)).filePath(QStringLiteral("new"));
}

void RestoreJournal::swap(const QString& dataDir)
{
    const QDir data(dataDir);
    const QDir staging(stagingDir(dataDir));
    const QDir old(oldDir(dataDir));
    std::vector<Entry> entries;
    QString journal = kJournalHeader + u'\n';
    for (const TableDef& table : Schema::tables()) {
        if (!QFileInfo(staging.filePath(table.fileName())).isFile())
            continue;
        entries.push_back({table.fileName(), FileSteps::existsOrLink(data.filePath(table.fileName()))});
    }
    if (entries.empty())
        throw StoreError(QStringLiteral("There are no table files to restore"));
    // The restored tables are under the key of the backup's record, or under the default key
    // when it has none: the folder's own record goes then, and so does the record of a password
    // change that the restored tables were never part of.
    for (const QString& record : keyRecords()) {
        const bool newRecord = QFileInfo(staging.filePath(record)).isFile();
        const bool oldRecord = FileSteps::existsOrLink(data.filePath(record));
        if (newRecord || oldRecord)
            entries.push_back({record, oldRecord, newRecord});
    }
    for (const Entry& entry : entries)
        journal += entry.name + (entry.hadOld ? QStringLiteral("\told") : QStringLiteral("\tnone"))
            + (entry.hasNew ? QString() : u'\t' + kGone) + u'\n';
    if (!QDir().mkpath(old.path()))
        throw StoreError(QStringLiteral("Cannot write to %1").arg(QDir::toNativeSeparators(old.path())));

    // The live tables were settled before: what the engine left beside them is stale and would be
    // played into the new files when they open.
    for (const Entry& entry : entries)
        for (const char* suffix : kSideFiles)
            if (!keyRecords().contains(entry.name))
                FileSteps::remove(data.filePath(entry.name + QLatin1String(suffix)));

    FileSteps::writeFile(journalPath(dataDir), journal.toUtf8());
    for (const Entry& entry : entries) {
        if (entry.hadOld)
            FileSteps::rename(data.filePath(entry.name), old.filePath(entry.name));
        if (entry.hasNew)
            FileSteps::rename(staging.filePath(entry.name), data.filePath(entry.name));
    }
    FileSteps::sync(dataDir);
    finish(dataDir);
}

RestoreJournal::Outcome RestoreJournal::recover(const QString& dataDir)
{
    if (!FileSteps::existsOrLink(workDir(dataDir)))
        return Outcome::Nothing;
    if (!FileSteps::existsOrLink(journalPath(dataDir))) {
        // The restore stopped before its swap began: the folder is as it was.
        FileSteps::removeFolder(workDir(dataDir));
        return Outcome::Nothing;
    }

    const std::vector<Entry> entries = readJournal(dataDir);
    const QDir data(dataDir);
    const QDir staging(stagingDir(dataDir));
    const QDir old(oldDir(dataDir));
    // Each staged file is either still staged or already in place, unless something removed it.
    bool forward = true;
    for (const Entry& e : entries)
        forward = forward
            && (!e.hasNew || FileSteps::existsOrLink(staging.filePath(e.name))
                || FileSteps::existsOrLink(data.filePath(e.name)));

    for (const Entry& e : entries) {
        const QString live = data.filePath(e.name);
        if (forward && !e.hasNew) {
            if (FileSteps::existsOrLink(live) && !FileSteps::existsOrLink(old.filePath(e.name)))
                FileSteps::rename(live, old.filePath(e.name));
        } else if (forward) {
            if (!FileSteps::existsOrLink(staging.filePath(e.name)))
                continue; // already in place
            if (e.hadOld && FileSteps::existsOrLink(live) && !FileSteps::existsOrLink(old.filePath(e.name)))
                FileSteps::rename(live, old.filePath(e.name));
            FileSteps::rename(staging.filePath(e.name), live);
        } else if (e.hadOld) {
            if (FileSteps::existsOrLink(old.filePath(e.name)))
                FileSteps::rename(old.filePath(e.name), live);
        } else {
            FileSteps::remove(live);
        }
    }
    FileSteps::sync(dataDir);
    finish(dataDir);
    return forward ? Outcome::Finished : Outcome::RolledBack;
}

QString RestoreJournal::message(Outcome outcome, const QString& dataDir)
{
    const QString folder = QDir::toNativeSeparators(dataDir);
    switch (outcome) {
    case Outcome::Nothing: return {};
    case Outcome::Finished:
        return QStringLiteral("A restore of the data folder %1 was interrupted. It has now been completed: "
                              "the folder holds the restored tables.")
            .arg(folder);
    case Outcome::RolledBack:
        return QStringLiteral("A restore of the data folder %1 was interrupted and could not be completed. It has "
                              "been undone: the folder holds the tables it held before the restore.")
            .arg(folder);
    }
    return {};
}

} // namespace store
