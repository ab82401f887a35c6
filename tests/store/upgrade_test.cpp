// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_folder.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_rows.h"
#include "store/upgrade.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;

namespace {

// Each table lives in an attached schema of its own name (data.data, config.dat), so table_info is
// asked of that schema and gives column names in their stored order.
QStringList columnsOf(Database& db, const QString& table)
{
    QStringList names;
    Statement q = db.prepare(QStringLiteral("PRAGMA %1.table_info(%1)").arg(Schema::quote(table)));
    while (q.next())
        names << q.columnText(1);
    return names;
}

// The statement each index of a table was made with, by index name.
QMap<QString, QString> indexesOf(Database& db, const QString& table)
{
    QMap<QString, QString> indexes;
    // Reads the indexes from the table's own schema. The sql column holds each CREATE INDEX text,
    // so comparing two maps checks both index names and statements.
    Statement q = db.prepare(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index'").arg(Schema::quote(table)));
    while (q.next())
        indexes.insert(q.columnText(0), q.columnText(1));
    return indexes;
}

int userVersion(Database& db, const QString& table)
{
    // user_version always yields one row, so the result of next() is not checked.
    Statement q = db.prepare(QStringLiteral("PRAGMA %1.user_version").arg(Schema::quote(table)));
    q.next();
    return q.columnInt(0);
}

class UpgradeTest : public ::testing::Test {
protected:
    void openFolder(SchemaVersion version)
    {
        ASSERT_TRUE(dir.isValid());
        DataFolder::create(dir.path(), key, version);
        db.open(dir.path(), key);
    }

    // A row of `template` or `update` with its key and paper type.
    void addTemplate(const char* table, const char* id, const QVariant& paper)
    {
        TableRows::insert(db, QString::fromLatin1(table), {{QStringLiteral("TemplateID"), QString::fromLatin1(id)},
                                                           {QStringLiteral("TemplatePaperType"), paper}});
    }

    QTemporaryDir dir;
    const QString key = QStringLiteral("k");
    Database db;
};

// The tables whose columns AlterTables extends; payee is not among them and keeps user_version 0.
const char* const kAltered[] = {"template", "config", "check", "data"};

} // namespace

TEST_F(UpgradeTest, OlderReleaseGainsEachColumnOnceAtTheEndAndKeepsItsData)
{
    openFolder(SchemaVersion::Release20);
    EXPECT_FALSE(columnsOf(db, QStringLiteral("data")).contains(QStringLiteral("DataFractional")));
    TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("D1")},
                                                  {QStringLiteral("Payee1"), QStringLiteral("Ann Lee")},
                                                  {QStringLiteral("CheckNo"), 101}});
    TableRows::insert(db, QStringLiteral("template"), {{QStringLiteral("TemplateID"), QStringLiteral("T1")},
                                                      {QStringLiteral("TemplateName"), QStringLiteral("Mine")}});

    // Running AlterTables twice must give the same result as once: each missing column is appended
    // a single time, after the existing ones and in schema order.
    Upgrade::AlterTables(db);
    Upgrade::AlterTables(db); // a second start changes nothing

    for (const char* name : kAltered) {
        const TableDef& table = Schema::table(QString::fromLatin1(name));
        EXPECT_EQ(columnsOf(db, table.name), table.columnNames()) << name;
        // Every altered table is stamped with 2 * 65536 + 1; the second run must not change that.
        EXPECT_EQ(userVersion(db, table.name), 2 * 65536 + 1) << name;
    }
    // data and check must end with identical column lists, since rows move between them by
    // position.
    EXPECT_EQ(columnsOf(db, QStringLiteral("data")), columnsOf(db, QStringLiteral("check")));
    EXPECT_EQ(userVersion(db, QStringLiteral("payee")), 0);

    // The indexes are those of a new folder, made with the same statements.
    QTemporaryDir fresh;
    // A folder created at the default version is the target: the upgraded folder must have the
    // same index names and CREATE statements, including TemplatePaperTypeIdx on update, which is
    // not in kAltered.
    DataFolder::create(fresh.path(), key);
    Database newFolder;
    newFolder.open(fresh.path(), key);
    for (const TableDef& table : Schema::tables())
        EXPECT_EQ(indexesOf(db, table.name), indexesOf(newFolder, table.name)) << qPrintable(table.name);
    EXPECT_TRUE(indexesOf(db, QStringLiteral("update")).contains(QStringLiteral("TemplatePaperTypeIdx")));

    // The row written before the upgrade keeps its values in the old columns.
    const auto row = TableRows::find(db, QStringLiteral("data"), QStringLiteral("DataID"), QStringLiteral("D1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("Payee1")).toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(row->value(QStringLiteral("CheckNo")).toInt(), 101);

    // The new column is cut to its width like the old ones.
    db.exec(QStringLiteral("UPDATE config SET ConfigFractional = '%1'").arg(QString(25, u'9')));
    TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigFractional"), QString(25, u'9')}});
    Statement q = db.prepare(QStringLiteral("SELECT length(ConfigFractional) FROM config"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnInt(0), 20);
}

TEST_F(UpgradeTest, ColumnMissingFromOnlyOneOfDataAndCheckEndsUpInBoth)
{
    openFolder(SchemaVersion::Release20);
    // Adding DataFractional to data alone makes the two tables differ. AlterTables must then add
    // it to check only, without adding it to data a second time, so INSERT ... SELECT * lines up
    // by position.
    db.exec(QStringLiteral("ALTER TABLE data.data ADD COLUMN DataFractional VARCHAR(20)"));
    Upgrade::AlterTables(db);
    EXPECT_EQ(columnsOf(db, QStringLiteral("check")), Schema::table(QStringLiteral("check")).columnNames());
    EXPECT_EQ(columnsOf(db, QStringLiteral("data")), columnsOf(db, QStringLiteral("check")));
    EXPECT_NO_THROW(db.exec(QStringLiteral("INSERT INTO \"check\" SELECT * FROM data")));
}

TEST_F(UpgradeTest, OneFailingTableDoesNotStopTheOthers)
{
    ASSERT_TRUE(dir.isValid());
    DataFolder::create(dir.path(), key, SchemaVersion::Release20);
    // With config.dat gone, config fails during AlterTables. The call must still not throw, the
    // other tables still gain their columns, and the file is not recreated.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("config.dat"))));
    db.open(dir.path(), key);
    EXPECT_NO_THROW(Upgrade::AlterTables(db));
    EXPECT_TRUE(columnsOf(db, QStringLiteral("template")).contains(QStringLiteral("TemplatePaperType")));
    EXPECT_TRUE(columnsOf(db, QStringLiteral("data")).contains(QStringLiteral("DataFractional")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("config.dat"))));
}

TEST_F(UpgradeTest, PaperTypesComeFromUpdateByExactKey)
{
    openFolder(SchemaVersion::Release20);
    Upgrade::AlterTables(db);
    // Paper types copy from update only where TemplateID matches exactly, case included. AB12
    // takes the shipped text over the user's, cd34 stays null, MINE keeps its own value, and
    // ONLYSHIPPED is not added to template.
    addTemplate("update", "AB12", QStringLiteral("Top check, letter"));
    addTemplate("update", "CD34", QStringLiteral("Three per page"));
    addTemplate("update", "ONLYSHIPPED", QStringLiteral("x"));
    addTemplate("template", "AB12", QStringLiteral("changed by the user"));
    addTemplate("template", "cd34", QVariant());     // differs in case only
    addTemplate("template", "MINE", QStringLiteral("user's own"));

    Upgrade::UpdateTemplatePaperType(db);

    Statement q = db.prepare(QStringLiteral("SELECT TemplateID, TemplatePaperType FROM template ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << q.columnText(0) + u'=' + (q.isNull(1) ? QStringLiteral("<null>") : q.columnText(1));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("AB12=Top check, letter"), QStringLiteral("cd34=<null>"),
                                 QStringLiteral("MINE=user's own")}));
}

// The paper type sits after the template's blob in a row. The start-up compares paper types
// through the indexes: it reads no page of a blob, which here are damaged beyond reading.
TEST_F(UpgradeTest, PaperTypesAreComparedWithoutReadingTheTemplates)
{
    openFolder(SchemaVersion::Release20);
    Upgrade::AlterTables(db);
    // A 60 KiB blob spans many overflow pages. Overwriting 1 KiB starting 20 KiB before the end of
    // each file damages them, which the two throwing SELECTs confirm before the paper types are
    // compared.
    const QByteArray blob(60 * 1024, 'b');
    for (const char* table : {"update", "template"})
        TableRows::insert(db, QString::fromLatin1(table), {{QStringLiteral("TemplateID"), QStringLiteral("AB12")},
                                                           {QStringLiteral("Template"), blob},
                                                           {QStringLiteral("TemplatePaperType"), QStringLiteral("Letter")}});
    db.close();
    // The blob was written last, so its overflow pages end each file.
    for (const char* table : {"update", "template"}) {
        QFile file(dir.filePath(QString::fromLatin1(table) + QStringLiteral(".dat")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), blob.size());
        ASSERT_TRUE(file.seek(file.size() - 20 * 1024));
        file.write(QByteArray(1024, '\x5a'));
    }
    db.open(dir.path(), key);
    EXPECT_THROW(db.exec(QStringLiteral("SELECT hex(Template) FROM template")), StoreError);
    EXPECT_THROW(db.exec(QStringLiteral("SELECT hex(Template) FROM \"update\"")), StoreError);

    Upgrade::AlterTables(db);
    EXPECT_NO_THROW(Upgrade::UpdateTemplatePaperType(db));
}

TEST_F(UpgradeTest, PaperTypeCopyFailsWithoutTheUpdateTable)
{
    ASSERT_TRUE(dir.isValid());
    // Here the update table is absent, so the paper type copy must throw StoreError rather than do
    // nothing.
    DataFolder::create(dir.path(), key, SchemaVersion::Current, false);
    db.open(dir.path(), key);
    EXPECT_THROW(Upgrade::UpdateTemplatePaperType(db), StoreError);
}

// Both steps run at every start: on a folder that is already up to date they write nothing, so a
// start neither syncs the disk nor changes a byte of the tables. A table that lost only its
// version stamp still gets it.
TEST_F(UpgradeTest, UpToDateFolderIsLeftByteForByte)
{
    openFolder(SchemaVersion::Release20);
    Upgrade::AlterTables(db);
    addTemplate("update", "AB12", QStringLiteral("Top check, letter"));
    addTemplate("update", "EMPTY", QVariant());
    addTemplate("template", "AB12", QStringLiteral("Top check, letter"));
    addTemplate("template", "EMPTY", QVariant()); // becomes the empty text once
    Upgrade::UpdateTemplatePaperType(db);
    db.close();

    // Snapshots every table file after a first upgrade and copy. The second run of both steps must
    // then leave each file byte-for-byte identical.
    QMap<QString, QByteArray> before;
    for (const TableDef& table : Schema::tables()) {
        QFile file(dir.filePath(table.fileName()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        before.insert(table.name, file.readAll());
    }
    db.open(dir.path(), key);
    Upgrade::AlterTables(db);
    Upgrade::UpdateTemplatePaperType(db);
    db.close();
    for (const TableDef& table : Schema::tables()) {
        QFile file(dir.filePath(table.fileName()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before.value(table.name)) << qPrintable(table.name);
    }

    db.open(dir.path(), key);
    // typeof shows EMPTY still holds text after the second run, so the null is not brought back or
    // rewritten.
    Statement empty = db.prepare(QStringLiteral("SELECT typeof(TemplatePaperType) FROM template WHERE TemplateID = 'EMPTY'"));
    ASSERT_TRUE(empty.next());
    EXPECT_EQ(empty.columnText(0), QStringLiteral("text"));
    // Clearing only config's stamp makes AlterTables write it again even though no column is
    // missing, so the stamp does not depend on a column being added.
    db.exec(QStringLiteral("PRAGMA config.user_version = 0"));
    Upgrade::AlterTables(db);
    EXPECT_EQ(userVersion(db, QStringLiteral("config")), 2 * 65536 + 1);
}
