#include "app_fixture.h"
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
#include <stdexcept>

using store::TableRows;

namespace {

const QString kKey = QStringLiteral("backup key");

// Every file below dir (names and bytes), so that "unchanged" means unchanged.
QMap<QString, QByteArray> folderContents(const QString& dir)
{
    QMap<QString, QByteArray> files;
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

// All rows of the seven working tables, as stored.
QMap<QString, QList<QVariantList>> allRows(const QString& dataDir)
{
    store::Database db;
    db.open(dataDir, kKey);
    QMap<QString, QList<QVariantList>> rows;
    for (const QString& file : backupTableFiles()) {
        const QString table = file.chopped(4);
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
    const QByteArray blob = QByteArray("{\"bands\":[]}") + tag.toUtf8() + QByteArray(3000, '\x01');
    TableRows::insert(db, QStringLiteral("template"), {{QStringLiteral("TemplateID"), tag + QStringLiteral("T")},
                                                      {QStringLiteral("TemplateName"), tag + QStringLiteral(" voucher")},
                                                      {QStringLiteral("Template"), blob}});
    TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigID"), tag + QStringLiteral("C")},
                                                    {QStringLiteral("ConfigCheckNo"), 1001},
                                                    {QStringLiteral("ConfigPersonalInfo1"), tag + QStringLiteral(" Ltd")}});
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
    TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), tag.left(8)}});
}

// Writes an archive with the given entries (name -> bytes); entries whose
// name starts with "@" are stored as a symbolic link to their bytes.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int code = 0;
    zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        const bool link = name.startsWith(u'@');
        const QByteArray entryName = (link ? name.mid(1) : name).toUtf8();
        auto* copy = static_cast<char*>(malloc(size_t(bytes.size()) + 1));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        const zip_int64_t index = zip_file_add(z, entryName.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entryName.constData();
        if (link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList zipNames(const QString& path)
{
    QStringList names;
    int code = 0;
    zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return names;
}

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dataDir = root.filePath(QStringLiteral("data"));
        store::DataFolder::create(dataDir, kKey);
        fillEveryTable(dataDir, QStringLiteral("LIVE"));
    }

    QString path(const char* name) const { return root.filePath(QString::fromLatin1(name)); }

    QTemporaryDir root;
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
    EXPECT_EQ(names, QStringList({"check.dat", "config.dat", "data.dat", "memo.dat", "payee.dat", "setting.dat",
                                  "template.dat"}));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});

    // Everything changes after the backup: rows go, others come.
    {
        store::Database db;
        db.open(dataDir, kKey);
        for (const QString& file : backupTableFiles())
            db.exec(QStringLiteral("DELETE FROM %1").arg(store::Schema::quote(file.chopped(4))));
    }
    fillEveryTable(dataDir, QStringLiteral("LATER"));
    const QByteArray update = readFile(dataDir + QStringLiteral("/update.dat"));
    ASSERT_NE(allRows(dataDir), before);

    restoreDataFolder(zipPath, dataDir, kKey);
    EXPECT_EQ(allRows(dataDir), before);
    EXPECT_EQ(readFile(dataDir + QStringLiteral("/update.dat")), update); // not in a backup, not touched
    // No staging folder is left behind.
    EXPECT_EQ(QDir(dataDir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(BackupRestoreTest, AProtectedFolderIsBackedUpWithItsKeyRecordAndRestoredOnlyUnderTheSamePassword)
{
    const QByteArray defaultKey = store::TableKey::rawKey(kKey);
    const QByteArray key = store::FolderProtection::setPassword(dataDir, defaultKey, defaultKey, QStringLiteral("pw"), 1000);
    const auto rowsOf = [&key](const QString& dir) {
        store::Database db;
        db.openWithRawKey(dir, key);
        return store::TableRows::count(db, QStringLiteral("payee"));
    };
    const QString zipPath = path("protected.zip");
    backupDataFolder(dataDir, zipPath, kKey);
    EXPECT_TRUE(zipNames(zipPath).contains(QStringLiteral("folder.key")));

    // The same folder, emptied since: the backup comes back under its password.
    {
        store::Database db;
        db.openWithRawKey(dataDir, key);
        db.exec(QStringLiteral("DELETE FROM payee"));
    }
    const platform::RestoreReport report = restoreDataFolder(zipPath, dataDir, key);
    EXPECT_TRUE(report.skipped.isEmpty()) << report.note().toStdString();
    EXPECT_EQ(rowsOf(dataDir), 1);

    // A folder with another password, or with none, refuses it and stays as it was.
    const struct {
        const char* name;
        const char* password; // "" none
    } others[] = {{"another password", "other"}, {"no password", ""}};
    for (const auto& other : others) {
        QTemporaryDir otherDir;
        store::DataFolder::create(otherDir.path(), kKey);
        QByteArray otherKey = defaultKey;
        if (*other.password)
            otherKey = store::FolderProtection::setPassword(otherDir.path(), defaultKey, defaultKey,
                                                           QString::fromLatin1(other.password), 1000);
        const auto before = folderContents(otherDir.path());
        EXPECT_THROW(restoreDataFolder(zipPath, otherDir.path(), otherKey), std::exception) << other.name;
        EXPECT_EQ(folderContents(otherDir.path()), before) << other.name;
    }

    // An unprotected backup is refused by the protected folder.
    QTemporaryDir plain;
    store::DataFolder::create(plain.path(), kKey);
    backupDataFolder(plain.path(), path("plain.zip"), kKey);
    const auto before = folderContents(dataDir);
    EXPECT_THROW(restoreDataFolder(path("plain.zip"), dataDir, key), std::exception);
    EXPECT_EQ(folderContents(dataDir), before);
}

TEST_F(BackupRestoreTest, RestoreKeepsTablesTheArchiveLacksAndLeavesOutItsOtherFiles)
{
    const QString full = path("full.zip");
    backupDataFolder(dataDir, full, kKey);
    const QByteArray backedUpData = readFile(dataDir + QStringLiteral("/data.dat"));
    fillEveryTable(dataDir, QStringLiteral("MORE"));
    const auto memoBefore = allRows(dataDir).value(QStringLiteral("memo"));

    // Stale side files beside the live table and a journal in the archive: played into the
    // restored file, either would wreck it.
    writeFile(dataDir + QStringLiteral("/data.dat-journal"), QByteArray(4096, '\xd9'));
    writeFile(dataDir + QStringLiteral("/data.dat-wal"), QByteArray(100, 'w'));
    writeZip(path("part.zip"), {{QStringLiteral("data.dat"), backedUpData},
                                {QStringLiteral("data.dat-journal"), QByteArray(8192, '\xd9')},
                                {QStringLiteral("notes.txt"), "kept"},
                                {QStringLiteral("main.db"), "x"}});
    const platform::RestoreReport report = restoreDataFolder(path("part.zip"), dataDir, kKey);

    const auto after = allRows(dataDir);
    EXPECT_EQ(after.value(QStringLiteral("data")).size(), 1);
    EXPECT_EQ(after.value(QStringLiteral("memo")), memoBefore);
    for (const char* left : {"notes.txt", "data.dat-journal", "data.dat-wal", ".restore"})
        EXPECT_FALSE(QFileInfo::exists(dataDir + QStringLiteral("/") + QString::fromLatin1(left))) << left;
    EXPECT_EQ(report.skipped, QStringList({"data.dat-journal", "notes.txt", "main.db"}));
    EXPECT_TRUE(report.note().contains(QStringLiteral("notes.txt")));
}

TEST_F(BackupRestoreTest, RestoreUpgradesTheTablesOfTheReleaseBefore)
{
    const QString older = path("older");
    store::DataFolder::create(older, kKey, store::SchemaVersion::Release20);
    backupDataFolder(older, path("older.zip"), kKey);
    restoreDataFolder(path("older.zip"), dataDir, kKey);

    store::Database db;
    db.open(dataDir, kKey);
    for (const char* table : {"data", "check", "config", "template"}) {
        store::Statement v = db.prepare(QStringLiteral("PRAGMA %1.user_version").arg(store::Schema::quote(QString::fromLatin1(table))));
        ASSERT_TRUE(v.next());
        EXPECT_EQ(v.columnInt(0), store::Schema::kUserVersion) << table;
    }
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
    store::DataFolder::create(other, kKey, store::SchemaVersion::Current, false);
    const QByteArray memoAsData = readFile(other + QStringLiteral("/memo.dat"));
    store::DataFolder::create(other, QStringLiteral("another key"), store::SchemaVersion::Current, false);
    const QByteArray otherKey = readFile(other + QStringLiteral("/data.dat"));

    QByteArray damaged = goodBytes;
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
    const auto before = folderContents(dataDir);
    for (const auto& c : cases) {
        const QString zipPath = path(c.zip);
        if (!c.entries.isEmpty())
            writeZip(zipPath, c.entries);
        try {
            restoreDataFolder(zipPath, dataDir, kKey);
            ADD_FAILURE() << c.zip << " was restored";
        } catch (const std::exception& e) {
            EXPECT_STRNE(e.what(), "") << c.zip;
        }
        EXPECT_EQ(folderContents(dataDir), before) << c.zip;
        EXPECT_FALSE(QFileInfo::exists(path("escaped.dat"))) << c.zip;
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped.dat"))) << c.zip;
    }

    // Over the size limit: refused before anything is written.
    try {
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
    QFile::remove(dataDir + QStringLiteral("/payee.dat"));
    EXPECT_THROW(backupDataFolder(dataDir, zipPath, kKey), std::exception);
    EXPECT_EQ(readFile(zipPath), QByteArray("an older backup"));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.zip")});
}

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
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    QSettings().remove(QStringLiteral("Settings/Backup"));
    const QString documents = platform::Settings::documentsFolder();
    EXPECT_EQ(backupFolder(), documents);
    EXPECT_NE(backupFolder(), store::AppDir()) << "never the program's folder by default";

    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    rememberBackupFolder(saved + QStringLiteral("/b.zip"));
    EXPECT_EQ(platform::Settings::value(QStringLiteral("Settings"), QStringLiteral("Backup")).toString(), saved + u'/');
    EXPECT_EQ(backupFolder(), saved + u'/');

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
        ASSERT_FALSE(HasFatalFailure());
        store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
        useFolder(dataPath());
        window = makeWindow();
        window->setBackupFileDialogs(dialogs);
        PageRegistry pages;
        pages.add(platform::PageId::BlankorData, [this](platform::PageHost&, QWidget* parent) {
            ++blankOrDataShown;
            auto* page = new QWidget(parent);
            page->setObjectName(QStringLiteral("frmBlankorData"));
            return page;
        });
        window->setPageRegistry(pages);
        ASSERT_TRUE(window->startUp());
        box.clear();
    }

    std::unique_ptr<TfrmMain> window;
    int blankOrDataShown = 0;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
};

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("MMddyyyy"));
}

} // namespace

TEST_F(BackupCommandTest, BackupWritesTheChosenFileAndProposesTheNextNumber)
{
    const QString folder = root.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::Settings::setValue(QStringLiteral("Settings"), QStringLiteral("Backup"), folder);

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
    EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("setting")), 1);
}

TEST_F(BackupCommandTest, CancelledOrRefusedCommandsChangeNothing)
{
    const auto before = folderContents(dataPath());
    window->database().close();
    window->openDatabase();

    box.answerNo();
    window->miBackupExecute(); // "No": not even the dialog
    EXPECT_TRUE(dialogs->folders.isEmpty());
    EXPECT_EQ(blankOrDataShown, 0);

    box.answerYes();
    dialogs->answer.clear();
    window->miBackupExecute(); // the save dialog is cancelled
    EXPECT_EQ(dialogs->folders.size(), 1);
    EXPECT_EQ(dialogs->folders.value(0), platform::Settings::documentsFolder()); // nothing remembered yet

    box.answerYes();
    window->miRestoreExecute(); // the open dialog is cancelled

    EXPECT_FALSE(QSettings().contains(QStringLiteral("Settings/Backup")));
    EXPECT_TRUE(window->database().isOpen());
    // Both cancelled commands start the wizard over.
    EXPECT_EQ(blankOrDataShown, 2);
    ASSERT_NE(window->currentPage(), nullptr);
    EXPECT_EQ(window->currentPage()->objectName(), QStringLiteral("frmBlankorData"));
    window->database().close();
    EXPECT_EQ(folderContents(dataPath()), before);
    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("Proceed with database backup?"),
                                        QStringLiteral("Proceed with database backup?"),
                                        restoreQuestion()}));
}

TEST_F(BackupCommandTest, RestorePutsTheBackupBackOrSaysWhyNot)
{
    const QString key = platform::Settings::tablePassword();
    const QString zipPath = root.filePath(QStringLiteral("b.zip"));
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
    EXPECT_EQ(window->windowTitle().left(9), QStringLiteral("Quillmere"));
    ASSERT_TRUE(window->database().isOpen());
    EXPECT_EQ(TableRows::count(window->database(), QStringLiteral("payee")), 1);

    // A damaged archive: an error box, no word of success, the data as it was.
    TableRows::insert(window->database(), QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("P3")}});
    {
        QFile f(zipPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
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
