// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"

#include "platform/settings.h"
#include "store/data_folder.h"
#include "store/folder_protection.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/startup_password.h"
#include "store/store_error.h"
#include "store/table_key.h"
#include "store/table_rows.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace app::test {

namespace TableRows = store::TableRows;

namespace {

// Counts the rows of one table through the window's own open database, so each check sees what
// start-up left behind in that session.
qint64 rows(TfrmMain& w, const char* table)
{
    return TableRows::count(w.database(), QString::fromLatin1(table));
}

} // namespace

TEST_F(AppFixture, NewDefaultFolderIsFilledFromTheSeedWithoutAQuestion)
{
    // An empty path with false is the default-folder case named in the test. Start-up must seed it
    // without showing any message: nine table files, exactly one setting row and one config row,
    // and no current template.
    useFolder({}, false);
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    EXPECT_TRUE(box.shown().isEmpty()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(store::DataFolder::tableFiles(store::DataDir()).size(), 9);
    EXPECT_EQ(rows(*w, "setting"), 1);
    EXPECT_EQ(rows(*w, "config"), 1);
    EXPECT_TRUE(w->CurrentTemplateID().isEmpty());
}

// A folder given on the command line is filled only after a Confirmation. Yes seeds it and
// start-up goes on; the second half shows what a refusal does.
TEST_F(AppFixture, NewFolderOnTheCommandLineIsFilledOnlyAfterYes)
{
    useFolder(dataPath("yes"));
    box.answerYes();
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_EQ(rows(*w, "config"), 1);

    box.clear();
    useFolder(dataPath("no"));
    auto refused = makeWindow();
    // No (or Esc) closes the program with the reason instead of opening an empty window.
    EXPECT_FALSE(refused->startUp());
    // The Confirmation from the refused start is at index 0, so the closing notice is the second
    // message. It must say the program will close and name the folder in native separators. No
    // table file may be created.
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Information);
    EXPECT_TRUE(box.shown()[1].text.contains(QStringLiteral("will close"))) << box.shown()[1].text.toStdString();
    EXPECT_TRUE(box.shown()[1].text.contains(QDir::toNativeSeparators(dataPath("no"))));
    EXPECT_FALSE(store::DataFolder::hasAnyTable(dataPath("no")));
}

// The folder has every table but no rows. Starting twice proves the seed rows are added once only:
// the second start still finds one setting row (8-character SettingID) and one config row
// (32-character ConfigID, ConfigBlank false), and neither start shows a message.
TEST_F(AppFixture, EmptyTablesGetOneSettingAndOneConfigRowOnce)
{
    store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
    useFolder(dataPath());
    for (int start = 0; start < 2; ++start) {
        auto w = makeWindow();
        ASSERT_TRUE(w->startUp());
        EXPECT_EQ(rows(*w, "setting"), 1);
        EXPECT_EQ(rows(*w, "config"), 1);
        const auto setting = TableRows::first(w->database(), QStringLiteral("setting"));
        EXPECT_EQ(setting->value(QStringLiteral("SettingID")).toString().size(), 8);
        const auto config = TableRows::first(w->database(), QStringLiteral("config"));
        EXPECT_EQ(config->value(QStringLiteral("ConfigID")).toString().size(), 32);
        EXPECT_EQ(config->value(QStringLiteral("ConfigBlank")), QVariant(false));
    }
    EXPECT_TRUE(box.shown().isEmpty());
}

// The block closes this Database before start-up, so the window opens the folder alone. It must
// take CurrentTemplateID from the config row's ConfigTemplateID.
TEST_F(AppFixture, CurrentTemplateComesFromConfig)
{
    store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
    {
        store::Database db;
        db.open(dataPath(), platform::Settings::tablePassword());
        TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigID"), QStringLiteral("C")},
                                                        {QStringLiteral("ConfigTemplateID"), QStringLiteral("ABC")}});
    }
    useFolder(dataPath());
    auto w = makeWindow();
    ASSERT_TRUE(w->startUp());
    EXPECT_EQ(w->CurrentTemplateID(), QStringLiteral("ABC"));
}

// setting.dat is deleted from a complete folder. Start-up must first ask about that file by name.
TEST_F(AppFixture, PartialFolderIsCompletedAfterYesOrShowsTheMissingTable)
{
    store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
    ASSERT_TRUE(QFile::remove(dataPath() + QStringLiteral("/setting.dat")));
    useFolder(dataPath());

    // No: the error names the missing table and the remaining steps are skipped.
    box.answerNo();
    {
        // With No the box shows two messages: the Confirmation, then an Error naming the table.
        // The file stays missing and the window locks. A separate open of the folder shows that
        // seeding was skipped, because config is still empty.
        auto w = makeWindow();
        EXPECT_TRUE(w->startUp());
        ASSERT_EQ(box.shown().size(), 2);
        EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
        EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("setting.dat"))) << box.shown()[0].text.toStdString();
        EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(box.shown()[1].text.contains(QStringLiteral("setting"))) << box.shown()[1].text.toStdString();
        EXPECT_FALSE(QFile::exists(dataPath() + QStringLiteral("/setting.dat")));
        // The window shows no data until the folder is put right.
        EXPECT_TRUE(w->isLocked());
        store::Database db;
        db.open(dataPath(), platform::Settings::tablePassword());
        EXPECT_EQ(TableRows::count(db, QStringLiteral("config")), 0);
    }

    // Yes: the missing table comes from the seed and the start goes on.
    box.clear();
    box.answerYes();
    // With Yes the Confirmation is the only message. setting.dat is rebuilt from the seed, and the
    // later steps add the config and setting rows.
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    EXPECT_EQ(box.shown().size(), 1) << box.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(dataPath() + QStringLiteral("/setting.dat")));
    EXPECT_EQ(rows(*w, "config"), 1);
    EXPECT_EQ(rows(*w, "setting"), 1);
}

// This builds the state of a restore swap cut short. A staging folder at the current schema holds
// one payee row marked RESTORED. The work folder holds a journal and an old/ subfolder, and the
// live payee.dat is moved into old/.
TEST_F(AppFixture, InterruptedRestoreIsFinishedAtStartAndTheUserIsTold)
{
    const QString key = platform::Settings::tablePassword();
    store::DataFolder::create(dataPath(), key);
    // A swap stopped after its journal was written and payee was moved aside.
    const QString staging = store::RestoreJournal::stagingDir(dataPath());
    store::DataFolder::create(staging, key, store::SchemaVersion::Current, false);
    {
        store::Database db;
        db.open(staging, key);
        TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("RESTORED")}});
    }
    const QDir work(store::RestoreJournal::workDir(dataPath()));
    ASSERT_TRUE(work.mkpath(QStringLiteral("old")));
    {
        QFile journal(work.filePath(QStringLiteral("journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("quillmere restore 1\npayee.dat\told\n");
    }
    ASSERT_TRUE(QFile::rename(dataPath() + QStringLiteral("/payee.dat"), work.filePath(QStringLiteral("old/payee.dat"))));

    // Start-up must finish the swap: it shows one Information message saying the restore
    // completed, the live payee table then has the single staged row, and the work folder is gone.
    useFolder(dataPath());
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Information);
    EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("completed"))) << box.shown()[0].text.toStdString();
    EXPECT_EQ(rows(*w, "payee"), 1);
    EXPECT_FALSE(work.exists());
}

TEST_F(AppFixture, OlderReleaseIsUpgradedAtStartUp)
{
    const QString key = platform::Settings::tablePassword();
    // The folder is created at the Release20 schema, with one row each in template, update and
    // data, and no Confirmation is expected for the upgrade.
    store::DataFolder::create(dataPath(), key, store::SchemaVersion::Release20);
    {
        store::Database db;
        db.open(dataPath(), key);
        TableRows::insert(db, QStringLiteral("template"), {{QStringLiteral("TemplateID"), QStringLiteral("T1")},
                                                          {QStringLiteral("TemplateName"), QStringLiteral("Voucher")}});
        TableRows::insert(db, QStringLiteral("update"), {{QStringLiteral("TemplateID"), QStringLiteral("T1")},
                                                        {QStringLiteral("TemplatePaperType"), QStringLiteral("Letter")}});
        TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("D1")},
                                                      {QStringLiteral("CheckNo"), 17}});
    }
    useFolder(dataPath());
    auto w = makeWindow();
    ASSERT_TRUE(w->startUp());
    EXPECT_TRUE(box.shown().isEmpty()) << box.texts().join(u'\n').toStdString();

    store::Database& db = w->database();
    for (const char* table : {"template", "config", "check", "data"}) {
        store::Statement q = db.prepare(QStringLiteral("PRAGMA \"%1\".user_version").arg(QString::fromLatin1(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.columnInt(0), store::Schema::kUserVersion) << table;
    }
    // The update row's TemplatePaperType is merged into template T1 beside its name. The data row
    // keeps CheckNo 17 and gains a DataFractional column.
    const auto t = TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), QStringLiteral("T1"));
    EXPECT_EQ(t->value(QStringLiteral("TemplatePaperType")).toString(), QStringLiteral("Letter"));
    EXPECT_EQ(t->value(QStringLiteral("TemplateName")).toString(), QStringLiteral("Voucher"));
    const auto d = TableRows::first(db, QStringLiteral("data"));
    EXPECT_EQ(d->value(QStringLiteral("CheckNo")).toInt(), 17);
    EXPECT_TRUE(d->contains(QStringLiteral("DataFractional")));
}

TEST_F(AppFixture, StartupPasswordIsAskedThroughThePrompt)
{
    const QString key = platform::Settings::tablePassword();
    const struct {
        const char* stored; // kept in `setting` as an older release did
        int prompt;         // -1 none installed, 0 gives up, 1 types "secret", 2 types "Secret"
        bool goesOn;
        bool asked;
    } cases[] = {
        {"", -1, true, false}, {"secret", -1, false, false}, {"secret", 0, false, true},
        {"secret", 1, true, true}, {"secret", 2, false, true}, {"   ", 0, false, true},
    };
    // Each case gets a fresh temporary folder with a setting row holding the stored password. For
    // example, "   " still counts as a password, so the prompt is asked and giving up stops
    // start-up. An empty stored value starts without asking. A stored password with no prompt
    // installed fails without asking.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.stored << "' prompt " << c.prompt);
        QTemporaryDir dir;
        store::DataFolder::create(dir.path(), key);
        {
            store::Database db;
            db.open(dir.path(), key);
            TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("S")},
                                                             {QStringLiteral("SettingPassword"), QString::fromLatin1(c.stored)}});
        }
        useFolder(dir.path());
        auto w = makeWindow();
        // The prompt is built even when it is not installed, so that its asked counter can prove
        // it was never consulted. Case 2 types "Secret", which must not match "secret".
        auto prompt = std::make_shared<FixedPrompt>(c.prompt <= 0 ? std::nullopt
                                                    : std::optional<QString>(c.prompt == 1 ? "secret" : "Secret"));
        if (c.prompt >= 0)
            w->setPasswordPrompt(prompt);
        EXPECT_EQ(w->startUp(), c.goesOn);
        EXPECT_EQ(prompt->asked, c.asked ? 1 : 0);
        // A start that does not go on must leave the window locked, and one that goes on must
        // leave it unlocked.
        EXPECT_EQ(w->isLocked(), !c.goesOn);
    }
}

namespace {

// Protected puts the folder's tables under a key from "pw". Older keeps the default table key and
// stores the password only in setting.
enum class Guard { Protected, Older };

// A folder whose start-up password is "pw": its tables keyed from it, or (as
// an older release left it) only its hash in `setting`.
void makeGuardedFolder(const QString& dir, Guard guard)
{
    const QString key = platform::Settings::tablePassword();
    store::DataFolder::create(dir, key);
    {
        store::Database db;
        db.open(dir, key);
        TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("S")}});
        TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), QStringLiteral("P")},
                                                       {QStringLiteral("Payee1"), QStringLiteral("Secret Payee")}});
        if (guard == Guard::Older)
            store::StartupPassword::set(db, QStringLiteral("pw"));
    }
    if (guard == Guard::Protected) {
        // Protected folders are put under "pw" through FolderProtection, starting from the raw key
        // of the default table password. From then on the default key alone no longer opens them.
        const QByteArray defaultKey = store::TableKey::rawKey(key);
        store::FolderProtection::setPassword(dir, defaultKey, defaultKey, QStringLiteral("pw"), 1000);
    }
}

// The disk is full for this process while it lives: no file grows past a few kilobytes.
class FullDisk {
public:
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with an error instead of ending the
    // test process. Only the soft limit drops to 8 KiB; the hard limit is left as it was.
    FullDisk()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tiny = saved_;
        tiny.rlim_cur = 8 * 1024;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // Restores the limit read in the constructor, so later tests write normally.
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    // The limits in force before the object was built.
    rlimit saved_{};
};

} // namespace

// Each spoil is crossed with both guards and with no password or "pw", giving 4 × 2 × 2 = 16 runs.
// The rule under test: whichever step fails, the data page never opens unless the password was
// typed.
TEST_F(AppFixture, NoFailingStartUpStepOpensTheDataWithoutThePassword)
{
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool fullDisk;
    } spoils[] = {
        {"update.dat missing", [](const QString& d) { QFile::remove(d + QStringLiteral("/update.dat")); }, false},
        {"setting.dat missing", [](const QString& d) { QFile::remove(d + QStringLiteral("/setting.dat")); }, false},
        {"read-only folder",
         [](const QString& d) {
             for (const QString& f : QDir(d).entryList(QDir::Files))
                 QFile::setPermissions(d + u'/' + f, QFile::ReadOwner);
             QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner);
         },
         false},
        {"full disk", [](const QString&) {}, true},
    };
    for (const auto& spoil : spoils) {
        for (const Guard guard : {Guard::Protected, Guard::Older}) {
            for (const std::optional<QString>& typed : {std::optional<QString>(), std::optional<QString>("pw")}) {
                SCOPED_TRACE(testing::Message() << spoil.name << (guard == Guard::Protected ? " protected" : " older")
                                                << (typed ? " password given" : " no password"));
                QTemporaryDir dir;
                makeGuardedFolder(dir.path(), guard);
                spoil.spoil(dir.path());
                useFolder(dir.path());
                box.clear();
                auto w = makeWindow();
                // A data page named dataPage is registered so that a wrongly opened window is told
                // apart from LockedPage.
                PageRegistry pages;
                pages.add(platform::PageId::BlankorData, [](platform::PageHost&, QWidget* parent) {
                    auto* page = new QWidget(parent);
                    page->setObjectName(QStringLiteral("dataPage"));
                    return page;
                });
                w->setPageRegistry(pages);
                auto prompt = std::make_shared<FixedPrompt>(typed);
                w->setPasswordPrompt(prompt);
                bool goesOn = false;
                {
                    // The file-size limit covers only startUp and show. The checks and clean-up
                    // that follow can then write freely.
                    std::optional<FullDisk> full;
                    if (spoil.fullDisk)
                        full.emplace();
                    goesOn = w->startUp();
                    if (goesOn)
                        w->show();
                }
                // Without a password, start-up may stop or go on, but if it goes on the window
                // must be locked.
                if (!typed) {
                    EXPECT_TRUE(!goesOn || w->isLocked());
                }
                // A locked window shows LockedPage and disables Backup, Restore and Settings.
                // Calling their handlers directly must show no message, and ShowData must not
                // leave LockedPage.
                if (w->isLocked()) {
                    EXPECT_EQ(w->currentPage() ? w->currentPage()->objectName() : QString(), QStringLiteral("LockedPage"));
                    for (const char* action : {"miBackup", "miRestore", "miSettings"})
                        EXPECT_FALSE(w->findChild<QAction*>(QString::fromLatin1(action))->isEnabled()) << action;
                    const qsizetype before = box.shown().size();
                    w->miBackupExecute();
                    w->miRestoreExecute();
                    w->actSettingsExecute();
                    EXPECT_EQ(box.shown().size(), before);
                    w->ShowData();
                    EXPECT_EQ(w->currentPage()->objectName(), QStringLiteral("LockedPage"));
                } else {
                    // Open only with the password given.
                    EXPECT_EQ(prompt->asked, 1);
                    EXPECT_TRUE(typed.has_value());
                }
                // The window is destroyed first. The folder's write permission is then restored so
                // QTemporaryDir can delete the files left in it, including after the read-only
                // spoil.
                w.reset();
                QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
    }
}

TEST_F(AppFixture, AnOlderWindowOnlyPasswordKeysTheTablesOnceGiven)
{
    // An older folder whose only guard is the stored hash is opened once with "pw". That converts
    // it: folder.key appears and the default table key no longer opens the tables.
    makeGuardedFolder(dataPath(), Guard::Older);
    useFolder(dataPath());
    {
        auto w = makeWindow();
        w->setPasswordPrompt(std::make_shared<FixedPrompt>(QStringLiteral("pw")));
        ASSERT_TRUE(w->startUp());
        EXPECT_FALSE(w->isLocked());
        EXPECT_EQ(TableRows::count(w->database(), QStringLiteral("payee")), 1);
    }
    EXPECT_TRUE(QFile::exists(dataPath() + QStringLiteral("/folder.key")));
    store::Database db;
    EXPECT_THROW(db.open(dataPath(), platform::Settings::tablePassword()), store::StoreError);

    // From now on the key record answers: the wrong password opens nothing, the right one everything.
    for (const char* typed : {"Pw", "pw"}) {
        auto w = makeWindow();
        auto prompt = std::make_shared<FixedPrompt>(QString::fromLatin1(typed));
        w->setPasswordPrompt(prompt);
        // The comparison goes through std::string so the typed text is compared by content, not by
        // pointer. Only "pw" may start; "Pw" differs in case.
        EXPECT_EQ(w->startUp(), typed == std::string("pw"));
        if (typed == std::string("pw")) {
            // After the conversion the old stored password is cleared from setting, yet the payee
            // row is still readable.
            EXPECT_FALSE(store::StartupPassword::isSet(w->database()));
            EXPECT_EQ(TableRows::first(w->database(), QStringLiteral("payee"))->value(QStringLiteral("Payee1")),
                      QStringLiteral("Secret Payee"));
        }
    }
}

} // namespace app::test
