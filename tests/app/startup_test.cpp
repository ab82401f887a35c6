#include "app_fixture.h"

#include "platform/settings.h"
#include "store/data_folder.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/table_rows.h"

#include <QDir>
#include <QFile>

using store::TableRows;

namespace {

qint64 rows(TfrmMain& w, const char* table)
{
    return TableRows::count(w.database(), QString::fromLatin1(table));
}

} // namespace

TEST_F(AppFixture, NewDefaultFolderIsFilledFromTheSeedWithoutAQuestion)
{
    useFolder({}, false);
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    EXPECT_TRUE(box.shown().isEmpty()) << box.texts().join(u'\n').toStdString();
    EXPECT_EQ(store::DataFolder::tableFiles(store::DataDir()).size(), 8);
    EXPECT_EQ(rows(*w, "setting"), 1);
    EXPECT_EQ(rows(*w, "config"), 1);
    EXPECT_TRUE(w->CurrentTemplateID().isEmpty());
}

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
    EXPECT_TRUE(refused->startUp()); // the window opens all the same
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
    EXPECT_TRUE(box.shown()[1].text.contains(QStringLiteral("no such table"))) << box.shown()[1].text.toStdString();
    EXPECT_FALSE(store::DataFolder::hasAnyTable(dataPath("no")));
}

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

TEST_F(AppFixture, PartialFolderIsCompletedAfterYesOrShowsTheMissingTable)
{
    store::DataFolder::create(dataPath(), platform::Settings::tablePassword());
    ASSERT_TRUE(QFile::remove(dataPath() + QStringLiteral("/setting.dat")));
    useFolder(dataPath());

    // No: the error names the missing table and the remaining steps are skipped.
    box.answerNo();
    {
        auto w = makeWindow();
        EXPECT_TRUE(w->startUp());
        ASSERT_EQ(box.shown().size(), 2);
        EXPECT_EQ(box.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
        EXPECT_TRUE(box.shown()[0].text.contains(QStringLiteral("setting.dat"))) << box.shown()[0].text.toStdString();
        EXPECT_EQ(box.shown()[1].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(box.shown()[1].text.contains(QStringLiteral("setting"))) << box.shown()[1].text.toStdString();
        EXPECT_FALSE(QFile::exists(dataPath() + QStringLiteral("/setting.dat")));
        EXPECT_EQ(rows(*w, "config"), 0);
    }

    // Yes: the missing table comes from the seed and the start goes on.
    box.clear();
    box.answerYes();
    auto w = makeWindow();
    EXPECT_TRUE(w->startUp());
    EXPECT_EQ(box.shown().size(), 1) << box.texts().join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(dataPath() + QStringLiteral("/setting.dat")));
    EXPECT_EQ(rows(*w, "config"), 1);
    EXPECT_EQ(rows(*w, "setting"), 1);
}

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
        const char* stored;
        int prompt; // -1 none installed, 0 refuses, 1 accepts
        bool goesOn;
        bool asked;
    } cases[] = {
        {"", -1, true, false}, {"secret", -1, false, false}, {"secret", 0, false, true},
        {"secret", 1, true, true}, {"   ", 0, false, true},
    };
    for (const auto& c : cases) {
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
        auto prompt = std::make_shared<FixedPrompt>(c.prompt == 1);
        if (c.prompt >= 0)
            w->setPasswordPrompt(prompt);
        EXPECT_EQ(w->startUp(), c.goesOn) << "'" << c.stored << "' prompt " << c.prompt;
        EXPECT_EQ(prompt->asked.size(), c.asked ? 1 : 0) << "'" << c.stored << "'";
        if (c.asked) {
            EXPECT_EQ(prompt->asked.value(0), QString::fromLatin1(c.stored));
        }
    }
}
