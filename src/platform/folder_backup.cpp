// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_backup.h"

#include "platform/archive.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/engine_error.h"
#include "store/file_steps.h"
#include "store/folder_protection.h"
#include "store/output_target.h"
#include "store/private_files.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_check.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/upgrade.h"
#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A key record is one short line.
constexpr qint64 kMaxKeyRecordBytes = 4096;

// The bare names of the eight working tables; backupTableFiles adds ".dat" to each, so this order
// is the order in which tables go into an archive.
const char* const kWorkingTables[] = {"check", "config", "data", "memo", "payee", "register", "setting", "template"};

// The tables a backup of an older release lacks: it restores with empty ones.
bool isUpgradeTable(const QString& fileName)
{
    // chopped(4) drops the ".dat" suffix, so "register.dat" is looked up as "register"; a name the
    // schema does not know counts as no upgrade table.
    const store::TableDef* table = store::Schema::find(fileName.chopped(4));
    return table && table->addedByUpgrade;
}

// Every refusal goes through here as a text::Error, so callers catch one exception type carrying a
// user message and, when there is one, the engine's or system's detail.
[[noreturn]] void fail(const QString& message, const QString& detail = {})
{
    throw text::Error(message, detail);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void flushToDisk(const QString& path)
{
    QFile file(path);
    // Opening read-only is enough for fsync, which pushes the file's written data to the disk; a
    // failure to open or to sync is reported as a failed write.
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        fail(QStringLiteral("Cannot write %1").arg(native(path)));
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes with one decimal: 1572864 bytes gives "1.5 MB".
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// An entry name as it may be shown: without control characters.
QString printable(const QString& name)
{
    QString shown;
    // Each character below 0x20 becomes "?", so an entry named "a" newline "b" is shown as "a?b"
    // and cannot break the lines of the report.
    for (const QChar c : name)
        shown += c.unicode() < 0x20 ? u'?' : c;
    return shown;
}

// One archive entry chosen for the restore: index is its position in the archive's entry list,
// used later to read or extract it; compressedSize stays 0 for the key record, which takes no
// ratio check.
struct Selected {
    int index;
    QString name;
    qint64 size;
    qint64 compressedSize = 0;
};

// Sorts the entries: the first regular key record goes to keyRecord, names in backupTableFiles()
// become the tables to restore, and anything else is listed in report.skipped; a table name that
// is a directory, a symlink or seen twice refuses the whole archive before anything is written.
std::vector<Selected> selectTables(const std::vector<Archive::Entry>& entries, RestoreReport& report,
                                   std::optional<Selected>& keyRecord)
{
    const QStringList tables = backupTableFiles();
    std::vector<Selected> selected;
    QSet<QString> seen;
    for (int i = 0; i < int(entries.size()); ++i) {
        const Archive::Entry& entry = entries[size_t(i)];
        // Only the first regular entry with the key record's name is taken; a later one, or a
        // directory or link of that name, goes through the table checks below.
        if (entry.name == store::FolderProtection::keyFileName() && !entry.isDirectory && !entry.isSymlink
            && !keyRecord) {
            keyRecord = Selected{i, entry.name, entry.size};
            continue;
        }
        if (!tables.contains(entry.name)) {
            report.skipped << printable(entry.name);
            continue;
        }
        if (entry.isDirectory || entry.isSymlink)
            fail(QStringLiteral("The backup's \"%1\" is not a file. Nothing was restored.").arg(entry.name));
        if (seen.contains(entry.name))
            fail(QStringLiteral("The backup holds \"%1\" twice. Nothing was restored.").arg(entry.name));
        seen.insert(entry.name);
        selected.push_back({i, entry.name, entry.size, entry.compressedSize});
    }
    return selected;
}

// Checks the declared sizes before anything is extracted: all tables together within maxBytes, no
// single table far larger than its packed size, and the total within the free space of the data
// folder's disk.
void checkSize(const std::vector<Selected>& selected, const QString& dataDir, const RestoreLimits& limits)
{
    qint64 declared = 0;
    for (const Selected& s : selected) {
        // Comparing against maxBytes - declared instead of adding keeps the sum from overflowing;
        // with maxBytes 2 GiB and 1.5 GiB already declared, a next table of 0.6 GiB is refused,
        // and so is a negative size.
        if (s.size < 0 || s.size > limits.maxBytes - declared)
            fail(QStringLiteral("The backup's tables would take more than %1. Nothing was restored.")
                     .arg(megabytes(limits.maxBytes)));
        // Only a table beyond the allowance faces the ratio: 20 MB packed into 100 KB gives
        // 20971520 / 102400 = 204, above 100, and is refused; the max with 1 keeps a zero packed
        // size from dividing by zero.
        if (s.size > limits.ratioAllowance && s.size / std::max<qint64>(s.compressedSize, 1) > limits.maxRatio)
            fail(QStringLiteral("The backup's %1 unpacks to %2 from %3, far more than a table file can. Nothing was restored.")
                     .arg(s.name, megabytes(s.size), megabytes(s.compressedSize)));
        declared += s.size;
    }
    const QStorageInfo disk(dataDir);
    // When the free space cannot be read (invalid info or a negative count) the disk check is left
    // out instead of refusing.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && declared > disk.bytesAvailable())
        fail(QStringLiteral("The backup's tables need %1, but the disk of %2 has only %3 free. Nothing was restored.")
                 .arg(megabytes(declared), native(dataDir), megabytes(disk.bytesAvailable())));
}

// Opens the staged tables, checks each one and brings an older release's up to date.
void checkStagedTables(const QString& stagingDir, const std::vector<Selected>& selected, const QByteArray& rawKey)
{
    store::Database db;
    try {
        // The staged copies are opened with the key this restore settled on, so a wrong key shows
        // here, before the swap.
        db.openWithRawKey(stagingDir, rawKey);
    } catch (const store::StoreError& e) {
        fail(QStringLiteral("The backup's tables cannot be opened: %1. Nothing was restored.").arg(store::withoutAdvice(e.message())), e.detail());
    }
    // Each table is verified before any is altered: only when all pass does the upgrade run, so an
    // unusable table refuses the restore with every staged table still as extracted.
    for (const Selected& s : selected) {
        try {
            store::TableCheck::verify(db, store::Schema::table(s.name.chopped(4)));
        } catch (const store::StoreError& e) {
            fail(QStringLiteral("The backup's %1 cannot be restored: %2. Nothing was restored.").arg(s.name, store::withoutAdvice(e.message())), e.detail());
        }
    }
    try {
        store::Upgrade::AlterTables(db);
        for (const Selected& s : selected)
            store::TableCheck::normalize(db, store::Schema::table(s.name.chopped(4)));
    } catch (const store::StoreError& e) {
        fail(QStringLiteral("The backup's tables cannot be brought up to date: %1. Nothing was restored.").arg(store::withoutAdvice(e.message())), e.detail());
    }
    // The database is closed before the files are synced so the engine's last writes are in them;
    // the folder sync then makes the staged files durable before they are swapped in.
    db.close();
    for (const Selected& s : selected)
        flushToDisk(QDir(stagingDir).filePath(s.name));
    store::FileSteps::sync(stagingDir);
}

// The default templates table is no part of a backup: the folder's own (or, when its key is not
// known, the seed's) is staged under the backup's key, so that it swaps in with the tables.
void stageDefaultTemplates(const QString& dataDir, const QString& stagingDir, const RestoreKeys& keys,
                           const QByteArray& key)
{
    const QString name = store::Schema::table(QStringLiteral("update")).fileName();
    const QString live = QDir(dataDir).filePath(name);
    // Without a live templates table nothing is staged, and the folder goes on without one.
    if (!QFileInfo(live).isFile())
        return;
    QString source;
    QByteArray sourceKey;
    // The folder's own table is taken when the current key opens it, otherwise the seed's copy
    // under the seed password; with neither the restore is refused.
    if (!keys.current.isEmpty() && store::FolderProtection::tableOpensWith(live, keys.current)) {
        source = live;
        sourceKey = keys.current;
    } else if (!keys.seedDir.isEmpty() && QFileInfo(QDir(keys.seedDir).filePath(name)).isFile()) {
        source = QDir(keys.seedDir).filePath(name);
        sourceKey = store::TableKey::rawKey(keys.seedPassword);
    } else {
        fail(QStringLiteral("The table of default templates %1 cannot be brought under the password of the backup. "
                            "Nothing was restored.")
                 .arg(native(live)));
    }
    const QString target = QDir(stagingDir).filePath(name);
    store::FileSteps::copy(source, target);
    // Owner read and write only, whatever modes the copied file had.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy is re-keyed only when its key differs from the backup's, then synced so it swaps in
    // durably with the tables.
    if (sourceKey != key)
        store::FolderProtection::rekeyFile(target, sourceKey, key);
    flushToDisk(target);
}

} // namespace

QStringList backupTableFiles()
{
    QStringList names;
    // "check" gives "check.dat"; the list keeps the order of kWorkingTables.
    for (const char* table : kWorkingTables)
        names << QString::fromLatin1(table) + QStringLiteral(".dat");
    return names;
}

QString RestoreReport::note() const
{
    // With seven skipped entries a to g the first line ends "(7): a, b, c, d, e and 2 more"; an
    // Unchanged password adds no line, so the note is empty when nothing was skipped.
    QStringList lines;
    if (!skipped.isEmpty()) {
        // A count, and the first few names: an archive of many entries must not flood the message.
        constexpr int kShown = 5;
        QString names = skipped.mid(0, kShown).join(QStringLiteral(", "));
        if (skipped.size() > kShown)
            names += QStringLiteral(" and %1 more").arg(skipped.size() - kShown);
        lines << QStringLiteral("Left out of the backup, as they are no table files (%1): %2").arg(QString::number(skipped.size()), names);
    }
    if (password == Password::FromBackup)
        lines << QStringLiteral("The data folder is now protected by the start-up password of the backup.");
    else if (password == Password::None)
        lines << QStringLiteral("The backup has no start-up password, so the data folder has none now. Set one in the "
                                "settings to protect it again.");
    return lines.join(u'\n');
}

void backupDataFolder(const QString& dataDir, const QString& zipPath, const QString& key)
{
    const QDir data(dataDir);
    // Every table file must exist before the archive is begun, so an incomplete folder is never
    // backed up.
    for (const QString& name : backupTableFiles())
        if (!QFileInfo(data.filePath(name)).isFile())
            fail(QStringLiteral("The table file %1 is missing").arg(native(data.filePath(name))));

    // An empty refusal means the target is accepted.
    if (const QString refusal = store::OutputTarget::refusal(zipPath); !refusal.isEmpty())
        fail(refusal);
    const QFileInfo target(store::OutputTarget::resolve(zipPath));
    store::OutputTarget::removeStale(target.absoluteFilePath());

    // A crash's journal beside a table belongs to it: play it back before the table is copied.
    store::DataFolder::settle(dataDir, key, backupTableFiles());
    // A folder with a password: its tables need the salt of their key.
    const QString keyRecord = data.filePath(store::FolderProtection::keyFileName());
    // The key record goes in only when the folder has one; a folder without a password gives a
    // backup without it, which a restore reads as tables under the default key.
    const bool withKeyRecord = QFileInfo(keyRecord).isFile();

    // Written under a name of its own beside the target and renamed over it
    // only when complete.
    const QString partial = store::OutputTarget::tempPathFor(target.absoluteFilePath());

    try {
        // The archive is written under the partial name; commit finishes it, the fsync makes it
        // durable, and the POSIX rename replaces the target in one step, so the target is either
        // the old file or the complete new archive.
        Archive archive = Archive::create(partial);
        for (const QString& name : backupTableFiles())
            archive.addFile(name, data.filePath(name));
        if (withKeyRecord)
            archive.addFile(store::FolderProtection::keyFileName(), keyRecord);
        archive.commit();
        flushToDisk(partial);
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            fail(QStringLiteral("Cannot write %1: %2").arg(native(zipPath), QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const QString& key,
                                const RestoreLimits& limits)
{
    RestoreKeys keys;
    // Both keys are the same raw key and askBackupPassword stays empty, so this overload restores
    // a backup without a key record, or one whose record matches the folder's, and refuses any
    // other.
    keys.current = store::TableKey::rawKey(key);
    keys.defaultKey = keys.current;
    return restoreDataFolder(zipPath, dataDir, keys, limits);
}

RestoreReport restoreDataFolder(const QString& zipPath, const QString& dataDir, const RestoreKeys& keys,
                                const RestoreLimits& limits)
{
    if (!QFileInfo(dataDir).isDir())
        fail(QStringLiteral("The data folder %1 does not exist").arg(native(dataDir)));
    // A restore that a crash stopped is put right (DataFolderSession) before another one begins:
    // its staged files must not join this one's.
    if (store::FileSteps::existsOrLink(store::RestoreJournal::workDir(dataDir)))
        fail(QStringLiteral("An earlier restore of the data folder %1 is not finished. Nothing was restored.")
                 .arg(native(dataDir)));

    RestoreReport report;
    // The archive stays open for reading until it is discarded below; its entries are sorted and
    // sized before any file is written.
    Archive archive = Archive::openForReading(zipPath);
    std::optional<Selected> keyEntry;
    const std::vector<Selected> selected = selectTables(archive.entries(), report, keyEntry);
    if (selected.empty())
        fail(QStringLiteral("%1 holds no table files of a backup. Nothing was restored.").arg(native(zipPath)));
    checkSize(selected, dataDir, limits);

    // The key of the backup's tables, found before anything is written.
    std::optional<store::FolderKey> backupRecord;
    if (keyEntry) {
        try {
            // The key record is read with a 4096-byte limit; a read error or text that FolderKey
            // cannot parse refuses the restore.
            backupRecord = store::FolderKey::fromText(QString::fromUtf8(archive.read(keyEntry->index, kMaxKeyRecordBytes)));
        } catch (const Archive::Error& e) {
            fail(store::withoutAdvice(e.message()) + QStringLiteral(". Nothing was restored."));
        }
        if (!backupRecord)
            fail(QStringLiteral("The password record of the backup is damaged. Nothing was restored."));
    }
    std::optional<store::FolderKey> folderRecord;
    // The folder's record counts as known only when its current key was given and its record file
    // is not damaged; otherwise no key of the backup is taken for the folder's.
    bool folderRecordKnown = !keys.current.isEmpty();
    try {
        folderRecord = store::FolderProtection::keyRecord(dataDir);
    } catch (const store::DamagedKeyRecord&) {
        folderRecordKnown = false;
    }
    // A backup record equal to the folder's means the folder's current key; another record needs
    // the backup's password, which askBackupPassword tries through keyFor until one gives a key;
    // no record at all means the default key.
    QByteArray key = keys.defaultKey;
    if (backupRecord && folderRecordKnown && backupRecord == folderRecord) {
        key = keys.current;
    } else if (backupRecord) {
        std::optional<QByteArray> given;
        const bool asked = keys.askBackupPassword && keys.askBackupPassword([&](const QString& password) {
            given = store::FolderProtection::keyFor(*backupRecord, password);
            return given.has_value();
        });
        if (!asked || !given)
            fail(QStringLiteral("The backup was made with another start-up password than the data folder has now, and "
                                "that password was not given. Nothing was restored."));
        key = *given;
    }
    // A backup without a record restored into a folder whose current key equals the default key
    // gives sameKey and Unchanged; into a folder under another key it gives None, and the folder's
    // password goes.
    const bool sameKey = folderRecordKnown && key == keys.current;
    report.key = key;
    report.password = sameKey ? RestoreReport::Password::Unchanged
        : backupRecord        ? RestoreReport::Password::FromBackup
                              : RestoreReport::Password::None;
    // Under a new key every table must come from the archive, except upgrade tables, which are
    // created empty below under that key.
    if (!sameKey) {
        // Tables the archive lacks would stay under the folder's key beside tables under another.
        QStringList lacking = backupTableFiles();
        for (const Selected& s : selected)
            lacking.removeAll(s.name);
        lacking.removeIf(isUpgradeTable);
        if (!lacking.isEmpty())
            fail(QStringLiteral("The backup lacks %1, and its tables are under another start-up password than the "
                                "data folder's. Nothing was restored.")
                     .arg(lacking.join(QStringLiteral(", "))));
    }

    const QString workDir = store::RestoreJournal::workDir(dataDir);
    const QString stagingDir = store::RestoreJournal::stagingDir(dataDir);
    if (!QDir().mkpath(stagingDir))
        fail(QStringLiteral("Cannot write to the data folder %1. Nothing was restored.").arg(native(dataDir)));
    try {
        for (const Selected& s : selected)
            archive.extract(s.index, QDir(stagingDir).filePath(s.name), s.size);
        archive.discard();
        // The backup's key record is staged as FolderKey writes it, with a newline, so it swaps in
        // with the tables it belongs to.
        if (backupRecord)
            store::FileSteps::writeFile(QDir(stagingDir).filePath(store::FolderProtection::keyFileName()),
                                        (backupRecord->toText() + u'\n').toUtf8());
        checkStagedTables(stagingDir, selected, key);
        // A backup older than a table brings that table empty, so that nothing of the folder's
        // own is left beside the backup's records.
        for (const QString& name : backupTableFiles())
            if (isUpgradeTable(name) && !QFileInfo(QDir(stagingDir).filePath(name)).isFile())
                store::DataFolder::createTableFile(stagingDir, store::Schema::table(name.chopped(4)), key);
        if (!sameKey)
            stageDefaultTemplates(dataDir, stagingDir, keys, key);
        QStringList names;
        for (const Selected& s : selected)
            names << s.name;
        store::DataFolder::settle(dataDir, store::defaultTablePassword(), names);
        // The tables come in as the user's alone, whatever modes the archive or the umask gave.
        store::PrivateFiles::apply(stagingDir);
    } catch (const Archive::Error& e) {
        // Removing the work folder lets a later restore pass the check for an unfinished one at
        // the top; archive errors get the refusal wording, any other exception passes unchanged.
        QDir(workDir).removeRecursively();
        fail(store::withoutAdvice(e.message()) + QStringLiteral(". Nothing was restored."), e.detail());
    } catch (...) {
        QDir(workDir).removeRecursively();
        throw;
    }

    try {
        // From here the swap is journaled; on failure recover runs and the user sees the swap's
        // error with how far recovery got, or recovery's own error when it fails too.
        store::RestoreJournal::swap(dataDir);
    } catch (const store::StoreError& e) {
        // The journal knows how far the swap got.
        QString outcome;
        try {
            outcome = store::RestoreJournal::message(store::RestoreJournal::recover(dataDir), dataDir);
        } catch (const store::StoreError& again) {
            outcome = again.message();
        }
        fail(e.message() + u'\n' + outcome, e.detail());
    }
    // The folder is the backup's now: it and everything in it are the user's alone, as a folder
    // the program makes is.
    store::PrivateFiles::apply(dataDir);
    return report;
}

} // namespace platform
