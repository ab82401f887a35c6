// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"
#include "support/data_folder_test.h"
#include "backup_restore.h"
#include "platform/settings.h"
#include "store/folders.h"
#include "store/folder_protection.h"
#include "store/schema.h"
#include "store/table_key.h"
#include "store/table_rows.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <stdexcept>

namespace app::test {

namespace TableRows = store::TableRows;

namespace {

// The table password of the data folder, used for every table here and for backup and restore.
const QString kKey = QStringLiteral("backup key");

// Every file below dir (names and bytes), so that "unchanged" means unchanged.
QMap<QString, QByteArray> folderContents(const QString& dir)
{
    // Keyed by relative path, so two snapshots compare in a fixed order. Files map to the SHA-256
    // of their bytes. Any entry that cannot be opened for reading, a directory for example, maps
    // to "<dir>".
    QMap<QString, QByteArray> files;
    // Hidden and system entries are included, so a dot-named leftover folder also shows up as a
    // change.
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        const QString name = QDir(dir).relativeFilePath(path);
        files.insert(name, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                       : QByteArray("<dir>"));
    }
    return files;
}

// All rows of the working tables, as stored.
QMap<QString, QList<QVariantList>> allRows(const QString& dataDir)
{
    store::Database db;
    db.open(dataDir, kKey);
    QMap<QString, QList<QVariantList>> rows;
    // Each backup file name less ".dat" is the table name, and also the schema the table is
    // attached under.
    for (const QString& file : backupTableFiles()) {
        const QString table = file.chopped(4);
        // Ordering by rowid makes two reads compare row by row.
        store::Statement q = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::Schema::quote(table)));
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.columnCount(); ++c)
                row << q.value(c);
            rows[table] << row;
        }
    }
    return rows;
}

void fillEveryTable(const QString& dataDir, const QString& tag)
{
    store::Database db;
    db.open(dataDir, kKey);
    // The tag goes into the blob too, so templates filled under different tags differ in bytes as
    // well as in name.
    const QByteArray blob = QByteArray("{\"bands\":[]}") + tag.toUtf8() + QByteArray(3000, '\x01');
    TableRows::insert(db, QStringLiteral("template"), {{QStringLiteral("TemplateID"), tag + QStringLiteral("T")},
                                                      {QStringLiteral("TemplateName"), tag + QStringLiteral(" voucher")},
                                                      {QStringLiteral("Template"), blob}});
    TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigID"), tag + QStringLiteral("C")},
                                                    {QStringLiteral("ConfigCheckNo"), 1001},
                                                    {QStringLiteral("ConfigPersonalInfo1"), tag + QStringLiteral(" Ltd")}});
    // The data and check tables take the same columns and values here.
    for (const char* table : {"data", "check"})
        TableRows::insert(db, QString::fromLatin1(table), {{QStringLiteral("DataID"), tag + QStringLiteral("D")},
                                                          {QStringLiteral("CheckNo"), 17},
                                                          {QStringLiteral("CheckDate"), QDate(2025, 3, 7)},
                                                          {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(123400))},
                                                          {QStringLiteral("Payee1"), tag + QStringLiteral(" Ünal")}});
    TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), tag + QStringLiteral("P")},
                                                   {QStringLiteral("Payee1"), tag}});
    TableRows::insert(db, QStringLiteral("memo"), {{QStringLiteral("MemoID"), tag + QStringLiteral("M")},
                                                  {QStringLiteral("Memo1"), tag}});
    // Only the first 8 characters of the tag go into SettingID.
    TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), tag.left(8)}});
    TableRows::insert(db, QStringLiteral("register"), {{QStringLiteral("RegisterID"), tag + QStringLiteral("R")},
                                                      {QStringLiteral("RegisterCheckNo"), 17},
                                                      {QStringLiteral("RegisterStatus"), QStringLiteral("printed")}});
}

// Writes an archive with the given entries (name -> bytes); entries whose
// name starts with "@" are stored as a symbolic link to their bytes.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    // The archive reads its entries' bytes when it is closed; `entries` holds them until then.
    for (const auto& [name, bytes] : entries) {
        const bool link = name.startsWith(u'@');
        const QByteArray entryName = (link ? name.mid(1) : name).toUtf8();
        // freep 0 leaves the bytes owned by `entries`; the archive does not free them.
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(z, entryName.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entryName.constData();
        if (link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // zip_close() writes the archive to disk, and a nonzero result means the file was not written.
    ASSERT_EQ(zip_close(z), 0);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so a comparison with expected bytes fails
    // instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList zipNames(const QString& path)
{
    QStringList names;
    int code = 0;
    // An archive that cannot be opened gives an empty list.
    zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return names;
}

class BackupRestoreTest : public testsupport::DataFolderTest {
protected:
    // The data folder "data" is created under kKey by the base fixture. folder() returns its path.
    BackupRestoreTest() : DataFolderTest(kKey, QStringLiteral("data")) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        dataDir = folder();
        // Before each test, every table holds exactly one row tagged LIVE.
        fillEveryTable(dataDir, QStringLiteral("LIVE"));
    }

    // Tells the base fixture not to open the database. Every helper here opens its own connection
    // and closes it when it goes out of scope.
    bool opensDatabase() const override { return false; }

    // Files made by a test lie in the fixture's directory, beside the data folder, never inside
    // it.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QString dataDir;
};

} // namespace

TEST_F(BackupRestoreTest, BackupThenRestoreBringsBackEveryRowOfEveryTable)
{
    const auto before = allRows(dataDir);
    const QString zipPath = path("backup.zip");
    backupDataFolder(dataDir, zipPath, kKey);

    QStringList names = zipNames(zipPath);
    names.sort();
    // Exactly the eight table files. Neither update.dat nor folder.key is there, as this folder
    // has no password.
    EXPECT_EQ(names, QStringList({"check.dat", "config.dat", "data.dat", "memo.dat", "payee.dat", "register.dat",
                                  "setting.dat", "template.dat"}));
    // Only the archive is left in the directory: no temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});

    // Everything changes after the backup: rows go, others come.
    {
        store::Database db;
        db.open(dataDir, kKey);
        // Deleting every row and then adding LATER rows makes each table differ from the backup.
        for (const QString& file : backupTableFiles())
            db.exec(QStringLiteral("DELETE FROM %1").arg(store::Schema::quote(file.chopped(4))));
    }
    fillEveryTable(dataDir, QStringLiteral("LATER"));
    // update.dat is no table of the backup. Its bytes are kept so the test can show that restore
    // leaves it alone.
    const QByteArray update = readFile(dataDir + QStringLiteral("/update.dat"));
    ASSERT_NE(allRows(dataDir), before);

    restoreDataFolder(zipPath, dataDir, kKey);
    EXPECT_EQ(allRows(dataDir), before);
    EXPECT_EQ(readFile(dataDir + QStringLiteral("/update.dat")), update); // not in a backup, not touched
    // No staging folder is left behind.
    EXPECT_EQ(QDir(dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(BackupRestoreTest, ABackupUnderAnotherPasswordIsRestoredOnlyWithThatPassword)
{
    // The raw key that the table password gives. It is both the default key and the current key of
    // an unprotected folder.
    const QByteArray defaultKey = store::TableKey::rawKey(kKey);
    const QString seedPassword = QStringLiteral("seed password");
    const QString seed = path("seed");
    // A seed folder under its own password, handed to restore through seedDir and seedPassword.
    store::DataFolder::create(seed, seedPassword);

    // The folder a backup was made of: its own rows, under its own password ("" none).
    const auto backupOf = [&](const char* name, const QString& password) {
        const QString source = path(name);
        store::DataFolder::create(source, kKey);
        fillEveryTable(source, QStringLiteral("BACKUP"));
        if (!password.isEmpty())
            store::FolderProtection::setPassword(source, defaultKey, defaultKey, password, 1000);
        const QString zip = source + QStringLiteral(".zip");
        backupDataFolder(source, zip, kKey);
        // The archive carries folder.key exactly when the source folder has a password.
        EXPECT_EQ(zipNames(zip).contains(QStringLiteral("folder.key")), !password.isEmpty());
        return zip;
    };
    const QString protectedZip = backupOf("protected", QStringLiteral("Backup pässword"));
    const QString plainZip = backupOf("plain", QString());
    // The same text as the live password, but set by a separate call; the trailing comment says
    // the salt differs.
    const QString samePasswordZip = backupOf("same", QStringLiteral("live pw")); // another salt

    const struct {
        const char* name;
        const char* live;     // the folder's password before; "" none, "!" its record damaged
        const QString* zip;
        const char* typed;    // what the user types when asked; nullptr gives up
        bool asked;
        bool restored;
        const char* after;    // the password that opens the folder afterwards; "" none
        // The kind of password change the report must name. Failing cases leave it as {}, where it
        // is not checked.
        platform::RestoreReport::Password change;
    } cases[] = {
        {"another password, right", "live pw", &protectedZip, "Backup pässword", true, true, "Backup pässword",
         platform::RestoreReport::Password::FromBackup},
        {"another password, wrong", "live pw", &protectedZip, "live pw", true, false, "live pw", {}},
        {"another password, given up", "live pw", &protectedZip, nullptr, true, false, "live pw", {}},
        {"none before, right", "", &protectedZip, "Backup pässword", true, true, "Backup pässword",
         platform::RestoreReport::Password::FromBackup},
        {"none before, wrong", "", &protectedZip, "backup pässword", true, false, "", {}},
        {"same password, another salt", "live pw", &samePasswordZip, "live pw", true, true, "live pw",
         platform::RestoreReport::Password::FromBackup},
        {"backup without a password", "live pw", &plainZip, nullptr, false, true, "",
         platform::RestoreReport::Password::None},
        {"damaged record, right", "!", &protectedZip, "Backup pässword", true, true, "Backup pässword",
         platform::RestoreReport::Password::FromBackup},
        {"damaged record, wrong", "!", &protectedZip, "live pw", true, false, "!", {}},
        {"damaged record, backup without", "!", &plainZip, nullptr, false, true, "",
         platform::RestoreReport::Password::None},
    };
    // Each case builds a fresh folder in its own temporary directory, so no case sees another's
    // result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString live = QString::fromUtf8(c.live);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        store::DataFolder::create(folder, kKey);
        fillEveryTable(folder, QStringLiteral("LIVE"));
        platform::RestoreKeys keys;
        keys.defaultKey = defaultKey;
        keys.current = defaultKey;
        keys.seedDir = seed;
        keys.seedPassword = seedPassword;
        if (!live.isEmpty()) {
            // setPassword returns the key the tables are under from now on, which becomes the
            // current key.
            keys.current = store::FolderProtection::setPassword(folder, defaultKey, defaultKey, QStringLiteral("live pw"), 1000);
            if (live == u"!") {
                // Overwrites the key record with a damaged one. The current key is cleared, as if
                // start-up had failed to read it.
                writeFile(folder + QStringLiteral("/folder.key"), "pbkdf2-sha256$1000$cut");
                keys.current.clear(); // start-up could not read it
            }
        }
        int asked = 0;
        // Counts the questions. A null `typed` gives up without calling `accepts`. Otherwise
        // `accepts` decides whether the typed password is taken.
        keys.askBackupPassword = [&](const std::function<bool(const QString&)>& accepts) {
            ++asked;
            return c.typed && accepts(QString::fromUtf8(c.typed));
        };
        const auto before = folderContents(folder);

        std::optional<platform::RestoreReport> report;
        try {
            // A refused restore throws, with "Nothing was restored" in the message, and leaves
            // `report` empty.
            report = restoreDataFolder(*c.zip, folder, keys);
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.restored) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Nothing was restored"))) << e.what();
        }
        // The backup's password is asked for exactly once when the archive has one, and never when
        // it has none.
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        ASSERT_EQ(report.has_value(), c.restored);
        if (!c.restored) {
            // A refused restore leaves every file of the folder byte for byte as it was.
            EXPECT_EQ(folderContents(folder), before);
            continue;
        }
        EXPECT_EQ(report->password, c.change);
        EXPECT_FALSE(report->note().isEmpty());
        // The next start opens the folder with the backup's password alone, every table included.
        const QString after = QString::fromUtf8(c.after);
        // Unlocks with the password expected afterwards, or with none. The key found must equal
        // the key the report gives.
        const QByteArray key = store::FolderProtection::unlock(
            folder, defaultKey, after.isEmpty() ? std::nullopt : std::optional<QString>(after));
        EXPECT_EQ(key, report->key);
        EXPECT_EQ(store::FolderProtection::needsPassword(folder, defaultKey), !after.isEmpty());
        // Every table opens with that key. With a password in place, the default key must no
        // longer open them, so no table is left under the old key.
        EXPECT_TRUE(store::FolderProtection::tablesOpenWith(folder, key));
        if (!after.isEmpty()) {
            EXPECT_FALSE(store::FolderProtection::tablesOpenWith(folder, defaultKey));
        }
        store::Database db;
        ASSERT_NO_THROW(db.openWithRawKey(folder, key));
        EXPECT_TRUE(db.missingTables().isEmpty());
        EXPECT_EQ(store::TableRows::count(db, QStringLiteral("payee")), 1);
        store::Statement q = db.prepare(QStringLiteral("SELECT Payee1 FROM payee"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnText(0), QStringLiteral("BACKUP"));
        db.close();
        // Once restore is done, neither folder.rekey nor any subfolder remains.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/folder.rekey")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Under another key every table must come from the backup: one left behind would be under
    // the folder's key beside the others.
    {
        // Builds partial.zip: every entry of the protected backup copied byte for byte, except
        // memo.dat.
        int code = 0;
        zip* z = zip_open(QFile::encodeName(protectedZip).constData(), ZIP_RDONLY, &code);
        ASSERT_NE(z, nullptr);
        QList<QPair<QString, QByteArray>> entries;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            const QString name = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
            zip_stat_t st;
            zip_stat_index(z, zip_uint64_t(i), 0, &st);
            // The buffer is sized from the entry's stat, so the whole entry is read in one call.
            QByteArray bytes(qsizetype(st.size), '\0');
            zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            if (name != QStringLiteral("memo.dat"))
                entries << qMakePair(name, bytes);
        }
        zip_close(z);
        writeZip(path("partial.zip"), entries);
    }
    const auto before = folderContents(dataDir);
    platform::RestoreKeys keys;
    // Here the live folder has no password: current and default key are the same.
    keys.current = keys.defaultKey = defaultKey;
    keys.askBackupPassword = [](const std::function<bool(const QString&)>& accepts) {
        return accepts(QStringLiteral("Backup pässword"));
    };
    try {
        // A backup under another key that lacks memo.dat must be refused, with memo.dat named in
        // the message, and change nothing.
        restoreDataFolder(path("partial.zip"), dataDir, keys);
        ADD_FAILURE() << "a partial backup under another password was restored";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("memo.dat"))) << e.what();
    }
    EXPECT_EQ(folderContents(dataDir), before);
}

TEST_F(BackupRestoreTest, RestoreKeepsTablesTheArchiveLacksAndLeavesOutItsOtherFiles)
{
    const QString full = path("full.zip");
    backupDataFolder(dataDir, full, kKey);
    // data.dat as backed up holds the one LIVE row. After the MORE fill, every table holds two
    // rows.
    const QByteArray backedUpData = readFile(dataDir + QStringLiteral("/data.dat"));
    fillEveryTable(dataDir, QStringLiteral("MORE"));
    const auto memoBefore = allRows(dataDir).value(QStringLiteral("memo"));

    // Stale side files beside the live table and a journal in the archive: played into the
    // restored file, either would wreck it.
    writeFile(dataDir + QStringLiteral("/data.dat-journal"), QByteArray(4096, '\xd9'));
    writeFile(dataDir + QStringLiteral("/data.dat-wal"), QByteArray(100, 'w'));
    // Of these entries only data.dat is a table file. The journal, notes.txt and main.db are not.
    writeZip(path("part.zip"), {{QStringLiteral("data.dat"), backedUpData},
                                {QStringLiteral("data.dat-journal"), QByteArray(8192, '\xd9')},
                                {QStringLiteral("notes.txt"), "kept"},
                                {QStringLiteral("main.db"), "x"}});
    // The restore succeeds with data.dat alone. The other tables are not in the archive.
    const platform::RestoreReport report = restoreDataFolder(path("part.zip"), dataDir, kKey);

    const auto after = allRows(dataDir);
    // data is back to its one backed-up row. memo, absent from the archive, keeps both of its
    // rows.
    EXPECT_EQ(after.value(QStringLiteral("data")).size(), 1);
    EXPECT_EQ(after.value(QStringLiteral("memo")), memoBefore);
    // No extra entry of the archive is written, the stale side files of the live table are gone,
    // and no ".restore" folder remains.
    for (const char* left : {"notes.txt", "data.dat-journal", "data.dat-wal", ".restore"})
        EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("/") + QString::fromLatin1(left))) << left;
    // Every entry that is not a table is listed as skipped, in archive order, and the note to the
    // user names them.
    EXPECT_EQ(report.skipped, QStringList({"data.dat-journal", "notes.txt", "main.db"}));
    EXPECT_TRUE(report.note().contains(QStringLiteral("notes.txt")));
}

TEST_F(BackupRestoreTest, RestoreUpgradesTheTablesOfTheReleaseBefore)
{
    const store::TableDef& templates = store::Schema::table(QStringLiteral("template"));
    // The CREATE INDEX text the program itself makes. paperIndexOf() compares it with the text
    // stored in the template schema.
    const QString paperIndex = store::DataFolder::indexStatement(templates, *templates.index(QStringLiteral("TemplatePaperTypeIdx")));
    const auto paperIndexOf = [&] {
        store::Database db;
        db.open(dataDir, kKey);
        store::Statement index = db.prepare(
            QStringLiteral("SELECT sql FROM template.sqlite_master WHERE name = 'TemplatePaperTypeIdx'"));
        return index.next() ? index.columnText(0) : QString();
    };

    // A backup of this release made before the templates had their paper-type index.
    const QString unindexed = path("unindexed");
    store::DataFolder::create(unindexed, kKey);
    {
        store::Database db;
        db.open(unindexed, kKey);
        // The archive is made without the paper-type index, and the restore must bring the index
        // back.
        db.exec(QStringLiteral("DROP INDEX template.TemplatePaperTypeIdx"));
    }
    backupDataFolder(unindexed, path("unindexed.zip"), kKey);
    restoreDataFolder(path("unindexed.zip"), dataDir, kKey);
    EXPECT_EQ(paperIndexOf(), paperIndex);

    const QString older = path("older");
    // A folder in the older release's schema. Restoring its backup must bring it to the current
    // one.
    store::DataFolder::create(older, kKey, store::SchemaVersion::Release20);
    backupDataFolder(older, path("older.zip"), kKey);
    restoreDataFolder(path("older.zip"), dataDir, kKey);
    EXPECT_EQ(paperIndexOf(), paperIndex);

    store::Database db;
    db.open(dataDir, kKey);
    // Each listed table ends at the current user_version.
    for (const char* table : {"data", "check", "config", "template"}) {
        store::Statement v = db.prepare(QStringLiteral("PRAGMA %1.user_version").arg(store::Schema::quote(QString::fromLatin1(table))));
        ASSERT_TRUE(v.next());
        EXPECT_EQ(v.columnInt(0), store::Schema::kUserVersion) << table;
    }
    // Thirty sevens go in. The restored table keeps the first twenty, so the upgrade has also
    // brought the column's width rule.
    TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("X")},
                                                  {QStringLiteral("DataFractional"), QString(30, u'7')}});
    store::Statement q = db.prepare(QStringLiteral("SELECT DataFractional FROM data"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnText(0), QString(20, u'7')); // cut to its width, as in every table
}

TEST_F(BackupRestoreTest, RestoreThatFailsLeavesTheDataFolderAsItWas)
{
    const QString good = path("good.zip");
    backupDataFolder(dataDir, good, kKey);
    const QByteArray goodBytes = readFile(good);
    const QByteArray dataBytes = readFile(dataDir + QStringLiteral("/data.dat"));

    // A table file of another folder: right key, wrong table inside; and one
    // with another key.
    const QString other = path("other");
    // Made under kKey, so this folder's memo.dat opens with the right key but holds another table.
    // The second create, under "another key", gives a data.dat that kKey cannot open.
    store::DataFolder::create(other, kKey, store::SchemaVersion::Current, false);
    const QByteArray memoAsData = readFile(other + QStringLiteral("/memo.dat"));
    store::DataFolder::create(other, QStringLiteral("another key"), store::SchemaVersion::Current, false);
    const QByteArray otherKey = readFile(other + QStringLiteral("/data.dat"));

    QByteArray damaged = goodBytes;
    // XOR with 0x5a changes bytes 200 to 399 of the archive.
    for (int i = 200; i < 400; ++i)
        damaged[i] = char(damaged[i] ^ 0x5a);
    {
        QFile f(path("damaged.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    {
        QFile f(path("cut.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the first half of the archive.
        f.write(goodBytes.left(goodBytes.size() / 2));
    }

    // Table files that open with the key but are not what the program makes.
    const auto altered = [&](const char* table, const QString& sql) {
        const QString dir = path("altered");
        QDir(dir).removeRecursively();
        store::DataFolder::create(dir, kKey, store::SchemaVersion::Current, false);
        {
            store::Database db;
            db.open(dir, kKey);
            db.exec(sql);
        }
        return readFile(dir + QStringLiteral("/") + QString::fromLatin1(table) + QStringLiteral(".dat"));
    };
    const QByteArray oneColumn = altered("data", QStringLiteral("DROP TABLE data.data; CREATE TABLE data.data (DataID VARCHAR(38))"));
    const QByteArray deleteTrigger = altered(
        "data", QStringLiteral("CREATE TRIGGER data.wipe AFTER INSERT ON data BEGIN DELETE FROM data; END"));
    const QByteArray view = altered("payee", QStringLiteral("CREATE VIEW payee.everyone AS SELECT * FROM payee"));
    const QByteArray extraIndex = altered("memo", QStringLiteral("CREATE INDEX memo.byId ON memo (MemoID)"));
    const QByteArray extraTable = altered("memo", QStringLiteral("CREATE TABLE memo.more (x)"));
    const QByteArray noIndex = altered("data", QStringLiteral("DROP INDEX data.CheckNoIdx"));
    const QByteArray unknownVersion = altered("config", QStringLiteral("PRAGMA config.user_version = 7"));
    // PayeeID with COLLATE NOCASE, plus an extra index on Payee1. The file opens with the key, but
    // its schema is not the one the program makes.
    const QByteArray collated = altered(
        "payee", QStringLiteral("DROP TABLE payee.payee; CREATE TABLE payee.payee (\"PayeeID\" VARCHAR(38) COLLATE NOCASE, "
                                "\"Payee1\" VARCHAR(200), \"Payee2\" VARCHAR(200), \"Payee3\" VARCHAR(200), "
                                "\"Payee4\" VARCHAR(200)); CREATE INDEX payee.PayeeIdx ON payee (Payee1)"));
    const QByteArray empty;

    // Archives whose entries lie about their size: declared small, holding a whole table file.
    const auto lying = [&](const char* zip) {
        writeZip(path(zip), {{QStringLiteral("data.dat"), dataBytes}});
        QByteArray bytes = readFile(path(zip));
        for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
            const qsizetype at = bytes.indexOf(QByteArray(signature, 4));
            const int sizeField = signature[2] == 3 ? 22 : 24;
            ASSERT_GE(at, 0);
            bytes[at + sizeField] = 16;
            for (int i = 1; i < 4; ++i)
                bytes[at + sizeField + i] = 0;
        }
        writeFile(path(zip), bytes);
    };
    lying("lying.zip");

    // Cases with no entries are archives written above or, for missing.zip, a file that does not
    // exist. The other names cover entry names outside the folder, links, side files, look-alike
    // names and tables of the wrong kind.
    const struct {
        const char* zip;
        QList<QPair<QString, QByteArray>> entries; // written when not empty
    } cases[] = {
        {"journal-only.zip", {{"data.dat-journal", QByteArray(8192, '\xd9')}}},
        {"side-files.zip", {{"payee.dat-journal", "j"}, {"data.dat-wal", "w"}, {"data.dat-shm", "s"},
                            {"main.db", "m"}, {"main.db-mj0A1B2C3D", "s"}, {"update.dat", dataBytes}}},
        {"unknown.zip", {{"notes.txt", "x"}, {"DATA.DAT", dataBytes}, {"data.dat ", dataBytes}}},
        {"one-column.zip", {{"memo.dat", memoAsData}, {"data.dat", oneColumn}}},
        {"delete-trigger.zip", {{"data.dat", deleteTrigger}}},
        {"view.zip", {{"payee.dat", view}}},
        {"extra-index.zip", {{"memo.dat", extraIndex}}},
        {"extra-table.zip", {{"memo.dat", extraTable}}},
        {"no-index.zip", {{"data.dat", noIndex}}},
        {"unknown-version.zip", {{"config.dat", unknownVersion}}},
        {"collated.zip", {{"payee.dat", collated}}},
        {"empty-table.zip", {{"data.dat", empty}}},
        {"lying.zip", {}},
        {"damaged.zip", {}},
        {"cut.zip", {}},
        {"climb.zip", {{"memo.dat", dataBytes}, {"../escaped.dat", "x"}}},
        {"absolute.zip", {{"/tmp/escaped.dat", "x"}}},
        {"folder.zip", {{"sub/data.dat", dataBytes}}},
        {"backslash.zip", {{"..\\escaped.dat", "x"}}},
        {"link.zip", {{"memo.dat", dataBytes}, {"@data.dat", "/etc/passwd"}}},
        {"not-a-table.zip", {{"data.dat", "just text"}}},
        {"wrong-table.zip", {{"config.dat", dataBytes}, {"data.dat", memoAsData}}},
        {"wrong-key.zip", {{"memo.dat", dataBytes}, {"data.dat", otherKey}}},
        {"missing.zip", {}},
    };
    // One snapshot serves every case, since each refused restore must leave the folder exactly as
    // it was.
    const auto before = folderContents(dataDir);
    for (const auto& c : cases) {
        const QString zipPath = path(c.zip);
        if (!c.entries.isEmpty())
            writeZip(zipPath, c.entries);
        try {
            restoreDataFolder(zipPath, dataDir, kKey);
            ADD_FAILURE() << c.zip << " was restored";
        } catch (const std::exception& e) {
            // Each refusal must carry a message.
            EXPECT_STRNE(e.what(), "") << c.zip;
        }
        EXPECT_EQ(folderContents(dataDir), before) << c.zip;
        // No entry may be written outside the data folder, whether by a climbing name or an
        // absolute one.
        EXPECT_FALSE(QFileInfo::exists(path("escaped.dat"))) << c.zip;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped.dat"))) << c.zip;
    }

    // Over the size limit: refused before anything is written.
    try {
        // A limit of 4096 is below the size of the good archive's tables. The refusal must say
        // "more than" and write nothing.
        restoreDataFolder(good, dataDir, kKey, platform::RestoreLimits{4096});
        ADD_FAILURE() << "an archive over the limit was restored";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("more than"))) << e.what();
    }
    EXPECT_EQ(folderContents(dataDir), before);
    // The live tables still open and hold their rows.
    EXPECT_EQ(allRows(dataDir).value(QStringLiteral("data")).size(), 1);
}

TEST_F(BackupRestoreTest, FailedBackupKeepsAnOlderFileOfTheSameName)
{
    const QString zipPath = path("backup.zip");
    {
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older backup");
    }
    // Without payee.dat the backup fails. The older archive of the same name must keep its bytes,
    // and no temporary file may be left beside it.
    QFile::remove(dataDir + QStringLiteral("/payee.dat"));
    EXPECT_THROW(backupDataFolder(dataDir, zipPath, kKey), std::exception);
    EXPECT_EQ(readFile(zipPath), QByteArray("an older backup"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});
}

// The name is "quillmerebackup", the date as MMddyyyy and "_n.zip", where n is the lowest free
// number from 1. A gap is filled first, so _2 alone gives _1. Files of another day do not count.
TEST(BackupFileName, FirstFreeNumberOfTheDay)
{
    const struct {
        QStringList present;
        const char* expected;
    } cases[] = {
        {{}, "quillmerebackup03072025_1.zip"},
        {{"quillmerebackup03072025_1.zip"}, "quillmerebackup03072025_2.zip"},
        {{"quillmerebackup03072025_1.zip", "quillmerebackup03072025_2.zip"}, "quillmerebackup03072025_3.zip"},
        {{"quillmerebackup03072025_2.zip"}, "quillmerebackup03072025_1.zip"},
        {{"quillmerebackup03062025_1.zip"}, "quillmerebackup03072025_1.zip"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const QString& name : c.present) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(proposedBackupFileName(dir.path(), QDate(2025, 3, 7)), QString::fromLatin1(c.expected))
            << c.present.join(u',').toStdString();
    }
}

TEST(BackupFolder, RememberedFolderOrDocuments)
{
    QTemporaryDir dir;
    // Settings go to a file of this test alone, and the Backup value is removed so that nothing is
    // remembered at the start.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings().remove(QStringLiteral("Settings/Backup"));
    const QString documents = platform::Settings::documentsFolder();
    EXPECT_EQ(backupFolder(), documents);
    EXPECT_NE(backupFolder(), store::AppDir()) << "never the program's folder by default";

    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    // Stores the folder of the chosen file, with a trailing slash.
    rememberBackupFolder(saved + QStringLiteral("/b.zip"));
    EXPECT_EQ(platform::Settings::value(QStringLiteral("Settings"), QStringLiteral("Backup")).toString(), saved + u'/');
    EXPECT_EQ(backupFolder(), saved + u'/');

    // Once the remembered folder is gone, the documents folder is used again.
    ASSERT_TRUE(QDir(saved).removeRecursively());
    EXPECT_EQ(backupFolder(), documents);
}

// The menu commands, with the file dialogs answered by the test.
namespace {

// The restore question names the data folder whose contents it replaces.
QString restoreQuestion()
{
    return QStringLiteral("Are you sure you want to restore the database from a backup?\n\nRestore replaces all check "
                          "records, templates and settings in %1 with those in the backup.")
        .arg(QDir::toNativeSeparators(store::DataDir()));
}

// Records every folder and proposed path it is shown and returns `answer`. An empty answer stands
// for a cancelled dialog.
class ScriptedFileDialogs : public BackupFileDialogs {
public:
    QString saveFileName(QWidget*, const QString& folder, const QString& proposedPath) override
    {
        folders << folder;
        proposed << proposedPath;
        return answer;
    }
    QString openFileName(QWidget*, const QString& folder) override
    {
        folders << folder;
        return answer;
    }
    QString answer;
    QStringList folders;
    QStringList proposed;
};

class BackupCommandTest : public AppFixture {
protected:
    void SetUp() override
    {
        // Settings of this test alone: test programs run side by side.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
        AppFixture::SetUp();
        // A fatal failure in AppFixture::SetUp returns only from that call, so this test stops
        // here instead.
        ASSERT_FALSE(HasFatalFailure());
        store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
        useFolder(dataPath());
        window = makeWindow();
        window->setBackupFileDialogs(dialogs);
        PageRegistry pages;
        // The first page counts how often it is built, which shows when a command starts the
        // wizard over.
        pages.add(platform::PageId::BlankorData, [this](platform::PageHost&, QWidget* parent) {
            ++blankOrDataShown;
            auto* page = new QWidget(parent);
            page->setObjectName(QStringLiteral("frmBlankorData"));
            return page;
        });
        window->setPageRegistry(pages);
        ASSERT_TRUE(window->startUp());
        // Clears the start-up messages, so each test's box texts begin with its own command.
        box.clear();
    }

    std::unique_ptr<TfrmMain> window;
    int blankOrDataShown = 0;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
};

QString today()
{
    // The same date format as the proposed file names.
    return QDate::currentDate().toString(QStringLiteral("MMddyyyy"));
}

} // namespace

TEST_F(BackupCommandTest, BackupWritesTheChosenFileAndProposesTheNextNumber)
{
    const QString folder = root.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The remembered folder is stored without a trailing slash, and the dialogs receive it with
    // one.
    platform::Settings::setValue(QStringLiteral("Settings"), QStringLiteral("Backup"), folder);

    // The second proposal is _2 because the first run's file now exists in the folder.
    for (int n = 1; n <= 2; ++n) {
        const QString name = QStringLiteral("quillmerebackup%1_%2.zip").arg(today()).arg(n);
        dialogs->answer = folder + u'/' + name;
        box.answerYes();
        window->miBackupExecute();
        EXPECT_EQ(dialogs->proposed.value(n - 1), folder + u'/' + name);
        EXPECT_TRUE(QFileInfo(dialogs->answer).isFile());
    }
    EXPECT_EQ(dialogs->folders.value(0), folder + u'/');
    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("Proceed with database backup?"),
                                        QStringLiteral("Finished backing up ") + folder + u'/'
                                            + QStringLiteral("quillmerebackup%1_1.zip").arg(today()),
                                        QStringLiteral("Proceed with database backup?"),
                                        QStringLiteral("Finished backing up ") + folder + u'/'
                                            + QStringLiteral("quillmerebackup%1_2.zip").arg(today())}));
    EXPECT_TRUE(window->database().isOpen());
    // After a backup the database is open again with its setting row intact.
    EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("setting")), 1);
}

TEST_F(BackupCommandTest, CancelledOrRefusedCommandsChangeNothing)
{
    const auto before = folderContents(dataPath());
    window->session().close();
    window->session().reopen();

    box.answerNo();
    window->miBackupExecute(); // "No": not even the dialog
    EXPECT_TRUE(dialogs->folders.isEmpty());
    EXPECT_EQ(blankOrDataShown, 0);

    box.answerYes();
    dialogs->answer.clear();
    window->miBackupExecute(); // the save dialog is cancelled
    EXPECT_EQ(dialogs->folders.size(), 1);
    // Nothing is remembered yet, so the save dialog starts in the documents folder.
    EXPECT_EQ(dialogs->folders.value(0), platform::Settings::documentsFolder()); // nothing remembered yet

    box.answerYes();
    // "Yes" to the restore question, then the open dialog is cancelled.
    window->miRestoreExecute(); // the open dialog is cancelled

    // Cancelled dialogs remember no folder.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("Settings/Backup")));
    EXPECT_TRUE(window->database().isOpen());
    // Both cancelled commands start the wizard over.
    EXPECT_EQ(blankOrDataShown, 2);
    ASSERT_NE(window->currentPage(), nullptr);
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("frmBlankorData"));
    window->session().close();
    EXPECT_EQ(folderContents(dataPath()), before);
    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("Proceed with database backup?"),
                                        QStringLiteral("Proceed with database backup?"),
                                        restoreQuestion()}));
}

// A backup, done or cancelled, changes nothing the user works on: the window comes back to the
// page it was started from. A restore starts the wizard over, as the data may be other data.
TEST_F(BackupCommandTest, BackupComesBackToThePageItWasStartedFrom)
{
    PageRegistry pages;
    for (const platform::PageId id : {platform::PageId::BlankorData, platform::PageId::TypeOfCheck})
        pages.add(id, [id](platform::PageHost&, QWidget* parent) {
            auto* page = new QWidget(parent);
            page->setObjectName(id == platform::PageId::TypeOfCheck ? QStringLiteral("frmTypeOfCheck")
                                                                    : QStringLiteral("frmBlankorData"));
            return page;
        });
    window->setPageRegistry(pages);
    // Moves the window to a page other than the first, so that a return to it can be seen.
    window->ShowTypeOfCheck();
    auto pageName = [this] { return window->currentPage() ? window->currentPage()->objectName() : QString(); };
    ASSERT_EQ(pageName(), QStringLiteral("frmTypeOfCheck"));

    box.answerYes();
    dialogs->answer.clear();
    window->miBackupExecute();  // the save dialog is cancelled
    EXPECT_EQ(pageName(), QStringLiteral("frmTypeOfCheck"));

    box.answerYes();
    // A file outside any remembered folder, chosen in the dialog.
    dialogs->answer = root.filePath(QStringLiteral("from-the-list.zip"));
    window->miBackupExecute();
    EXPECT_TRUE(QFileInfo(dialogs->answer).isFile());
    EXPECT_EQ(pageName(), QStringLiteral("frmTypeOfCheck"));

    box.answerYes();
    dialogs->answer.clear();
    window->miRestoreExecute();  // cancelled
    // Even a cancelled restore starts the wizard over at the first page.
    EXPECT_EQ(pageName(), QStringLiteral("frmBlankorData"));
}

TEST_F(BackupCommandTest, RestorePutsTheBackupBackOrSaysWhyNot)
{
    const QString key = platform::Settings::tablePassword();
    const QString zipPath = root.filePath(QStringLiteral("b.zip"));
    // P1 exists at backup time and P2 only afterwards, so a restore brings the count back to 1.
    TableRows::insert(window->database(), QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("P1")}});
    dialogs->answer = zipPath;
    box.answerYes();
    window->miBackupExecute();
    TableRows::insert(window->database(), QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("P2")}});
    box.clear();

    box.answerYes();
    window->miRestoreExecute();
    EXPECT_EQ(box.texts(), QStringList({restoreQuestion(),
                                        QStringLiteral("Finished restoring to ") + store::DataDir()}));
    // After the restore the title still begins with the program name.
    EXPECT_EQ(window->windowTitle().left(9), QStringLiteral("Quillmere"));
    ASSERT_TRUE(window->database().isOpen());
    EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("payee")), 1);

    // A damaged archive: an error box, no word of success, the data as it was.
    TableRows::insert(window->database(), QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("P3")}});
    {
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The chosen archive is overwritten with plain text. The second box must be an error, and
        // P1 and P3 stay.
        f.write("not a zip archive at all");
    }
    box.clear();
    box.answerYes();
    window->miRestoreExecute();
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
    ASSERT_TRUE(window->database().isOpen());
    EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("payee")), 2);
    (void)key;
}

TEST_F(BackupCommandTest, ABackupUnderAnotherPasswordAsksForItAndTheFolderTakesIt)
{
    // A backup of another folder, made under its password.
    const QString key = platform::Settings::tablePassword();
    const QByteArray defaultKey = store::TableKey::rawKey(key);
    const QString other = root.filePath(QStringLiteral("other"));
    store::DataFolder::create(other, key);
    {
        store::Database db;
        db.open(other, key);
        TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("B")},
                                                       {QStringLiteral("Payee1"), QStringLiteral("From the backup")}});
    }
    // The other folder gets the start-up password "bk", so its archive carries that folder's key
    // record.
    store::FolderProtection::setPassword(other, defaultKey, defaultKey, QStringLiteral("bk"), 1000);
    const QString zipPath = root.filePath(QStringLiteral("other.zip"));
    backupDataFolder(other, zipPath, key);
    TableRows::insert(window->database(), QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("L")}});
    dialogs->answer = zipPath;

    // The wrong password, or none: an error, and the folder and the open window as they were.
    for (const std::optional<QString>& typed : {std::optional<QString>(QStringLiteral("BK")), std::optional<QString>()}) {
        auto prompt = std::make_shared<FixedPrompt>(typed);
        window->setPasswordPrompt(prompt);
        // The snapshot is taken with the session closed, and the session is reopened before the
        // command runs.
        window->session().close();
        const auto before = folderContents(dataPath());
        window->session().reopen();
        box.clear();
        box.answerYes();
        window->miRestoreExecute();
        EXPECT_EQ(prompt->asked, 1);
        ASSERT_EQ(box.shown().size(), 2);
        EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(box.texts()[1].contains(QStringLiteral("Nothing was restored"))) << box.texts()[1].toStdString();
        ASSERT_TRUE(window->database().isOpen());
        EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("payee")), 1);
        window->session().close();
        EXPECT_EQ(folderContents(dataPath()), before);
        window->session().reopen();
    }

    // The right one: restored, the user told whose password the folder has now.
    auto prompt = std::make_shared<FixedPrompt>(QStringLiteral("bk"));
    window->setPasswordPrompt(prompt);
    box.clear();
    box.answerYes();
    window->miRestoreExecute();
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Information);
    EXPECT_TRUE(box.texts()[1].contains(QStringLiteral("now protected by the start-up password of the backup")))
        << box.texts()[1].toStdString();
    ASSERT_TRUE(window->database().isOpen());
    // After the restore the window is unlocked and shows the backup's rows.
    EXPECT_FALSE(window->isLocked());
    {
        store::Statement q = window->database().prepare(QStringLiteral("SELECT Payee1 FROM payee"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnText(0), QStringLiteral("From the backup"));
    }
    // The window is destroyed before the next starts, so each start below reads the folder afresh.
    window.reset();

    // The next start asks for the backup's password.
    for (const std::optional<QString>& typed : {std::optional<QString>(), std::optional<QString>(QStringLiteral("bk"))}) {
        auto again = makeWindow();
        again->setPasswordPrompt(std::make_shared<FixedPrompt>(typed));
        box.clear();
        EXPECT_EQ(again->startUp(), typed.has_value());
        EXPECT_EQ(again->isLocked(), !typed.has_value()) << box.texts().join(u'\n').toStdString();
    }
}

TEST_F(BackupCommandTest, ADamagedKeyRecordIsRepairedOrTheFolderRestoredFromABackup)
{
    const QString key = platform::Settings::tablePassword();
    const QByteArray defaultKey = store::TableKey::rawKey(key);
    const QString record = dataPath() + QStringLiteral("/folder.key");
    // One page registry, shared by every window this test starts.
    const PageRegistry pages = [this] {
        PageRegistry registry;
        registry.add(platform::PageId::BlankorData, [](platform::PageHost&, QWidget* parent) {
            auto* page = new QWidget(parent);
            page->setObjectName(QStringLiteral("frmBlankorData"));
            return page;
        });
        return registry;
    }();
    // Starts a new window whose prompt types the given text. startUp() is expected to return true
    // even when the window ends up locked.
    const auto start = [&](const char* typed) {
        auto w = makeWindow();
        w->setPageRegistry(pages);
        w->setBackupFileDialogs(dialogs);
        w->setPasswordPrompt(std::make_shared<FixedPrompt>(QString::fromLatin1(typed)));
        box.clear();
        EXPECT_TRUE(w->startUp());
        return w;
    };
    const auto actionEnabled = [](TfrmMain& w, const char* name) {
        auto* action = w.findChild<QAction*>(QString::fromLatin1(name));
        return action && action->isEnabled();
    };
    window.reset();

    // A password that never got as far as the tables: the record protects nothing and may go,
    // once the user agrees.
    writeFile(record, "pbkdf2-sha256$600000$");
    // Declined: the window stays locked and the record stays. Agreed: the record is removed and
    // the window unlocks. Neither case shows the restore button, and the Restore menu item follows
    // the answer.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "repaired" : "declined");
        box.answer(yes ? platform::MessageBox::Button::Yes : platform::MessageBox::Button::No);
        auto w = start("pw");
        ASSERT_FALSE(box.texts().isEmpty());
        EXPECT_TRUE(box.texts()[0].contains(QStringLiteral("is damaged"))) << box.texts()[0].toStdString();
        EXPECT_EQ(w->isLocked(), !yes);
        EXPECT_EQ(QFileInfo::exists(record), !yes);
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("btnRestoreBackup")), nullptr);
        EXPECT_EQ(actionEnabled(*w, "miRestore"), yes);
    }

    // Tables under a password whose record is lost: no password helps, a backup does.
    const QByteArray protectedKey =
        store::FolderProtection::setPassword(dataPath(), defaultKey, defaultKey, QStringLiteral("pw"), 1000);
    {
        store::Database db;
        db.openWithRawKey(dataPath(), protectedKey);
        TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("K")},
                                                       {QStringLiteral("Payee1"), QStringLiteral("Kept")}});
    }
    const QString zipPath = root.filePath(QStringLiteral("before-damage.zip"));
    // The backup is taken while the record is intact. As the earlier test expects, the archive
    // then holds folder.key.
    backupDataFolder(dataPath(), zipPath, key);
    writeFile(record, QByteArray("pbkdf2-sha256$1000$") + QByteArray(10, '\0'));

    // Even the right password cannot help now. The window is locked, shows one error box pointing
    // to a restore, disables Backup and Settings, and offers Restore and a restore button.
    auto w = start("pw");
    EXPECT_TRUE(w->isLocked());
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Error);
    EXPECT_TRUE(box.texts()[0].contains(QStringLiteral("Restore the data folder from a backup"))) << box.texts()[0].toStdString();
    EXPECT_FALSE(actionEnabled(*w, "miBackup"));
    EXPECT_FALSE(actionEnabled(*w, "miSettings"));
    EXPECT_TRUE(actionEnabled(*w, "miRestore"));
    auto* restore = w->findChild<QPushButton*>(QStringLiteral("btnRestoreBackup"));
    ASSERT_NE(restore, nullptr);

    // Cancelled: still locked, nothing changed.
    const auto damaged = folderContents(dataPath());
    dialogs->answer.clear();
    box.answerYes();
    // An empty answer cancels the open dialog: the window stays locked and the files are
    // unchanged.
    restore->click();
    EXPECT_TRUE(w->isLocked());
    EXPECT_EQ(folderContents(dataPath()), damaged);

    dialogs->answer = zipPath;
    box.clear();
    box.answerYes();
    // A restore from the archive made before the damage unlocks the window, returns to the first
    // page, brings back the row Kept and brings back a key record.
    w->findChild<QPushButton*>(QStringLiteral("btnRestoreBackup"))->click();
    EXPECT_FALSE(w->isLocked()) << box.texts().join(u'\n').toStdString();
    ASSERT_NE(w->currentPage(), nullptr);
    EXPECT_EQ(w->currentPage()->objectName(), QStringLiteral("frmBlankorData"));
    store::Statement q = w->database().prepare(QStringLiteral("SELECT Payee1 FROM payee"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnText(0), QStringLiteral("Kept"));
    EXPECT_TRUE(store::FolderProtection::keyRecord(dataPath()).has_value());
}

} // namespace app::test
