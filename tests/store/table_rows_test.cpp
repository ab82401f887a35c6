// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_rows.h"
#include "store/transaction.h"
#include "support/data_folder_test.h"

using namespace store;

namespace {

// Passes the key "k" to DataFolderTest, whose db every test here uses. text() returns the first
// column of the first row, or "<no row>", so a missing row fails the comparison visibly instead of
// matching an empty string.
class TableRowsTest : public testsupport::DataFolderTest {
protected:
    TableRowsTest() : DataFolderTest(QStringLiteral("k")) {}

    QString text(const QString& sql)
    {
        Statement q = db.prepare(sql);
        return q.next() ? q.columnText(0) : QStringLiteral("<no row>");
    }
};

} // namespace

TEST_F(TableRowsTest, EveryTextColumnIsCutToItsWidthOnEveryWrite)
{
    // Each text column of every table, through insert and through update.
    Transaction transaction(db);
    // Each table's first column serves as the key. Every other text column gets a text 7 over its
    // width, which must come back exactly at that width, then an update 1 over, which must leave
    // width copies of 'y'. Removing the row afterwards leaves the next SELECT on key 'K' seeing
    // only the row just written.
    for (const TableDef& table : Schema::tables()) {
        const ColumnDef& key = table.columns.front();
        for (const ColumnDef& c : table.columns) {
            if (!c.isText() || &c == &key)
                continue;
            const QString longText(c.width + 7, u'x');
            TableRows::insert(db, table.name, {{key.name, QStringLiteral("K")}, {c.name, longText}});
            const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'K'")
                                       .arg(Schema::quote(c.name), Schema::quote(table.name), Schema::quote(key.name));
            EXPECT_EQ(text(select).size(), c.width) << table.name.toStdString() << "." << c.name.toStdString();

            TableRows::update(db, table.name, key.name, QStringLiteral("K"), {{c.name, QString(c.width + 1, u'y')}});
            EXPECT_EQ(text(select), QString(c.width, u'y')) << table.name.toStdString() << "." << c.name.toStdString();
            TableRows::remove(db, table.name, key.name, QStringLiteral("K"));
        }
    }
}

TEST_F(TableRowsTest, CutCountsCharactersAndCoversPlainStatements)
{
    // Characters, not bytes: "ü" is two bytes in UTF-8.
    TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), QStringLiteral("üüüüüüüüüü")}});
    // Ten 'ü' come back as eight, so the cut counts characters: eight 'ü' are sixteen bytes in
    // UTF-8.
    EXPECT_EQ(text(QStringLiteral("SELECT SettingID FROM setting")), QStringLiteral("üüüüüüüü"));

    // Statements written by hand are cut too, and a fitting text is left alone.
    db.exec(QStringLiteral("INSERT INTO data (DataID, MICR, DataRoutingNumber) VALUES ('D', '%1', '123456789')")
                .arg(QString(60, u'1')));
    // The cut also applies to SQL run through db.exec, not only to TableRows calls: 60 digits are
    // stored as 50 in MICR, while a 9-digit routing number that fits is kept whole.
    EXPECT_EQ(text(QStringLiteral("SELECT MICR FROM data")).size(), 50);
    EXPECT_EQ(text(QStringLiteral("SELECT DataRoutingNumber FROM data")), QStringLiteral("123456789"));
    db.exec(QStringLiteral("UPDATE data SET DataFractional = '%1'").arg(QString(30, u'2')));
    EXPECT_EQ(text(QStringLiteral("SELECT DataFractional FROM data")), QString(20, u'2'));
}

TEST_F(TableRowsTest, RowsComeBackTypedByTheSchema)
{
    // The blob begins with a zero byte, so its length 9 is passed explicitly; it must come back as
    // all 9 bytes rather than being stopped at the zero.
    const QByteArray blob("\x00\x01{\"a\":1}", 9);
    TableRows::insert(db, QStringLiteral("Template"), {{QStringLiteral("templateid"), QStringLiteral("T1")},
                                                      {QStringLiteral("TemplateName"), QStringLiteral("Business")},
                                                      {QStringLiteral("Template"), blob}});
    TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("D1")},
                                                  {QStringLiteral("Print"), true},
                                                  {QStringLiteral("CheckNo"), 7},
                                                  {QStringLiteral("CheckDate"), QDate(2025, 3, 7)},
                                                  {QStringLiteral("Amount"), QVariant::fromValue(*Money::parse(u"1234.5678"))}});

    // Table and column names match regardless of case ("template", "TemplateID", "DATA"), but key
    // values do not: "t1" finds nothing.
    const auto t = TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), QStringLiteral("T1"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->value(QStringLiteral("Template")).toByteArray(), blob);
    EXPECT_FALSE(TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), QStringLiteral("t1")));

    const auto d = TableRows::first(db, QStringLiteral("data"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->value(QStringLiteral("Amount")).value<Money>(), *Money::parse(u"1234.5678"));
    EXPECT_EQ(d->value(QStringLiteral("CheckDate")).toDate(), QDate(2025, 3, 7));
    // Values are typed by the schema: Amount returns as Money, CheckDate as QDate, Print as bool
    // rather than an integer, and an unwritten column reads as null.
    EXPECT_EQ(d->value(QStringLiteral("Print")).metaType(), QMetaType::fromType<bool>());
    EXPECT_TRUE(d->value(QStringLiteral("Payee1")).isNull());
    EXPECT_EQ(TableRows::count(db, QStringLiteral("DATA")), 1);
}

TEST_F(TableRowsTest, NamesOutsideTheSchemaAreRefused)
{
    // A column name carrying quote and comment characters, a table outside the schema such as
    // sqlite_master, and an unknown key column must each throw StoreError.
    EXPECT_THROW(TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("Payee1\" TEXT); --"), 1}}), StoreError);
    EXPECT_THROW(TableRows::insert(db, QStringLiteral("sqlite_master"), {}), StoreError);
    EXPECT_THROW(TableRows::update(db, QStringLiteral("payee"), QStringLiteral("nope"), 1, {}), StoreError);
}
