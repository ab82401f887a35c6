// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/schema.h"

#include "store/store_error.h"

namespace store {

namespace {

ColumnDef key(const char* name) { return {QString::fromLatin1(name), ColumnType::Key, Schema::kKeyWidth}; }
ColumnDef text(const char* name, int width) { return {QString::fromLatin1(name), ColumnType::Text, width}; }
ColumnDef integer(const char* name) { return {QString::fromLatin1(name), ColumnType::Integer}; }
ColumnDef boolean(const char* name) { return {QString::fromLatin1(name), ColumnType::Boolean}; }
ColumnDef upgradeText(const char* name, int width)
{
    ColumnDef c = text(name, width);
    c.addedByUpgrade = true;
    return c;
}

void addLines(std::vector<ColumnDef>& columns, const char* stem, int width)
{
    for (int i = 1; i <= 4; ++i)
        columns.push_back({QString::fromLatin1(stem) + QString::number(i), ColumnType::Text, width});
}

std::vector<ColumnDef> templateColumns()
{
    // TemplatePaperType is an upgrade column of `template`, but `update`
    // has always shipped with it.
    return {key("TemplateID"), text("TemplateName", 50),
            {QStringLiteral("Template"), ColumnType::Blob}, text("TemplatePaperType", 100)};
}

// `check` receives whole rows of `data` by position, so both tables share
// this one list. The upgrade column goes last, where ALTER TABLE puts it.
std::vector<ColumnDef> checkColumns()
{
    std::vector<ColumnDef> c{key("DataID"), boolean("Print"), integer("CheckNo"),
                             {QStringLiteral("CheckDate"), ColumnType::Date}};
    addLines(c, "Payee", 512);
    addLines(c, "PayeeCalc", 200);
    addLines(c, "Memo", 512);
    addLines(c, "MemoCalc", 200);
    c.push_back({QStringLiteral("Amount"), ColumnType::Money});
    c.push_back(text("AmountInWords", 512));
    c.push_back(text("MICR", 50));
    c.push_back(text("DataRoutingNumber", 20));
    c.push_back(text("DataAccountNumber", 20));
    addLines(c, "DataPersonalInfo", 200);
    addLines(c, "DataBankingInfo", 200);
    c.push_back(upgradeText("DataFractional", 20));
    return c;
}

std::vector<TableDef> makeTables()
{
    std::vector<TableDef> t;

    TableDef templ{QStringLiteral("template"), templateColumns(), {}, true};
    templ.columns[3].addedByUpgrade = true;
    // The paper type comes after the template's blob in a row: reading it from the row would
    // read and decrypt every page of the blob. The start-up compares the paper types of both
    // tables, so each has an index that holds them beside the key.
    const IndexDef paperTypes{QStringLiteral("TemplatePaperTypeIdx"),
                              {QStringLiteral("TemplateID"), QStringLiteral("TemplatePaperType")}, true};
    templ.indexes = {{QStringLiteral("TemplateNameIdx"), {QStringLiteral("TemplateName")}},
                     {QStringLiteral("TemplateIDIdx"), {QStringLiteral("TemplateID")}}, paperTypes};
    t.push_back(templ);

    TableDef update{QStringLiteral("update"), templateColumns(), {}, false};
    update.indexes = {{QStringLiteral("TemplateNameIdx"), {QStringLiteral("TemplateName")}}, paperTypes};
    t.push_back(update);

    TableDef config{QStringLiteral("config"), {}, {}, true};
    auto& cc = config.columns;
    cc = {key("ConfigID"), key("ConfigTemplateID"), boolean("ConfigBlank"), integer("ConfigCheckNo"),
          integer("ConfigNoOfChecks"), text("ConfigRoutingNumber", 20), text("ConfigAccountNumber", 20)};
    addLines(cc, "ConfigPersonalInfo", 200);
    addLines(cc, "ConfigBankingInfo", 200);
    cc.push_back(boolean("ConfigPrintCheckNo"));
    cc.push_back(integer("ConfigCheckColor"));
    cc.push_back(integer("ConfigLineColor"));
    cc.push_back(boolean("ConfigLabels"));
    cc.push_back(boolean("ConfigLines"));
    cc.push_back(upgradeText("ConfigFractional", 20));
    // The import's saved column layouts, as a JSON array.
    cc.push_back({QStringLiteral("ConfigImportLayouts"), ColumnType::Blob, 0, true});
    // The user's own positive pay layouts, as a JSON array.
    cc.push_back({QStringLiteral("ConfigPositivePayLayouts"), ColumnType::Blob, 0, true});
    t.push_back(config);

    TableDef data{QStringLiteral("data"), checkColumns(), {}, true};
    data.indexes = {{QStringLiteral("CheckNoIdx"), {QStringLiteral("CheckNo")}}};
    t.push_back(data);

    t.push_back(TableDef{QStringLiteral("check"), checkColumns(), {}, true});

    TableDef payee{QStringLiteral("payee"), {key("PayeeID")}, {}, false};
    addLines(payee.columns, "Payee", 200);
    payee.indexes = {{QStringLiteral("PayeeIdx"),
                      {QStringLiteral("Payee1"), QStringLiteral("Payee2"), QStringLiteral("Payee3"),
                       QStringLiteral("Payee4")}}};
    t.push_back(payee);

    TableDef memo{QStringLiteral("memo"), {key("MemoID")}, {}, false};
    addLines(memo.columns, "Memo", 200);
    memo.indexes = {{QStringLiteral("MemoIdx"),
                     {QStringLiteral("Memo1"), QStringLiteral("Memo2"), QStringLiteral("Memo3"),
                      QStringLiteral("Memo4")}}};
    t.push_back(memo);

    // The check register: one row per check that went out or was voided. Rows are never
    // deleted, only voided.
    TableDef reg{QStringLiteral("register"), {}, {}, true};
    reg.addedByUpgrade = true;
    auto& rc = reg.columns;
    rc = {key("RegisterID"), integer("RegisterCheckNo"), text("RegisterRoutingNumber", 20),
          text("RegisterAccountNumber", 20), {QStringLiteral("RegisterCheckDate"), ColumnType::Date}};
    addLines(rc, "RegisterPayee", 512);
    rc.push_back({QStringLiteral("RegisterAmount"), ColumnType::Money});
    rc.push_back(text("RegisterAmountInWords", 512));
    addLines(rc, "RegisterMemo", 512);
    rc.push_back(text("RegisterTemplateName", 50));
    rc.push_back(text("RegisterOutput", 512));
    rc.push_back(text("RegisterPrinted", 20));
    rc.push_back(text("RegisterStatus", 12));
    rc.push_back(integer("RegisterReprintNo"));
    rc.push_back(text("RegisterVoidReason", 200));
    rc.push_back(text("RegisterVoided", 20));
    rc.push_back(key("RegisterDataID"));
    rc.push_back(key("RegisterRunID"));
    reg.indexes = {{QStringLiteral("RegisterCheckNoIdx"), {QStringLiteral("RegisterCheckNo")}}};
    t.push_back(reg);

    // The start-up password is kept as a salted hash in SettingPasswordHash;
    // SettingPassword stays empty and is read only to take over the clear
    // text of older data folders.
    t.push_back(TableDef{QStringLiteral("setting"),
                         {text("SettingID", 8), text("SettingPassword", 25), upgradeText("SettingPasswordHash", 200)},
                         {}, false});
    return t;
}

} // namespace

QString ColumnDef::sqlType() const
{
    switch (type) {
    case ColumnType::Key:
    case ColumnType::Text: return QStringLiteral("VARCHAR(%1)").arg(width);
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Boolean: return QStringLiteral("BOOLEAN");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::Money: return QStringLiteral("MONEY");
    case ColumnType::Blob: return QStringLiteral("BLOB");
    }
    return {};
}

const ColumnDef* TableDef::column(const QString& columnName) const
{
    for (const ColumnDef& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    for (const IndexDef& i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QStringList TableDef::columnNames(bool withUpgradeColumns) const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        if (withUpgradeColumns || !c.addedByUpgrade)
            names << c.name;
    return names;
}

const std::vector<TableDef>& Schema::tables()
{
    static const std::vector<TableDef> all = makeTables();
    return all;
}

const TableDef* Schema::find(const QString& tableName)
{
    for (const TableDef& t : tables())
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef& Schema::table(const QString& tableName)
{
    if (const TableDef* t = find(tableName))
        return *t;
    throw StoreError(QStringLiteral("Unknown table %1").arg(tableName));
}

QString Schema::quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace store
