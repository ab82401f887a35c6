// SPDX-License-Identifier: GPL-3.0-or-later
// The template list's commands against a real data folder.
#include "template_fixture.h"

#include "platform/settings.h"
#include "report/report_error.h"
#include "store/table_rows.h"
#include "templates/template_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace templates::test {
namespace {

namespace Commands = TemplateCommands;

// Each test starts from a fresh data folder holding one config row (ConfigTemplateID "OLD",
// ConfigBlank false) and the two built-ins kBuiltInA and kBuiltInB in the update table.
class TemplateCommandsTest : public TemplateDbTest {};

TEST_F(TemplateCommandsTest, ListsByNameRegardlessOfCaseThenByKey)
{
    // The keys are given out of name order so that the expected order shows the key breaking the
    // tie between "Alpha" (K9) and "alpha" (K1).
    addTemplate(QStringLiteral("beta"), {}, {}, QStringLiteral("K3"));
    addTemplate(QStringLiteral("Alpha"), {}, {}, QStringLiteral("K9"));
    addTemplate(QStringLiteral("alpha"), {}, {}, QStringLiteral("K1"));
    addTemplate(QStringLiteral("Gamma"), {}, {}, QStringLiteral("K2"));

    QStringList order;
    // list(db) reads the user's templates: "Alpha" and "alpha" compare equal when case is ignored,
    // so K1 comes before K9, then "beta" (K3), then "Gamma" (K2).
    for (const TemplateEntry& e : Commands::list(db))
        order << e.id;
    EXPECT_EQ(order, (QStringList{"K1", "K9", "K3", "K2"}));

    QStringList builtIn;
    // With true as the second argument, list reads the built-ins with the same ordering, so "blank
    // Stock" comes before "Check on Top" because case is ignored.
    for (const TemplateEntry& e : Commands::list(db, true))
        builtIn << e.name;
    EXPECT_EQ(builtIn, (QStringList{"blank Stock", "Check on Top"}));
}

TEST_F(TemplateCommandsTest, StoringTheChoiceWritesConfigEvenWhenEmpty)
{
    Commands::storeChosenTemplate(db, QStringLiteral("ABC"));
    EXPECT_EQ(configTemplateID(), "ABC");
    // An empty id is still written, replacing "ABC" with an empty value rather than leaving the
    // old choice in place.
    Commands::storeChosenTemplate(db, QString());
    EXPECT_EQ(configTemplateID(), "");

    // A config table without its row gets one.
    db.exec(QStringLiteral("DELETE FROM config"));
    Commands::storeChosenTemplate(db, QStringLiteral("XYZ"));
    EXPECT_EQ(configTemplateID(), "XYZ");
    // Exactly one row afterwards: storing into an empty config table inserts a single row.
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("config")), 1);
    // The inserted row reads as not blank; setConfigBlank updates every config row, so configBlank
    // then reads true.
    EXPECT_FALSE(Commands::configBlank(db));
    setConfigBlank(true);
    EXPECT_TRUE(Commands::configBlank(db));
}

TEST_F(TemplateCommandsTest, RenameKeepsBlanksAndReportsAMissingKey)
{
    const QString id = addTemplate(QStringLiteral("Old"), sampleDefinition("x").toJson());
    // rename returns true for a known key and stores the name exactly as given, leading and
    // trailing blanks included.
    EXPECT_TRUE(Commands::rename(db, id, QStringLiteral("  New name ")));
    EXPECT_EQ(nameOf(id), "  New name ");
    // An unknown key gives false instead of an exception.
    EXPECT_FALSE(Commands::rename(db, QStringLiteral("NOPE"), QStringLiteral("x")));
    // The name column holds 50 characters.
    Commands::rename(db, id, QString(60, u'n'));
    // A 60-character name ends up stored as its first 50 characters.
    EXPECT_EQ(nameOf(id).size(), 50);
}

TEST_F(TemplateCommandsTest, NewFromBuiltInTakesTheDesignButNoPaperType)
{
    const QString id = Commands::newFromBuiltIn(db, kBuiltInA, QStringLiteral("Mine"));
    // The new key has 32 characters, the same length as the built-in keys.
    EXPECT_EQ(id.size(), 32);
    const auto row = store::TableRows::find(db, "template", "TemplateID", id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("TemplateName").toString(), "Mine");
    EXPECT_EQ(titleOfBlob(row->value("Template").toByteArray()), "built-in A");
    // Built-in A carries the paper type "Letter, top" in update, but the new template gets none.
    EXPECT_TRUE(row->value("TemplatePaperType").isNull());
}

TEST_F(TemplateCommandsTest, NewFromExistingCopiesEveryFieldUnderANewKey)
{
    const QString source = addTemplate(QStringLiteral("Source"), sampleDefinition("src").toJson(),
                                       QStringLiteral("Letter, 3 per page"));
    // The copy takes the given name, while the paper type and the design blob come over byte for
    // byte.
    const QString id = Commands::newFromExisting(db, source, QStringLiteral("Copy"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, source);
    const auto row = store::TableRows::find(db, "template", "TemplateID", id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("TemplateName").toString(), "Copy");
    EXPECT_EQ(row->value("TemplatePaperType").toString(), "Letter, 3 per page");
    EXPECT_EQ(row->value("Template").toByteArray(), blobOf(source));
    // Copying leaves the source row's name unchanged.
    EXPECT_EQ(nameOf(source), "Source");

    EXPECT_TRUE(Commands::newFromExisting(db, QStringLiteral("GONE"), QStringLiteral("x")).isEmpty());
    // A missing source gives an empty key and adds no row, so the count is the source plus one
    // copy.
    EXPECT_EQ(templateCount(), 2);
}

TEST_F(TemplateCommandsTest, DeleteLeavesConfigPointingAtTheMissingTemplate)
{
    // An empty QByteArray is null, so addTemplate leaves the Template column out.
    const QString id = addTemplate(QStringLiteral("Doomed"), {});
    Commands::storeChosenTemplate(db, id);
    EXPECT_TRUE(Commands::remove(db, id));
    EXPECT_FALSE(Commands::find(db, id));
    // remove does not touch config, so the chosen id still names the deleted template.
    EXPECT_EQ(configTemplateID(), id);
    // A second remove finds no row and returns false.
    EXPECT_FALSE(Commands::remove(db, id));
}

TEST_F(TemplateCommandsTest, ExportThenImportGivesTheSameDesign)
{
    report::Definition design = sampleDefinition("round trip", 130);
    // A zoom of 130 and a set left margin make the equality checks compare page settings as well
    // as the title.
    design.page.margins.left = 0.25;
    const QString id = addTemplate(QStringLiteral("Exported"), design.toJson());
    const QString file = dir.filePath(QStringLiteral("out.ctf"));

    Commands::exportFile(db, id, file);
    // The file written by exportFile loads back as a definition equal to the one stored in the
    // blob.
    EXPECT_EQ(report::Definition::load(file), design);
    // The file proposes the name its template carries.
    EXPECT_EQ(Commands::proposedName(file), "round trip");

    // The third argument becomes the imported template's name: the caller passes the file name
    // here, not the proposed "round trip".
    const TransferResult imported = Commands::importFile(db, file, QStringLiteral("out.ctf"));
    EXPECT_EQ(nameOf(imported.templateId), "out.ctf");
    EXPECT_EQ(report::Definition::fromJson(blobOf(imported.templateId)), design);
    const auto row = store::TableRows::find(db, "template", "TemplateID", imported.templateId);
    // Import never sets a paper type.
    EXPECT_TRUE(row->value("TemplatePaperType").isNull());
}

TEST_F(TemplateCommandsTest, ExportOverAnExistingFileKeepsItAsBak)
{
    const QString file = dir.filePath(QStringLiteral("check.ctf"));
    // The backup keeps the file's base name with the extension replaced by BAK.
    const QString bak = dir.filePath(QStringLiteral("check.BAK"));
    const QString first = addTemplate(QStringLiteral("First"), sampleDefinition("first").toJson());
    const QString second = addTemplate(QStringLiteral("Second"), sampleDefinition("second").toJson());
    const QString third = addTemplate(QStringLiteral("Third"), sampleDefinition("third").toJson());

    Commands::exportFile(db, first, file);
    // The first export creates the file; with nothing to replace, no backup appears.
    EXPECT_FALSE(QFileInfo::exists(bak));
    Commands::exportFile(db, second, file);
    EXPECT_EQ(titleOfFile(file), "second");
    EXPECT_EQ(titleOfFile(bak), "first");
    // An older backup gives way to the newer one.
    Commands::exportFile(db, third, file);
    EXPECT_EQ(titleOfFile(file), "third");
    // Only one backup is kept, so "first" is gone after the third export.
    EXPECT_EQ(titleOfFile(bak), "second");
}

TEST_F(TemplateCommandsTest, ExportNeedsAStoredDesignAndReportsAWriteFailure)
{
    const QString empty = addTemplate(QStringLiteral("Empty"), QByteArray());
    const QString full = addTemplate(QStringLiteral("Full"), sampleDefinition("full").toJson());
    // canExport is false both for a row with no stored design and for a key with no row.
    EXPECT_FALSE(Commands::canExport(db, empty));
    EXPECT_FALSE(Commands::canExport(db, QStringLiteral("MISSING")));
    EXPECT_TRUE(Commands::canExport(db, full));

    try {
        // The folders in this path do not exist, so writing the file must fail.
        Commands::exportFile(db, full, dir.filePath(QStringLiteral("no/such/folder/x.ctf")));
        // Reached only when exportFile returns without throwing.
        ADD_FAILURE() << "the export did not fail";
    } catch (const report::ReportError& e) {
        // The message starts with fixed wording, and the detail carries the cause of the failure.
        EXPECT_TRUE(e.message().startsWith(QLatin1String("The check template cannot be written to"))) << e.what();
        EXPECT_FALSE(e.detail().isEmpty());
    }
}

TEST_F(TemplateCommandsTest, ImportOfAnUnreadableFileAddsNothing)
{
    const QString file = dir.filePath(QStringLiteral("junk.ctf"));
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Plain text that is not a template definition.
    junk.write("this is no check template");
    junk.close();

    const int before = int(store::TableRows::count(db, QStringLiteral("template")));
    EXPECT_THROW(Commands::proposedName(file), report::ReportError);
    // proposedName and importFile both throw ReportError on the unreadable file, and the template
    // count is unchanged afterwards.
    EXPECT_THROW(Commands::importFile(db, file, QStringLiteral("junk.ctf")), report::ReportError);
    EXPECT_EQ(store::TableRows::count(db, QStringLiteral("template")), before);
}

TEST_F(TemplateCommandsTest, AddMissingDefaultsAddsOnlyWhatIsMissing)
{
    // The user renamed built-in A; it stays as it is.
    addTemplate(QStringLiteral("My top check"), sampleDefinition("mine").toJson(), {}, kBuiltInA);
    // A user template under a fresh key, which the defaults must not touch.
    const QString own = addTemplate(QStringLiteral("Own"), sampleDefinition("own").toJson());

    // Returns 1: only built-in B is added, because kBuiltInA already has a row in template.
    EXPECT_EQ(Commands::addMissingDefaults(db), 1);
    EXPECT_EQ(nameOf(kBuiltInA), "My top check");
    // The existing row under A's key keeps its design as well as its name.
    EXPECT_EQ(titleOfBlob(blobOf(kBuiltInA)), "mine");
    EXPECT_EQ(nameOf(kBuiltInB), "blank Stock");
    EXPECT_EQ(titleOfBlob(blobOf(kBuiltInB)), "built-in B");
    // The added row takes its paper type from update.
    EXPECT_EQ(store::TableRows::find(db, "template", "TemplateID", kBuiltInB)->value("TemplatePaperType").toString(),
              "Letter, MICR");
    EXPECT_EQ(nameOf(own), "Own");

    // A second call finds nothing missing; the three rows are A, B and the user's own.
    EXPECT_EQ(Commands::addMissingDefaults(db), 0);
    EXPECT_EQ(templateCount(), 3);
}

TEST_F(TemplateCommandsTest, SetBackToDefaultsRestoresBuiltInsAndSparesTheUsersOwn)
{
    addTemplate(QStringLiteral("My top check"), sampleDefinition("mine").toJson(), QStringLiteral("custom"), kBuiltInA);
    const QString own = addTemplate(QStringLiteral("Own"), sampleDefinition("own").toJson());

    // Returns 2: A is overwritten and B added, while the user's own template is left alone.
    EXPECT_EQ(Commands::setBackToDefaults(db), 2);
    const auto a = store::TableRows::find(db, "template", "TemplateID", kBuiltInA);
    EXPECT_EQ(a->value("TemplateName").toString(), "Check on Top");
    EXPECT_EQ(titleOfBlob(a->value("Template").toByteArray()), "built-in A");
    // The "custom" paper type is replaced by the built-in's.
    EXPECT_EQ(a->value("TemplatePaperType").toString(), "Letter, top");
    EXPECT_EQ(nameOf(kBuiltInB), "blank Stock");
    EXPECT_EQ(nameOf(own), "Own");
    EXPECT_EQ(titleOfBlob(blobOf(own)), "own");
    EXPECT_EQ(templateCount(), 3);
}

TEST_F(TemplateCommandsTest, RemembersTheFolderOfTheLastFile)
{
    // With the setting cleared in SetUp, the folder still comes back non-empty and ending in a
    // slash.
    EXPECT_TRUE(Commands::importTemplateFolder().endsWith(u'/'));
    EXPECT_FALSE(Commands::importTemplateFolder().isEmpty());
    const QString sub = dir.filePath(QStringLiteral("ctf"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // Given a file path, only its folder is kept, with a trailing slash, both in the returned
    // value and in the settings key.
    Commands::setImportTemplateFolder(sub + QStringLiteral("/a.ctf"));
    EXPECT_EQ(Commands::importTemplateFolder(), sub + u'/');
    EXPECT_EQ(platform::Settings::value("General", "Import Template Folder").toString(), sub + u'/');
}

} // namespace
} // namespace templates::test
