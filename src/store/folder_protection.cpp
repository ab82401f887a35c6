// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folder_protection.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/table_key.h"

#include <sqlcipher/sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

// Called with no argument before each step that changes the folder, so a test can stop between any
// two of them.
std::function<void()>& stepHook()
{
    static std::function<void()> hook;
    return hook;
}

void step()
{
    if (stepHook())
        stepHook()();
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The raw form is "x'" + 64 hex digits + "'", 67 characters: mid(2, 64) keeps the digits, which
// decode to the 32 key bytes.
QByteArray keyBytes(const QByteArray& rawKey)
{
    // "x'<64 hex digits>'"
    return QByteArray::fromHex(rawKey.mid(2, rawKey.size() - 3));
}

// A 32-byte pad that only the holder of the new key can make, and that is bound to the new
// record's salt. XOR with the old key gives sealedFrom, and XOR again with the same pad gives the
// old key back.
QByteArray sealPad(const QByteArray& newKey, const FolderKey& newRecord)
{
    return QMessageAuthenticationCode::hash(QByteArrayLiteral("Quillmere previous key") + newRecord.salt(), newKey,
                                            QCryptographicHash::Sha256);
}

// The result has a's length; where b is shorter, the remaining bytes stay zero.
QByteArray xorBytes(const QByteArray& a, const QByteArray& b)
{
    QByteArray out(a.size(), '\0');
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

// What an unfinished re-keying needs to be finished.
struct Plan {
    std::optional<FolderKey> from; // nothing: the default key
    std::optional<FolderKey> to;
    QByteArray sealedFrom;         // the old key sealed with the new one, for a change
    QByteArray macFrom;            // the seal of the lines above under the old password's key
    QByteArray macTo;              // and under the new password's key
};

// Written in place of a record when a side of the change is the default key.
const QString kDefault = QStringLiteral("default");

QString recordText(const std::optional<FolderKey>& record)
{
    return record ? record->toText() : kDefault;
}

// The lines of the record that its seals cover.
QByteArray planBody(const Plan& plan)
{
    // Example: clearing a password gives "from=<record>\nto=default\n" and no sealed line. The mac
    // lines are not part of the body, so the seals cover from, to and sealed only.
    QString text = QStringLiteral("from=%1\nto=%2\n").arg(recordText(plan.from), recordText(plan.to));
    if (!plan.sealedFrom.isEmpty())
        text += QStringLiteral("sealed=%1\n").arg(QString::fromLatin1(plan.sealedFrom.toBase64()));
    return text.toUtf8();
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // OpenSSL's HMAC returns null on failure; length then receives the 32 bytes of SHA-256.
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(data.constData()),
              size_t(data.size()), out, &length))
        throw StoreError(QStringLiteral("The password change record cannot be sealed."));
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

// The seal of plan under a password key (its bytes, not the engine's raw form): a key of its own,
// derived from the password key, so that the seal reveals nothing of it.
QByteArray planMac(const Plan& plan, const QByteArray& passwordKey)
{
    // The inner HMAC turns the password key into a key used only for the seal; the outer one seals
    // the body.
    return hmacSha256(hmacSha256(passwordKey, QByteArrayLiteral("Quillmere password change record")), planBody(plan));
}

bool macMatches(const QByteArray& mac, const Plan& plan, const QByteArray& passwordKey)
{
    // A missing seal decodes to an empty array, which fails the size test, so an unsealed record
    // never matches.
    const QByteArray expected = planMac(plan, passwordKey);
    return mac.size() == expected.size()
        && CRYPTO_memcmp(mac.constData(), expected.constData(), size_t(mac.size())) == 0;
}

// Best effort: a folder that cannot be opened or flushed is passed over without an error.
void syncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void writeAtomically(const QString& dir, const QString& name, const QByteArray& content)
{
    const QString path = QDir(dir).filePath(name);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it over the target only on commit(), so a
    // failure leaves the old file; the file is limited to owner read and write.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(content) != content.size() || !file.commit())
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(native(path), file.errorString()));
    syncFolder(dir);
}

// A file that is not there is no failure; the folder is flushed in either case.
void removeFile(const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw StoreError(QStringLiteral("Cannot remove %1").arg(native(path)));
    syncFolder(dir);
}

std::optional<QString> readSmallFile(const QString& dir, const QString& name)
{
    QFile file(QDir(dir).filePath(name));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read %1: %2").arg(native(file.fileName()), file.errorString()));
    // Reads at most 64 KiB; anything beyond that is not read.
    return QString::fromUtf8(file.read(64 * 1024));
}

std::optional<Plan> readPlan(const QString& dir)
{
    // No pending record means no unfinished change, and callers go on to the key record.
    const std::optional<QString> text = readSmallFile(dir, FolderProtection::pendingFileName());
    if (!text)
        return std::nullopt;
    const auto damaged = [&dir] {
        return DamagedKeyRecord(QStringLiteral("The record of an unfinished password change, %1, is damaged.")
                              .arg(native(QDir(dir).filePath(FolderProtection::pendingFileName()))));
    };
    Plan plan;
    bool haveFrom = false;
    bool haveTo = false;
    // Lines are "name=value"; unknown names are ignored. section(u'=', 1) keeps everything after
    // the first '=', so base64 padding survives.
    for (const QString& line : text->split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        std::optional<FolderKey> record;
        // from and to must be "default" or a record fromText() accepts; any other value makes the
        // whole record damaged.
        if ((name == u"from" || name == u"to") && value != kDefault && !(record = FolderKey::fromText(value)))
            throw damaged();
        if (name == u"from") {
            plan.from = record;
            haveFrom = true;
        } else if (name == u"to") {
            plan.to = record;
            haveTo = true;
        } else if (name == u"sealed") {
            plan.sealedFrom = QByteArray::fromBase64(value.toLatin1());
        } else if (name == u"mac-from") {
            plan.macFrom = QByteArray::fromBase64(value.toLatin1());
        } else if (name == u"mac-to") {
            plan.macTo = QByteArray::fromBase64(value.toLatin1());
        }
    }
    // Both sides must be named, and a change from one password to another needs the 32-byte sealed
    // old key.
    if (!haveFrom || !haveTo || (plan.from && plan.to && plan.sealedFrom.size() != FolderKey::kKeyBytes))
        throw damaged();
    return plan;
}

// fromKey and toKey: the password keys' bytes, empty for the default key.
void writePlan(const QString& dir, const Plan& plan, const QByteArray& fromKey, const QByteArray& toKey)
{
    // Each mac line is computed over the body only, so the order of the lines does not matter when
    // reading.
    QByteArray text = planBody(plan);
    if (!fromKey.isEmpty())
        text += "mac-from=" + planMac(plan, fromKey).toBase64() + '\n';
    if (!toKey.isEmpty())
        text += "mac-to=" + planMac(plan, toKey).toBase64() + '\n';
    writeAtomically(dir, FolderProtection::pendingFileName(), text);
}

// One table file on a connection of its own.
class TableFile {
public:
    TableFile(const QString& path, const QByteArray& rawKey) : path_(path)
    {
        // sqlite3_key only sets the key; whether it fits shows on the first read, in readable().
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_key(db_, rawKey.constData(), int(rawKey.size())) != SQLITE_OK)
            fail();
    }
    ~TableFile() { sqlite3_close_v2(db_); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    bool readable()
    {
        // Reading sqlite_master is the first read that decrypts a page, so it fails under a wrong
        // key.
        return sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void rekey(const QByteArray& rawKey)
    {
        // The file is proven to open with the current key before it is re-encrypted under the new
        // one.
        if (!readable())
            fail();
        if (sqlite3_rekey(db_, rawKey.constData(), int(rawKey.size())) != SQLITE_OK)
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        // db_ stays null only when the open could not allocate a connection.
        const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        throw StoreError(QStringLiteral("Cannot re-key %1.").arg(native(path_)), reason);
    }

    QString path_;
    sqlite3* db_ = nullptr;
};

// Any failure to open, key or read counts as not opening with that key.
bool opensWith(const QString& path, const QByteArray& rawKey)
{
    try {
        return TableFile(path, rawKey).readable();
    } catch (const StoreError&) {
        return false;
    }
}

// Only schema tables whose file is a regular file count; missing tables and other files in the
// folder are ignored.
QStringList presentTableFiles(const QString& dir)
{
    QStringList files;
    for (const TableDef& table : Schema::tables()) {
        const QString path = QDir(dir).filePath(table.fileName());
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

bool allOpenWith(const QString& dir, const QByteArray& rawKey)
{
    for (const QString& path : presentTableFiles(dir))
        if (!opensWith(path, rawKey))
            return false;
    return true;
}

// Moves every table that is still under oldKey to newKey. A table under
// neither is an error: it was not part of this change.
void rekeyTables(const QString& dir, const QByteArray& oldKey, const QByteArray& newKey)
{
    for (const QString& path : presentTableFiles(dir)) {
        // Files already under the new key are skipped, so a rerun after an interruption continues
        // from the first file not yet moved.
        if (opensWith(path, newKey))
            continue;
        if (!opensWith(path, oldKey))
            throw StoreError(QStringLiteral("The table file %1 opens with neither the old nor the new password.")
                                 .arg(native(path)));
        step();
        {
            TableFile file(path, oldKey);
            file.rekey(newKey);
        }
        // Proves the new key on the file as it is on disk, not as the connection remembers it.
        if (!opensWith(path, newKey))
            throw StoreError(QStringLiteral("Cannot re-key %1").arg(native(path)));
    }
}

// Older releases kept the start-up password (or its hash) in `setting`; the
// key record has taken over, so nothing of it may stay behind.
void clearOlderPassword(const QString& dir, const QByteArray& rawKey)
{
    // Opens every table under the new key, which rekeyTables() has already put in place.
    Database db;
    db.openWithRawKey(dir, rawKey);
    // A folder without the setting table has no older password to clear.
    if (db.missingTables().contains(QStringLiteral("setting")))
        return;
    bool withHash = false;
    // Column 1 of table_info is the column name, compared without case.
    Statement info = db.prepare(QStringLiteral("PRAGMA setting.table_info(setting)"));
    while (info.next())
        withHash = withHash || info.columnText(1).compare(QStringLiteral("SettingPasswordHash"), Qt::CaseInsensitive) == 0;
    // Freed pages are overwritten, so the old text does not linger in the file.
    db.exec(QStringLiteral("PRAGMA setting.secure_delete = ON"));
    // The WHERE clause leaves rows that are already empty untouched.
    db.exec(withHash ? QStringLiteral("UPDATE setting SET SettingPassword = '', SettingPasswordHash = '' "
                                      "WHERE SettingPassword <> '' OR SettingPasswordHash <> ''")
                     : QStringLiteral("UPDATE setting SET SettingPassword = '' WHERE SettingPassword <> ''"));
}

// After every table is under the new key: the key record, the older
// password columns, and last the record of the change.
void complete(const QString& dir, const Plan& plan, const QByteArray& newKey)
{
    // The key record is written before the pending record goes, so a stop at any step here leaves
    // the pending record, and the next unlock() runs complete() again.
    step();
    if (plan.to)
        writeAtomically(dir, FolderProtection::keyFileName(), (plan.to->toText() + u'\n').toUtf8());
    else
        removeFile(dir, FolderProtection::keyFileName());
    step();
    clearOlderPassword(dir, newKey);
    step();
    removeFile(dir, FolderProtection::pendingFileName());
}

} // namespace

void FolderProtection::setStepHook(std::function<void()> hook)
{
    stepHook() = std::move(hook);
}

// No file means an unprotected folder; a file that does not parse throws DamagedKeyRecord instead
// of being taken as no password.
std::optional<FolderKey> FolderProtection::keyRecord(const QString& dataDir)
{
    const std::optional<QString> text = readSmallFile(dataDir, keyFileName());
    if (!text)
        return std::nullopt;
    std::optional<FolderKey> record = FolderKey::fromText(*text);
    if (!record)
        throw DamagedKeyRecord(QStringLiteral("The password record %1 is damaged.")
                             .arg(native(QDir(dataDir).filePath(keyFileName()))));
    return record;
}

std::optional<QByteArray> FolderProtection::keyFor(const FolderKey& record, const QString& password)
{
    const std::optional<QByteArray> key = record.unlock(password);
    if (!key)
        return std::nullopt;
    // Converts the key bytes to the engine's raw key form.
    return TableKey::rawKeyFromBytes(*key);
}

bool FolderProtection::tablesOpenWith(const QString& dataDir, const QByteArray& rawKey)
{
    return allOpenWith(dataDir, rawKey);
}

bool FolderProtection::tableOpensWith(const QString& path, const QByteArray& rawKey)
{
    return opensWith(path, rawKey);
}

void FolderProtection::repair(const QString& dataDir, const QByteArray& defaultKey)
{
    // Allowed only when at least one table is present and every present table opens with the
    // default key; then both records are dropped and the folder is unprotected.
    if (presentTableFiles(dataDir).isEmpty() || !allOpenWith(dataDir, defaultKey))
        throw StoreError(QStringLiteral("The tables of %1 are protected by a password; only a backup can bring them back.")
                             .arg(native(dataDir)));
    step();
    removeFile(dataDir, pendingFileName());
    step();
    removeFile(dataDir, keyFileName());
}

void FolderProtection::rekeyFile(const QString& path, const QByteArray& oldKey, const QByteArray& newKey)
{
    TableFile file(path, oldKey);
    file.rekey(newKey);
}

bool FolderProtection::isProtected(const QString& dataDir)
{
    // While a change is pending, its target decides: a change to the default key counts as
    // unprotected.
    if (const std::optional<Plan> plan = readPlan(dataDir))
        return plan->to.has_value();
    return keyRecord(dataDir).has_value();
}

bool FolderProtection::needsPassword(const QString& dataDir, const QByteArray& defaultKey)
{
    if (const std::optional<Plan> plan = readPlan(dataDir)) {
        if (plan->to)
            return true;
        // A cleared password needs the old one only while a table is still under it.
        return plan->from && !allOpenWith(dataDir, defaultKey);
    }
    return keyRecord(dataDir).has_value();
}

QByteArray FolderProtection::unlock(const QString& dataDir, const QByteArray& defaultKey,
                                    const std::optional<QString>& password)
{
    const auto needed = [] { return PasswordNeeded(QStringLiteral("The data folder is protected by a password.")); };
    const auto wrong = [] { return WrongPassword(QStringLiteral("Incorrect password.")); };
    const auto refused = [](const QString& dir) {
        return RefusedKeyRecord(
            QStringLiteral("The record of an unfinished password change, %1, was not written with this folder's password. "
                           "It was not applied and has been removed; the folder keeps its password.")
                .arg(native(QDir(dir).filePath(pendingFileName()))));
    };

    // An unfinished change is completed before anything else, using the password of its target
    // when there is one.
    if (const std::optional<Plan> plan = readPlan(dataDir)) {
        // Both keys start as the default and are replaced only for the sides that have a record.
        QByteArray oldKey = defaultKey;
        QByteArray newKey = defaultKey;
        if (plan->to) {
            if (!password)
                throw needed();
            const std::optional<QByteArray> key = plan->to->unlock(*password);
            if (!key)
                throw wrong();
            newKey = TableKey::rawKeyFromBytes(*key);
            // A record from an older release has no seal; one that has a seal must prove the password.
            if (!plan->macTo.isEmpty() && !macMatches(plan->macTo, *plan, *key))
                throw refused(dataDir);
            if (plan->from) {
                // XOR with the pad made from the new key recovers the old key; accepts() proves it
                // against the old record before any table is touched.
                const QByteArray old = xorBytes(plan->sealedFrom, sealPad(*key, *plan->to));
                if (!plan->from->accepts(old))
                    throw DamagedKeyRecord(QStringLiteral("The record of an unfinished password change does not fit the folder."));
                oldKey = TableKey::rawKeyFromBytes(old);
            }
        } else if (plan->from && !allOpenWith(dataDir, defaultKey)) {
            if (!password)
                throw needed();
            // Removing the password is the one change that lowers the folder's guard: it is applied
            // only when the record is the folder's own (its key record, under the password's seal).
            const std::optional<FolderKey> own = keyRecord(dataDir);
            // The folder's own key record, when present, decides which password is asked for, not
            // the record named in the pending file.
            const FolderKey& record = own ? *own : *plan->from;
            const std::optional<QByteArray> key = record.unlock(*password);
            if (!key)
                throw wrong();
            oldKey = TableKey::rawKeyFromBytes(*key);
            // The pending record must name that same record and carry a mac-from made with its
            // key; otherwise nothing is re-keyed to the default key.
            if (!(*plan->from == record) || !macMatches(plan->macFrom, *plan, *key)) {
                // Whatever a change of an older release (which sealed nothing) already moved to the
                // default key goes back under the password; then the record goes.
                for (const QString& path : presentTableFiles(dataDir))
                    if (!opensWith(path, oldKey) && opensWith(path, defaultKey)) {
                        step();
                        TableFile(path, defaultKey).rekey(oldKey);
                    }
                step();
                removeFile(dataDir, pendingFileName());
                throw refused(dataDir);
            }
        }
        // Both keys are known by now, so the change goes on from wherever it stopped.
        rekeyTables(dataDir, oldKey, newKey);
        complete(dataDir, *plan, newKey);
        return newKey;
    }

    if (const std::optional<FolderKey> record = keyRecord(dataDir)) {
        if (!password)
            throw needed();
        // A wrong password gives nothing and is reported as WrongPassword.
        const std::optional<QByteArray> key = keyFor(*record, *password);
        if (!key)
            throw wrong();
        return *key;
    }
    // Without a key record the tables are under the default key. When not one of them opens with
    // it, the record is what is missing: say so, rather than call every table damaged.
    const QStringList tables = presentTableFiles(dataDir);
    // One table that opens with the default key is enough to use it; a folder with no table files
    // also gets the default key.
    if (!tables.isEmpty() && std::none_of(tables.begin(), tables.end(),
                                          [&defaultKey](const QString& path) { return opensWith(path, defaultKey); }))
        throw DamagedKeyRecord(
            QStringLiteral("No table of the data folder %1 opens without a password, and its password record %2 is missing. "
                           "Copy %3 back into the folder from a backup of it (every backup archive holds the file), or "
                           "restore that backup. (Tables made under another table password setting look the same.)")
                .arg(native(dataDir), native(QDir(dataDir).filePath(keyFileName())), keyFileName()));
    return defaultKey;
}

QByteArray FolderProtection::setPassword(const QString& dataDir, const QByteArray& currentKey,
                                         const QByteArray& defaultKey, const QString& newPassword, int iterations)
{
    // A pending record would be overwritten, losing what an interrupted change needs, so the
    // caller must restart and let unlock() finish it.
    if (readPlan(dataDir))
        throw StoreError(QStringLiteral("An earlier password change of this folder is not finished; start Quillmere again."));
    Plan plan;
    plan.from = keyRecord(dataDir);
    // With a key record, currentKey must be that record's key, so a seal made with it can be
    // checked by the next unlock().
    if (plan.from && !plan.from->accepts(keyBytes(currentKey)))
        throw StoreError(QStringLiteral("The tables are not open with the password of this folder."));

    QByteArray newKey = defaultKey;
    // An empty password clears protection: to stays empty, the new key is the default, and nothing
    // is sealed.
    if (!newPassword.isEmpty()) {
        QByteArray bytes;
        plan.to = FolderKey::make(newPassword, bytes, iterations);
        newKey = TableKey::rawKeyFromBytes(bytes);
        // The old key is sealed only for a change from one password to another; from the default
        // key there is nothing to seal.
        if (plan.from)
            plan.sealedFrom = xorBytes(keyBytes(currentKey), sealPad(bytes, *plan.to));
    }

    // The pending record is written before any table changes, so an interruption at any later
    // point leaves what unlock() needs to finish.
    step();
    writePlan(dataDir, plan, plan.from ? keyBytes(currentKey) : QByteArray(),
              plan.to ? keyBytes(newKey) : QByteArray());
    try {
        rekeyTables(dataDir, currentKey, newKey);
    } catch (const StoreError& e) {
        // Put back what was done, so that a failed change is no change.
        try {
            // Rolls back with the keys swapped; files still under the current key are skipped, and
            // the pending record goes once every file is back.
            rekeyTables(dataDir, newKey, currentKey);
            removeFile(dataDir, pendingFileName());
        } catch (const StoreError&) {
            // When the rollback fails, the pending record stays, and the next start completes the
            // change instead of undoing it.
            throw StoreError(e.message() + QStringLiteral("\nThe password change is finished at the next start."),
                             e.detail());
        }
        // After a full rollback, the first error is rethrown unchanged.
        throw;
    }
    try {
        complete(dataDir, plan, newKey);
    } catch (const StoreError& e) {
        // Every table is already under the new key here, so the pending record left behind lets
        // the next start finish the remaining steps.
        throw StoreError(e.message() + QStringLiteral("\nThe password change is finished at the next start."),
                         e.detail());
    }
    return newKey;
}

} // namespace store
