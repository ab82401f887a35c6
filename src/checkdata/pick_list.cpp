// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/pick_list.h"

#include "store/common_routines.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_rows.h"

#include <QVariantMap>

namespace checkdata {

namespace {

// Every name and text comes from the singular word. For "Payee" this gives "PayeeID", "frmPayees",
// "gridPayees", "frmPayee", the labels "Payee:" to "Payee 4:" and "Delete selected Payee?".
PickListKind makeKind(const QString& singular, const QString& table, const QStringList& titles)
{
    PickListKind k;
    k.table = table;
    k.keyField = singular + QStringLiteral("ID");
    k.lineField = singular;
    // The plural is the singular with an 's' appended.
    k.listName = QStringLiteral("frm") + singular + u's';
    k.listCaption = singular + u's';
    k.gridName = QStringLiteral("grid") + singular + u's';
    k.columnTitles = titles;
    k.editorName = QStringLiteral("frm") + singular;
    k.editorCaption = singular;
    k.labels = {singular + u':', singular + QStringLiteral(" 2:"), singular + QStringLiteral(" 3:"),
                singular + QStringLiteral(" 4:")};
    k.addHint = QStringLiteral("New ") + singular;
    k.deleteHint = QStringLiteral("Delete ") + singular;
    k.addItem = QStringLiteral("Add ") + singular;
    k.editItem = QStringLiteral("Edit ") + singular;
    k.deleteItem = QStringLiteral("Delete ") + singular;
    k.deleteQuestion = QStringLiteral("Delete selected ") + singular + u'?';
    return k;
}

// The map is keyed by field name (Payee1 to Payee4), so each line goes to its own column.
QVariantMap lineValues(const PickListKind& kind, const PickLines& lines)
{
    QVariantMap values;
    for (int i = 0; i < 4; ++i)
        values.insert(kind.lineName(i), lines[i]);
    return values;
}

// The names come from the two fixed descriptions above, never from outside.
QString selectColumns(const PickListKind& kind)
{
    // The key comes first, so readEntry finds it in column 0 and the lines in columns 1 to 4. For
    // memos this reads "SELECT MemoID, Memo1, Memo2, Memo3, Memo4 FROM memo".
    return QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
        .arg(kind.keyField, kind.lineName(0), kind.lineName(1), kind.lineName(2), kind.lineName(3), kind.table);
}

// Reads the current row of a statement built on selectColumns, whose column order this assumes.
PickEntry readEntry(const store::Statement& q)
{
    PickEntry e;
    e.id = q.columnText(0);
    for (int i = 0; i < 4; ++i)
        e.lines[i] = q.columnText(i + 1);
    return e;
}

} // namespace

// The description is built once, on the first call. The returned reference stays valid for the
// rest of the run, so dialogs may keep it.
const PickListKind& PickListKind::payees()
{
    // The payee list's titles carry no blank before the number, unlike the memo list's.
    static const PickListKind kind = makeKind(QStringLiteral("Payee"), QStringLiteral("payee"),
                                              {"Payee1", "Payee2", "Payee3", "Payee4"});
    return kind;
}

const PickListKind& PickListKind::memos()
{
    static const PickListKind kind = makeKind(QStringLiteral("Memo"), QStringLiteral("memo"),
                                              {"Memo 1", "Memo 2", "Memo 3", "Memo 4"});
    return kind;
}

std::vector<PickEntry> PickList::entries(store::Database& db, const PickListKind& kind)
{
    // Sorting by key last gives a fixed order to entries whose four lines are equal.
    store::Statement q = db.prepare(selectColumns(kind) + QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
                                                              .arg(kind.lineName(0), kind.lineName(1), kind.lineName(2),
                                                                   kind.lineName(3), kind.keyField));
    std::vector<PickEntry> result;
    while (q.next())
        result.push_back(readEntry(q));
    return result;
}

QString PickList::add(store::Database& db, const PickListKind& kind, const PickLines& lines)
{
    // The key is made here rather than by the table, so it can be returned to the caller.
    const QString id = store::NewKeyText();
    QVariantMap values = lineValues(kind, lines);
    values.insert(kind.keyField, id);
    store::TableRows::insert(db, kind.table, values);
    return id;
}

bool PickList::update(store::Database& db, const PickListKind& kind, const QString& id, const PickLines& lines)
{
    // The result is true only when the store reports at least one changed row.
    return store::TableRows::update(db, kind.table, kind.keyField, id, lineValues(kind, lines)) > 0;
}

void PickList::remove(store::Database& db, const PickListKind& kind, const QString& id)
{
    store::TableRows::remove(db, kind.table, kind.keyField, id);
}

std::optional<PickEntry> PickList::find(store::Database& db, const PickListKind& kind, const QString& id)
{
    // The key is bound as a parameter; only the table and field names are placed in the text.
    store::Statement q = db.prepare(selectColumns(kind) + QStringLiteral(" WHERE %1 = ?").arg(kind.keyField));
    q.bind(1, id);
    // Only the first matching row is read.
    if (!q.next())
        return std::nullopt;
    return readEntry(q);
}

int PickList::indexOf(const std::vector<PickEntry>& entries, const PickLines& lines)
{
    // This is a linear scan. Array equality compares all four strings, letter case included.
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[i].lines == lines)
            return i;
    }
    return -1;
}

} // namespace checkdata
