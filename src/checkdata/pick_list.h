// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace checkdata {

// The four lines of a payee or a memo text, as on the check.
using PickLines = std::array<QString, 4>;

// What tells the payee list from the memo list: the table and its fields,
// and every name and text the two dialogs show.
struct PickListKind {
    QString table;        // "payee"
    QString keyField;     // "PayeeID"
    QString lineField;    // "Payee": the lines are Payee1 to Payee4
    QString listName;     // object name of the list dialog, "frmPayees"
    QString listCaption;  // "Payees"
    QString gridName;     // "gridPayees"
    QStringList columnTitles;
    QString editorName;   // "frmPayee"
    QString editorCaption;
    QStringList labels;   // of the editor's four boxes
    QString addHint;      // toolbar
    QString deleteHint;
    QString addItem;      // popup menu
    QString editItem;
    QString deleteItem;
    QString deleteQuestion;

    QString lineName(int line) const { return lineField + QString::number(line + 1); } // line 0 to 3

    static const PickListKind& payees();
    static const PickListKind& memos();
};

struct PickEntry {
    QString id;
    PickLines lines;
};

// The rows of a pick list table. Every function throws store::StoreError.
namespace PickList {
// Every entry, ordered by the four lines (the table's index), then by key.
std::vector<PickEntry> entries(store::Database& db, const PickListKind& kind);
// Adds an entry under a new key and returns the key.
QString add(store::Database& db, const PickListKind& kind, const PickLines& lines);
// Sets the lines of the entry with this key; false when there is none.
bool update(store::Database& db, const PickListKind& kind, const QString& id, const PickLines& lines);
void remove(store::Database& db, const PickListKind& kind, const QString& id);
// The entry with this key, if any (an absent line reads as empty).
std::optional<PickEntry> find(store::Database& db, const PickListKind& kind, const QString& id);

// Position of the first entry whose four lines equal `lines` exactly,
// letter case included; -1 when none does.
int indexOf(const std::vector<PickEntry>& entries, const PickLines& lines);

} // namespace PickList

} // namespace checkdata
