#include "app_fixture.h"
#include "backup_restore.h"
#include "platform/settings.h"
#include "store/schema.h"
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
    backupDataFolder(dataDir, zipPath);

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

TEST_F(BackupRestoreTest, RestoreKeepsTablesTheArchiveLacksAndAddsItsOtherFiles)
{
    const QString full = path("full.zip");
    backupDataFolder(dataDir, full);
    const QByteArray backedUpData = readFile(dataDir + QStringLiteral("/data.dat"));
    fillEveryTable(dataDir, QStringLiteral("MORE"));
    const auto memoBefore = allRows(dataDir).value(QStringLiteral("memo"));

    writeZip(path("part.zip"), {{QStringLiteral("data.dat"), backedUpData}, {QStringLiteral("notes.txt"), "kept"}});
    restoreDataFolder(path("part.zip"), dataDir, kKey);

    const auto after = allRows(dataDir);
    EXPECT_EQ(after.value(QStringLiteral("data")).size(), 1);
    EXPECT_EQ(after.value(QStringLiteral("memo")), memoBefore);
    EXPECT_EQ(readFile(dataDir + QStringLiteral("/notes.txt")), QByteArray("kept"));
}

TEST_F(BackupRestoreTest, RestoreThatFailsLeavesTheDataFolderAsItWas)
{
    const QString good = path("good.zip");
    backupDataFolder(dataDir, good);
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

    const struct {
        const char* zip;
        QList<QPair<QString, QByteArray>> entries; // written when not empty
    } cases[] = {
        {"damaged.zip", {}},
        {"cut.zip", {}},
        {"climb.zip", {{"memo.dat", dataBytes}, {"../escaped.dat", "x"}}},
        {"absolute.zip", {{"/tmp/escaped.dat", "x"}}},
        {"folder.zip", {{"sub/data.dat", dataBytes}}},
        {"backslash.zip", {{"..\\escaped.dat", "x"}}},
        {"link.zip", {{"data.dat", dataBytes}, {"@notes.txt", "/etc/passwd"}}},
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
    EXPECT_THROW(backupDataFolder(dataDir, zipPath), std::exception);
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

TEST(BackupFolder, RememberedFolderOrProgramFolder)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    const QString appDir = dir.filePath(QStringLiteral("app"));
    EXPECT_EQ(backupFolder(appDir), appDir + u'/');

    const QString saved = dir.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    rememberBackupFolder(saved + QStringLiteral("/b.zip"));
    EXPECT_EQ(platform::Settings::value(QStringLiteral("Settings"), QStringLiteral("Backup")).toString(), saved + u'/');
    EXPECT_EQ(backupFolder(appDir), saved + u'/');

    ASSERT_TRUE(QDir(saved).removeRecursively());
    EXPECT_EQ(backupFolder(appDir), appDir + u'/');
}

// The menu commands, with the file dialogs answered by the test.
namespace {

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
    EXPECT_EQ(dialogs->folders.value(0), appDir + u'/'); // nothing remembered yet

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
                                        QStringLiteral("Are you sure you want to restore the database from a backup?")}));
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
    EXPECT_EQ(box.texts(), QStringList({QStringLiteral("Are you sure you want to restore the database from a backup?"),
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
