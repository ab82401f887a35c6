// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the command line open a data folder through the same session: over every kind
// of folder, the window's start and quillmere-cli reach the same tables, row for row.

#include "app_fixture.h"

#include "platform/settings.h"
#include "store/data_folder.h"
#include "store/folder_protection.h"
#include "store/restore_journal.h"
#include "store/startup_password.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/folder_state.h"
#include "support/release_key_iterations.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

namespace app::test {

namespace {

// The raw table key made from the settings' table password. Every folder built here is created
// with it, so it opens any table that no folder password has re-keyed yet.
QByteArray defaultKey()
{
    return store::TableKey::rawKey(platform::Settings::tablePassword());
}

// Opens the folder with the default key and adds one row to the named table. It is called only
// while building a case, before any password is set on that folder, so the default key still opens
// its tables.
void insert(const QString& dir, const char* table, const QVariantMap& row)
{
    store::Database db;
    db.openWithRawKey(dir, defaultKey());
    store::TableRows::insert(db, QString::fromLatin1(table), row);
}

// The table files and key records of a folder with their bytes.
QMap<QString, QByteArray> tableBytes(const QString& dir)
{
    // Maps each top-level *.dat and folder.* file name to its full contents; subfolders are not
    // entered. A file that cannot be read fails the expectation and is recorded with empty bytes.
    // Used to prove a folder was left unchanged byte for byte.
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(dir).entryInfoList({QStringLiteral("*.dat"), QStringLiteral("folder.*")}, QDir::Files)) {
        QFile file(info.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(info.fileName(), file.readAll());
    }
    return files;
}

// Copies every file, hidden ones included, with its path relative to from. Parent folders are made
// first because QFile::copy neither creates them nor overwrites an existing target. A failed copy
// stops only this function, naming the file.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
}

class SessionPaths : public AppFixture {
protected:
    // The old seed is removed first: QFile::copy will not overwrite, so stale files from an
    // earlier run would otherwise stay.
    void SetUp() override
    {
        AppFixture::SetUp();
        // The seed that quillmere-cli finds beside itself, for the window too.
        QDir(appDir + QStringLiteral("/seed")).removeRecursively();
        copyTree(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/seed"), appDir + QStringLiteral("/seed"));
    }

    // Exit status and decoded output of one quillmere-cli run.
    struct Result {
        int status;
        QString out, err;
    };

    // Runs quillmere-cli the way a user would. Any QUILLMERE_PASSWORD inherited from the test run
    // is removed and set again only when the case gives a password, so a case without one really
    // has none. HOME and XDG_CONFIG_HOME point inside the test root so the program's own settings
    // stay there. A run longer than 120 s fails the expectation.
    Result cli(const QStringList& args, const std::optional<QString>& password) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUILLMERE_PASSWORD"));
        if (password)
            env.insert(QStringLiteral("QUILLMERE_PASSWORD"), *password);
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Builds a folder at the given schema version holding one data row (DataID D1, CheckNo 17) and
    // returns its path, so every case starts from real rows.
    QString fullFolder(const QString& dir, store::SchemaVersion version = store::SchemaVersion::Current) const
    {
        store::DataFolder::create(dir, platform::Settings::tablePassword(), version);
        insert(dir, "data", {{QStringLiteral("DataID"), QStringLiteral("D1")}, {QStringLiteral("CheckNo"), 17}});
        return dir;
    }
};

} // namespace

TEST_F(SessionPaths, TheWindowAndTheCommandLineReachTheSameTables)
{
    // One kind of folder, how it is built, and what both the window and the command line must do
    // with it.
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> make;
        std::optional<QString> password; // typed in the window, given to the command line
        bool fills = false;               // the window is told Yes to creating tables; the command line runs init
        // False when no password unlocks the folder: the window stays locked and the export exits
        // with status 1.
        bool opens = true;
        const char* told = nullptr;       // what both tell the user
    };
    const Case cases[] = {
        {"new folder", [](const QString&) {}, std::nullopt, true, true, nullptr},
        {"half seeded",
         [this](const QString& dir) {
             // Removes three tables so both must offer to create them: the window is answered Yes
             // and the command line runs init.
             fullFolder(dir);
             for (const char* table : {"setting.dat", "config.dat", "update.dat"})
                 QFile::remove(QDir(dir).filePath(QLatin1String(table)));
         },
         std::nullopt, true, true, nullptr},
        {"interrupted restore",
         [this](const QString& dir) {
             // Leaves a restore half done. A staging folder holds a payee row RESTORED, the
             // journal names payee.dat and data.dat, and only payee.dat has been moved into old/.
             // Both must finish the restore and report "completed".
             fullFolder(dir);
             const QString staging = store::RestoreJournal::stagingDir(dir);
             store::DataFolder::create(staging, platform::Settings::tablePassword(), store::SchemaVersion::Current, false);
             insert(staging, "payee", {{QStringLiteral("PayeeID"), QStringLiteral("RESTORED")}});
             const QDir work(store::RestoreJournal::workDir(dir));
             ASSERT_TRUE(work.mkpath(QStringLiteral("old")));
             QFile journal(work.filePath(QStringLiteral("journal")));
             ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
             journal.write("quillmere restore 1\npayee.dat\told\ndata.dat\told\n");
             journal.close();
             ASSERT_TRUE(QFile::rename(QDir(dir).filePath(QStringLiteral("payee.dat")),
                                       work.filePath(QStringLiteral("old/payee.dat"))));
         },
         std::nullopt, false, true, "completed"},
        {"older release", [this](const QString& dir) { fullFolder(dir, store::SchemaVersion::Release20); },
         std::nullopt, false, true, nullptr},
        {"password protected",
         [this](const QString& dir) {
             // A non-ASCII password, so the window's prompt and the environment variable must
             // yield the same bytes for the key.
             fullFolder(dir);
             store::FolderProtection::setPassword(dir, defaultKey(), defaultKey(), QStringLiteral("päss wörd"));
         },
         QStringLiteral("päss wörd"), false, true, nullptr},
        {"password of an older release",
         [this](const QString& dir) {
             // The password is stored with StartupPassword inside the tables and no key record is
             // written, so keyOf below falls back to the default key.
             fullFolder(dir);
             store::Database db;
             db.openWithRawKey(dir, defaultKey());
             store::StartupPassword::set(db, QStringLiteral("older"));
         },
         QStringLiteral("older"), false, true, nullptr},
        {"damaged key record",
         [this](const QString& dir) {
             // Protects the folder, then overwrites the key record with text (WriteOnly truncates
             // it). No password can open the folder, and neither may touch it.
             fullFolder(dir);
             store::FolderProtection::setPassword(dir, defaultKey(), defaultKey(), QStringLiteral("lost"));
             QFile record(QDir(dir).filePath(store::FolderProtection::keyFileName()));
             ASSERT_TRUE(record.open(QIODevice::WriteOnly));
             record.write("damaged\n");
         },
         QStringLiteral("lost"), false, false, nullptr},
    };
    // Numbers each case's three folders, so nothing one case leaves behind reaches the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = root.filePath(QStringLiteral("original%1").arg(n));
        const QString byWindow = root.filePath(QStringLiteral("window%1").arg(n));
        const QString byCli = root.filePath(QStringLiteral("cli%1").arg(n));
        ++n;
        QDir().mkpath(original);
        c.make(original);
        // An ASSERT inside make returns only from the lambda; this check ends the test instead of
        // going on with a half-built folder.
        if (HasFatalFailure())
            return;
        copyTree(original, byWindow);
        copyTree(original, byCli);

        // Clears earlier answers and texts, so the Yes is given only to cases that expect tables
        // to be created.
        box.clear();
        if (c.fills)
            box.answerYes();
        useFolder(byWindow);
        auto w = makeWindow();
        w->setPasswordPrompt(std::make_shared<FixedPrompt>(c.password));
        // startUp returns true even for a folder it cannot open; the lock state tells the two
        // apart.
        EXPECT_TRUE(w->startUp());
        EXPECT_EQ(w->isLocked(), !c.opens) << box.texts().join(u'\n').toStdString();
        // Destroys the window, so whatever it does on destruction has happened before its folder
        // is read below.
        w.reset();

        if (c.fills) {
            // Plays the part of the window's Yes: an empty or half-seeded folder gets its tables
            // from init before the export.
            const Result init = cli({QStringLiteral("init"), QStringLiteral("--data-folder"), byCli}, c.password);
            EXPECT_EQ(init.status, 0) << init.err.toStdString();
        }
        const Result r = cli({QStringLiteral("data"), QStringLiteral("export"), QStringLiteral("--data-folder"), byCli,
                              QStringLiteral("--out"), byCli + QStringLiteral(".csv")},
                             c.password);
        // Exporting needs every table open, so its exit status shows whether the command line
        // could open the folder.
        EXPECT_EQ(r.status, c.opens ? 0 : 1) << r.err.toStdString();
        if (c.told) {
            EXPECT_TRUE(box.texts().join(u'\n').contains(QLatin1String(c.told))) << box.texts().join(u'\n').toStdString();
            EXPECT_TRUE(r.err.contains(QLatin1String(c.told))) << r.err.toStdString();
        }

        // Each folder read with the key its own record gives the password.
        const auto keyOf = [&](const QString& dir) {
            if (!c.opens)
                return defaultKey();
            const auto record = store::FolderProtection::keyRecord(dir);
            return record ? *store::FolderProtection::keyFor(*record, *c.password) : defaultKey();
        };
        if (!c.opens) {
            // Neither may change a folder that no password opens.
            EXPECT_EQ(tableBytes(byWindow), tableBytes(original));
            EXPECT_EQ(tableBytes(byCli), tableBytes(original));
            continue;
        }
        // Compares both folders in full: file list and every table row for row.
        const testsupport::FolderState window = testsupport::folderState(byWindow, keyOf(byWindow));
        const testsupport::FolderState commandLine = testsupport::folderState(byCli, keyOf(byCli));
        EXPECT_EQ(window.files, commandLine.files);
        // Checks every table of the window's folder against the command line's. The keys are
        // compared afterwards, so a table only the command line has is also caught.
        for (auto it = window.tables.begin(); it != window.tables.end(); ++it)
            EXPECT_EQ(it.value(), commandLine.tables.value(it.key())) << it.key().toStdString();
        EXPECT_EQ(window.tables.keys(), commandLine.tables.keys());
        // Exactly one setting row and one config row, also in the half-seeded case where those
        // tables were deleted and recreated.
        EXPECT_EQ(window.tables.value(QStringLiteral("setting")).size(), 1);
        EXPECT_EQ(window.tables.value(QStringLiteral("config")).size(), 1);
    }
}

} // namespace app::test
