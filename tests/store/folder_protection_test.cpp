// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/database.h"
#include "store/folder_protection.h"
#include "store/schema.h"
#include "store/startup_password.h"
#include "store/table_key.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace store;

namespace {

const QString kDefaultPassword = QStringLiteral("default table password");
// The lowest count a key record may carry keeps the many derivations of these tests quick.
constexpr int kFastIterations = 1000;

QByteArray defaultKey()
{
    return TableKey::rawKey(kDefaultPassword);
}

bool opensWith(const QString& path, const QByteArray& rawKey)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_key(db, rawKey.constData(), int(rawKey.size())) == SQLITE_OK
              && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

QStringList tablePaths(const QString& dir)
{
    QStringList paths;
    for (const TableDef& table : Schema::tables())
        paths << QDir(dir).filePath(table.fileName());
    return paths;
}

// Short enough for the narrowest first column (SettingID, 8 characters).
QString mark(const TableDef& table)
{
    return QStringLiteral("m-") + table.name.left(6);
}

// One marked row in every table, so that a re-keyed table is seen to keep its rows.
void markEveryTable(const QString& dir, const QByteArray& rawKey)
{
    Database db;
    db.openWithRawKey(dir, rawKey);
    for (const TableDef& table : Schema::tables())
        TableRows::insert(db, table.name, {{table.columns.front().name, mark(table)}});
}

// Every table opens with rawKey and still holds its one marked row.
void expectMarkedTables(const QString& dir, const QByteArray& rawKey)
{
    Database db;
    ASSERT_NO_THROW(db.openWithRawKey(dir, rawKey));
    ASSERT_TRUE(db.missingTables().isEmpty());
    for (const TableDef& table : Schema::tables()) {
        Statement q = db.prepare(QStringLiteral("SELECT %1 FROM %2")
                                     .arg(Schema::quote(table.columns.front().name), Schema::quote(table.name)));
        ASSERT_TRUE(q.next()) << table.name.toStdString();
        EXPECT_EQ(q.columnText(0), mark(table));
        EXPECT_FALSE(q.next());
    }
}

class FolderProtectionTest : public testsupport::DataFolderTest {
protected:
    FolderProtectionTest() : DataFolderTest(kDefaultPassword) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        markEveryTable(dir.path(), defaultKey());
    }

    bool opensDatabase() const override { return false; }

    QByteArray set(const QByteArray& current, const QString& password)
    {
        return FolderProtection::setPassword(dir.path(), current, defaultKey(), password, kFastIterations);
    }
};

} // namespace

TEST_F(FolderProtectionTest, SetChangeAndClearRekeyEveryTable)
{
    EXPECT_FALSE(FolderProtection::needsPassword(dir.path(), defaultKey()));
    EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey()), defaultKey());

    const struct {
        const char* password; // "" clears
        const char* wrong;
    } steps[] = {{"Open Sesame", "open sesame"}, {"Ünïcødé ✓ 口令", "Open Sesame"}, {"", nullptr}, {"   ", "  "}};
    QByteArray key = defaultKey();
    for (const auto& s : steps) {
        const QString password = QString::fromUtf8(s.password);
        SCOPED_TRACE(s.password);
        const QByteArray previous = key;
        key = set(key, password);
        expectMarkedTables(dir.path(), key);
        EXPECT_FALSE(QFile::exists(dir.filePath(FolderProtection::pendingFileName())));
        EXPECT_EQ(QFile::exists(dir.filePath(FolderProtection::keyFileName())), !password.isEmpty());
        for (const QString& path : tablePaths(dir.path())) {
            EXPECT_TRUE(opensWith(path, key)) << path.toStdString();
            if (previous != key) {
                EXPECT_FALSE(opensWith(path, previous)) << path.toStdString();
            }
            if (!password.isEmpty()) {
                EXPECT_FALSE(opensWith(path, defaultKey())) << path.toStdString();
            }
        }
        EXPECT_EQ(FolderProtection::needsPassword(dir.path(), defaultKey()), !password.isEmpty());
        if (password.isEmpty()) {
            EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey()), defaultKey());
            continue;
        }
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey()), PasswordNeeded);
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey(), QString::fromUtf8(s.wrong)), WrongPassword);
        EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey(), password), key);
    }
}

TEST_F(FolderProtectionTest, NothingOfThePasswordOrTheKeyIsInAnyFileOfTheFolder)
{
    const QString password = QStringLiteral("Tr0ub4dor&3-Horse");
    const QByteArray key = set(defaultKey(), password);
    const QByteArray bytes = QByteArray::fromHex(key.mid(2, 64));
    const QByteArray needles[] = {password.toUtf8(), QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2),
                                  bytes, bytes.toHex(), bytes.toHex().toUpper(), bytes.toBase64()};
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        ++files;
        for (const QByteArray& needle : needles)
            EXPECT_FALSE(content.contains(needle)) << f.fileName().toStdString();
    }
    EXPECT_GE(files, 9); // the tables and the key record

    // Two folders with the same password get different salts, so different keys.
    QTemporaryDir other;
    DataFolder::create(other.path(), kDefaultPassword);
    EXPECT_NE(FolderProtection::setPassword(other.path(), defaultKey(), defaultKey(), password, kFastIterations), key);
}

TEST_F(FolderProtectionTest, OlderStartUpPasswordColumnsAreEmptiedWhenTheTablesAreRekeyed)
{
    {
        Database db;
        db.openWithRawKey(dir.path(), defaultKey());
        StartupPassword::set(db, QStringLiteral("older"));
        Statement q = db.prepare(QStringLiteral("UPDATE setting SET SettingPassword = 'clear text'"));
        q.exec();
    }
    const QByteArray key = set(defaultKey(), QStringLiteral("new"));
    Database db;
    db.openWithRawKey(dir.path(), key);
    EXPECT_FALSE(StartupPassword::isSet(db));
}

TEST_F(FolderProtectionTest, AFailedRekeyingPutsEveryTableBackUnderTheOldKey)
{
    const QByteArray first = set(defaultKey(), QStringLiteral("first"));
    const QByteArray record = [&] {
        QFile f(dir.filePath(FolderProtection::keyFileName()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (int failAt = 1; failAt <= 4; ++failAt) {
        SCOPED_TRACE(failAt);
        int steps = 0;
        FolderProtection::setStepHook([&] {
            if (++steps == failAt)
                throw StoreError(QStringLiteral("disk full"));
        });
        EXPECT_THROW(set(first, QStringLiteral("second")), StoreError);
        FolderProtection::setStepHook({});
        expectMarkedTables(dir.path(), first);
        EXPECT_FALSE(QFile::exists(dir.filePath(FolderProtection::pendingFileName())));
        QFile f(dir.filePath(FolderProtection::keyFileName()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), record);
    }
}

TEST_F(FolderProtectionTest, DamagedRecordsLockTheFolderInsteadOfOpeningIt)
{
    set(defaultKey(), QStringLiteral("pw"));
    QFile record(dir.filePath(FolderProtection::keyFileName()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString good = QString::fromUtf8(record.readAll()).trimmed();
    record.close();
    const QStringList parts = good.split(u'$');
    const QString damaged[] = {
        QString(), QStringLiteral("garbage"), parts.mid(0, 3).join(u'$'),
        QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(u'$'),
        QStringList{parts[0], parts[1], parts[2], parts[3].left(8)}.join(u'$'),
    };
    for (const QString& text : damaged) {
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(text.toUtf8());
        record.close();
        EXPECT_THROW(FolderProtection::needsPassword(dir.path(), defaultKey()), StoreError) << text.toStdString();
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("pw")), StoreError);
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey()), StoreError);
    }
    // The tables are under the password: only a backup helps, and repair() touches nothing.
    EXPECT_THROW(FolderProtection::repair(dir.path(), defaultKey()), StoreError);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(record.readAll()), damaged[std::size(damaged) - 1]);
    record.close();
}

TEST_F(FolderProtectionTest, AForgedChangeRecordIsRefusedAndTheFolderKeepsItsPassword)
{
    const QByteArray key = set(defaultKey(), QStringLiteral("owner's password"));
    QFile record(dir.filePath(FolderProtection::keyFileName()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString own = QString::fromUtf8(record.readAll()).trimmed();
    record.close();
    QByteArray attackerBytes;
    const FolderKey attacker = FolderKey::make(QStringLiteral("attacker"), attackerBytes, kFastIterations);

    // Whoever can write to the folder, but knows no password of it, asks for a change.
    const struct {
        const char* name;
        QString text;
    } forged[] = {
        {"to the default key, unsealed", QStringLiteral("from=%1\nto=default\n").arg(own)},
        {"to the default key, sealed with the record's check",
         QStringLiteral("from=%1\nto=default\nmac-from=%2\n").arg(own, own.section(u'$', 3, 3))},
        {"to the default key, from the attacker's record", QStringLiteral("from=%1\nto=default\n").arg(attacker.toText())},
        {"to the attacker's key", QStringLiteral("from=%1\nto=%2\nsealed=%3\n")
                                      .arg(own, attacker.toText(), QString::fromLatin1(QByteArray(32, 'x').toBase64()))},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.name);
        QFile pending(dir.filePath(FolderProtection::pendingFileName()));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pending.write(f.text.toUtf8());
        pending.close();

        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey()), PasswordNeeded);
        try {
            FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("owner's password"));
            ADD_FAILURE() << "the forged record was applied";
        } catch (const RefusedKeyRecord& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(pending.fileName()))) << e.what();
        } catch (const WrongPassword&) {
            // A record that names a key the owner's password does not open cannot be applied either.
        }
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("attacker")), StoreError);
        // Nothing was re-keyed: the tables open with the owner's key alone, and so does the folder.
        for (const QString& path : tablePaths(dir.path())) {
            EXPECT_TRUE(opensWith(path, key)) << path.toStdString();
            EXPECT_FALSE(opensWith(path, defaultKey())) << path.toStdString();
        }
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(record.readAll()).trimmed(), own);
        record.close();
        QFile::remove(pending.fileName());
        EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey()), PasswordNeeded);
        EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("owner's password")), key);
        expectMarkedTables(dir.path(), key);
    }
}

TEST_F(FolderProtectionTest, AnUnsealedClearingLeftByAnOlderReleaseIsUndone)
{
    // An older release wrote no seal: a clearing it left half done cannot be told from a forged
    // one, so what it moved to the default key goes back under the password.
    const QByteArray key = set(defaultKey(), QStringLiteral("pw"));
    QFile record(dir.filePath(FolderProtection::keyFileName()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString own = QString::fromUtf8(record.readAll()).trimmed();
    record.close();
    QFile pending(dir.filePath(FolderProtection::pendingFileName()));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.write(QStringLiteral("from=%1\nto=default\n").arg(own).toUtf8());
    pending.close();
    const QString first = tablePaths(dir.path()).front();
    FolderProtection::rekeyFile(first, key, defaultKey());

    EXPECT_THROW(FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("pw")), RefusedKeyRecord);
    EXPECT_FALSE(pending.exists());
    EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey(), QStringLiteral("pw")), key);
    expectMarkedTables(dir.path(), key);
}

TEST_F(FolderProtectionTest, ADamagedRecordBesideTablesUnderTheDefaultKeyIsRepaired)
{
    // Killed between writing the records and re-keying the first table, then the record spoilt.
    for (const QString& name : {FolderProtection::keyFileName(), FolderProtection::pendingFileName()}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pbkdf2-sha256$600000$");
    }
    EXPECT_THROW(FolderProtection::needsPassword(dir.path(), defaultKey()), DamagedKeyRecord);
    EXPECT_TRUE(FolderProtection::tablesOpenWith(dir.path(), defaultKey()));
    FolderProtection::repair(dir.path(), defaultKey());
    EXPECT_FALSE(QFile::exists(dir.filePath(FolderProtection::keyFileName())));
    EXPECT_FALSE(QFile::exists(dir.filePath(FolderProtection::pendingFileName())));
    EXPECT_FALSE(FolderProtection::needsPassword(dir.path(), defaultKey()));
    EXPECT_EQ(FolderProtection::unlock(dir.path(), defaultKey()), defaultKey());
    expectMarkedTables(dir.path(), defaultKey());
}

// A kill at each step of re-keying: in a child process, every write, sync
// and delete of the engine and every step of the change counts, and the
// child ends itself at the n-th. The folder it leaves must have every table
// under the old or the new key, and the next start must open it.
namespace {

int g_remaining = 0; // 0: nothing is counted
sqlite3_vfs* g_real = nullptr;
constexpr int kKilled = 9;
constexpr int kFinished = 0;

void countStep()
{
    if (g_remaining > 0 && --g_remaining == 0)
        ::_exit(kKilled);
}

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainFile; // journals are counted at their syncs and deletes only
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    if (reinterpret_cast<ShimFile*>(f)->mainFile)
        countStep();
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    countStep();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file*, int)
{
    // A killed process loses nothing the system already has, so the disk need not be waited for.
    countStep();
    return SQLITE_OK;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int shimFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

const sqlite3_io_methods kShimMethods = {
    1, shimClose, shimRead, shimWrite, shimTruncate, shimSync, shimFileSize, shimLock, shimUnlock,
    shimCheckReservedLock, shimFileControl, shimSectorSize, shimDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    shim->base.pMethods = shim->real->pMethods ? &kShimMethods : nullptr;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countStep();
    return g_real->xDelete(g_real, name, syncDir);
}

// Every connection of this process goes through the counting files from here on.
void installCountingFiles()
{
    static sqlite3_vfs shim;
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    shim = *g_real;
    shim.zName = "counting";
    shim.szOsFile = int(sizeof(ShimFile)) + g_real->szOsFile;
    shim.xOpen = shimOpen;
    shim.xDelete = shimDelete;
    sqlite3_vfs_register(&shim, 1);
}

// Runs change in a child that ends itself at the n-th step; true when the child got to the end.
bool runKilledAt(int n, const std::function<void()>& change)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_remaining = n;
        FolderProtection::setStepHook(countStep);
        try {
            change();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(kFinished);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WEXITSTATUS(status) == kKilled || WEXITSTATUS(status) == kFinished) << WEXITSTATUS(status);
    return WEXITSTATUS(status) == kFinished;
}

// A folder in memory where the system has one: the many small folders of the kill test
// need no disk.
QString scratchTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    return (QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) + QStringLiteral("/quillmere-kill-XXXXXX");
}

} // namespace

TEST(FolderRekeyKill, AKillAtEachStepLeavesAFolderTheNextStartOpens)
{
    const struct {
        const char* name;
        const char* from; // "" no password
        const char* to;
    } changes[] = {{"set", "", "new pw"}, {"change", "old pw", "new pw"}, {"clear", "old pw", ""}};
    installCountingFiles();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const QString from = QString::fromUtf8(c.from);
        const QString to = QString::fromUtf8(c.to);
        // The folder before the change, copied afresh for each kill.
        QTemporaryDir before(scratchTemplate());
        DataFolder::create(before.path(), kDefaultPassword);
        markEveryTable(before.path(), defaultKey());
        QByteArray oldKey = defaultKey();
        if (!from.isEmpty())
            oldKey = FolderProtection::setPassword(before.path(), oldKey, defaultKey(), from, kFastIterations);
        const QStringList files = QDir(before.path()).entryList(QDir::Files);

        bool finished = false;
        for (int n = 1; !finished && n < 2000; ++n) {
            SCOPED_TRACE(n);
            QTemporaryDir dir(scratchTemplate());
            for (const QString& name : files)
                ASSERT_TRUE(QFile::copy(before.filePath(name), dir.filePath(name)));

            finished = runKilledAt(n, [&] {
                FolderProtection::setPassword(dir.path(), oldKey, defaultKey(), to, kFastIterations);
            });

            // Each table as the kill left it. Those not under the old key must be under the new
            // one: the next start below re-keys only tables under one of the two.
            QStringList notUnderOld;
            for (const QString& path : tablePaths(dir.path()))
                if (!opensWith(path, oldKey))
                    notUnderOld << path;

            // The next start: the new password, or the old one when the change had not begun
            // (or, for a clear, while a table still needs it).
            std::optional<QByteArray> key;
            for (const std::optional<QString>& given : {to.isEmpty() ? std::optional<QString>() : std::optional<QString>(to),
                                                        from.isEmpty() ? std::optional<QString>() : std::optional<QString>(from)}) {
                try {
                    key = FolderProtection::unlock(dir.path(), defaultKey(), given);
                    break;
                } catch (const PasswordNeeded&) {
                } catch (const WrongPassword&) {
                }
            }
            ASSERT_TRUE(key.has_value());
            expectMarkedTables(dir.path(), *key);
            EXPECT_FALSE(QFile::exists(dir.filePath(FolderProtection::pendingFileName())));
            if (*key == oldKey) {
                EXPECT_TRUE(notUnderOld.isEmpty()) << notUnderOld.join(u' ').toStdString();
            }
            if (finished) {
                EXPECT_TRUE(to.isEmpty() ? *key == defaultKey() : *key != oldKey);
            }
        }
        EXPECT_TRUE(finished);
    }
}

// A key begun on another thread is the key: callers that ask while it is being derived, and
// callers that ask later, all get what a derivation of their own would give.
TEST(TableKeyDerivation, KeyBegunAheadIsTheSameForEveryCaller)
{
    const QString password = QStringLiteral("ahead \u00e9\u5317");
    const QByteArray expected = TableKey::derive(password);
    ASSERT_TRUE(expected.startsWith("x'") && expected.size() == 67) << expected.constData();
    EXPECT_NE(TableKey::derive(QStringLiteral("another")), expected);

    TableKey::prefetch(password);
    std::vector<std::future<QByteArray>> callers;
    for (int i = 0; i < 4; ++i)
        callers.push_back(std::async(std::launch::async, [&] { return TableKey::rawKey(password); }));
    for (auto& caller : callers)
        EXPECT_EQ(caller.get(), expected);
    EXPECT_EQ(TableKey::rawKey(password), expected);
}
