// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/import_layouts.h"

#include "printing/config_row.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/transaction.h"
#include "store/upgrade.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace checkdata {

namespace {

// The name of the `config` column that holds every saved layout together, as one compact JSON
// array.
const QString kColumn = QStringLiteral("ConfigImportLayouts");

// Lists the columns of the `config` table in the attached `config` schema; field 1 of each
// `table_info` row is the column name, compared here without letter case.
bool hasColumn(store::Database& db)
{
    store::Statement info = db.prepare(QStringLiteral("PRAGMA config.table_info(config)"));
    while (info.next())
        if (info.columnText(1).compare(kColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reduces a column name to its letters and digits in lower case, so "Check No." and "check_no"
// both give "checkno"; matching, apply and unknownColumns compare file columns with layout columns
// only through this key.
QString key(const QString& name)
{
    QString out;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// The stored texts for DateForm and DecimalForm, indexed by each enum's integer value; toJson
// writes by position and fromJson reads back by position, so their order must follow the enums'
// order.
const char* const kDateForms[] = {"locale", "mdy", "dmy", "ymd", "pattern"};
const char* const kDecimals[] = {"locale", "point", "comma"};

QJsonObject toJson(const ImportLayout& layout)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), layout.name);
    o.insert(QStringLiteral("columns"), QJsonArray::fromStringList(layout.columns));
    o.insert(QStringLiteral("targets"), QJsonArray::fromStringList(layout.mapping.targets));
    o.insert(QStringLiteral("dateForm"), QLatin1String(kDateForms[int(layout.mapping.dateForm)]));
    o.insert(QStringLiteral("datePattern"), layout.mapping.datePattern);
    o.insert(QStringLiteral("decimal"), QLatin1String(kDecimals[int(layout.mapping.decimal)]));
    o.insert(QStringLiteral("currencySign"), layout.mapping.currencySign);
    return o;
}

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out << s.toString();
    return out;
}

// A missing or unrecognised dateForm or decimal text leaves the ImportMapping default in place,
// and missing targets are padded with empty ones, so every column of the layout has one target.
ImportLayout fromJson(const QJsonObject& o)
{
    ImportLayout layout;
    layout.name = o.value(QStringLiteral("name")).toString();
    layout.columns = strings(o.value(QStringLiteral("columns")));
    layout.mapping.targets = strings(o.value(QStringLiteral("targets")));
    while (layout.mapping.targets.size() < layout.columns.size())
        layout.mapping.targets << QString();
    // A field this release does not know is not imported rather than guessed.
    for (QString& t : layout.mapping.targets)
        t = ImportMap::fieldNamed(t);
    const QString form = o.value(QStringLiteral("dateForm")).toString();
    for (int i = 0; i < 5; ++i)
        if (form == QLatin1String(kDateForms[i]))
            layout.mapping.dateForm = DateForm(i);
    layout.mapping.datePattern = o.value(QStringLiteral("datePattern")).toString();
    const QString decimal = o.value(QStringLiteral("decimal")).toString();
    for (int i = 0; i < 3; ++i)
        if (decimal == QLatin1String(kDecimals[i]))
            layout.mapping.decimal = DecimalForm(i);
    layout.mapping.currencySign = o.value(QStringLiteral("currencySign")).toString();
    return layout;
}

// Replaces the whole stored array with `layouts`; save and remove therefore load the full list,
// change it and hand all of it back.
void write(store::Database& db, const std::vector<ImportLayout>& layouts)
{
    // A folder whose tables an older release made gets the column the way the start-up adds it.
    if (!hasColumn(db))
        store::Upgrade::AlterTables(db);
    QJsonArray array;
    for (const ImportLayout& l : layouts)
        array.append(toJson(l));
    store::Transaction transaction(db);
    printing::ConfigRow::write(db, {{kColumn, QJsonDocument(array).toJson(QJsonDocument::Compact)}});
    transaction.commit();
}

} // namespace

std::vector<ImportLayout> ImportLayouts::load(store::Database& db)
{
    std::vector<ImportLayout> layouts;
    if (!hasColumn(db))
        return layouts;
    // Only the first `config` row by rowid is read; no row, or a NULL value, gives no layouts.
    store::Statement q = db.prepare(QStringLiteral("SELECT ConfigImportLayouts FROM config ORDER BY rowid LIMIT 1"));
    if (!q.next() || q.isNull(0))
        return layouts;
    // A value that is not valid JSON, or not an array, gives an empty array and so no layouts
    // rather than an error.
    const QJsonDocument doc = QJsonDocument::fromJson(q.columnBlob(0));
    for (const QJsonValue& v : doc.array()) {
        ImportLayout layout = fromJson(v.toObject());
        // Entries with a blank name are dropped, as save never writes them.
        if (!layout.name.trimmed().isEmpty())
            layouts.push_back(std::move(layout));
    }
    return layouts;
}

void ImportLayouts::save(store::Database& db, const ImportLayout& layout)
{
    if (layout.name.trimmed().isEmpty())
        throw ImportError(QStringLiteral("Give the layout a name."));
    // The trimmed name is stored. Every stored layout whose name matches, ignoring case, is
    // overwritten where it stands, so the list keeps its order; a new name goes to the end.
    std::vector<ImportLayout> layouts = load(db);
    ImportLayout saved = layout;
    saved.name = layout.name.trimmed();
    bool replaced = false;
    for (ImportLayout& l : layouts)
        if (l.name.compare(saved.name, Qt::CaseInsensitive) == 0) {
            l = saved;
            replaced = true;
        }
    if (!replaced)
        layouts.push_back(saved);
    write(db, layouts);
}

bool ImportLayouts::remove(store::Database& db, const QString& name)
{
    std::vector<ImportLayout> layouts = load(db);
    // Every layout whose name matches the trimmed name, ignoring case, is removed; when remove_if
    // moves none, it returns end() and nothing is written.
    const auto end = std::remove_if(layouts.begin(), layouts.end(), [&name](const ImportLayout& l) {
        return l.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (end == layouts.end())
        return false;
    layouts.erase(end, layouts.end());
    write(db, layouts);
    return true;
}

std::optional<ImportLayout> ImportLayouts::named(const std::vector<ImportLayout>& layouts, const QString& name)
{
    for (const ImportLayout& l : layouts)
        if (l.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return l;
    return std::nullopt;
}

// The column count must agree and each column's key must match its counterpart at the same
// position. A layout made for ["Check No.", "Payee"] matches a file with ["check_no", "PAYEE"],
// but not one with ["Payee", "Check No."].
std::optional<ImportLayout> ImportLayouts::matching(const std::vector<ImportLayout>& layouts, const QStringList& columns)
{
    for (const ImportLayout& l : layouts) {
        if (l.columns.size() != columns.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < columns.size() && same; ++i)
            same = key(l.columns[i]) == key(columns[i]);
        if (same)
            return l;
    }
    return std::nullopt;
}

// The dates, decimals and currency sign come over unchanged; only the targets are rebuilt for the
// file's columns. If several layout columns share a key, the last one's target wins, and a file
// column with no match gets an empty target.
ImportMapping ImportLayouts::apply(const ImportLayout& layout, const QStringList& columns)
{
    ImportMapping mapping = layout.mapping;
    mapping.targets.clear();
    for (const QString& c : columns) {
        QString target;
        for (qsizetype i = 0; i < layout.columns.size(); ++i)
            if (key(layout.columns[i]) == key(c))
                target = layout.mapping.targets.value(i);
        mapping.targets << target;
    }
    return mapping;
}

// Keeps the file's order, and a repeated unknown name is listed each time it appears.
QStringList ImportLayouts::unknownColumns(const ImportLayout& layout, const QStringList& columns)
{
    QStringList unknown;
    for (const QString& c : columns) {
        bool known = false;
        for (const QString& l : layout.columns)
            known |= key(l) == key(c);
        if (!known)
            unknown << c;
    }
    return unknown;
}

} // namespace checkdata
