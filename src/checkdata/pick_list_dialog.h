// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkdata/pick_list.h"

#include <QDialog>
#include <functional>

class QMenu;
class QTableView;

namespace platform {
class MessageBox;
}

namespace checkdata {

class PickListModel;
class TfrmPickEntry;

// A pick list ("Payees" or "Memos"): the entries of its table, a toolbar and
// a popup menu to add, edit and delete them, and Ok as the only way out; what
// Ok means is the caller's business.
class TfrmPickList : public QDialog {
    Q_OBJECT
public:
    // Shows an editor modally and says whether it ended with Ok; tests put
    // their own in place of exec().
    using EditorRunner = std::function<bool(TfrmPickEntry& editor)>;

    // Reads the list (throws store::StoreError); the first row is current.
    TfrmPickList(store::Database& db, platform::MessageBox& messages, const PickListKind& kind,
                 QWidget* parent = nullptr, EditorRunner runEditor = {});

    // Makes current the entry whose four lines equal `lines` exactly, letter
    // case included; the first row when none does.
    void locate(const PickLines& lines);
    // The current entry's lines; four empty lines when the list is empty.
    PickLines currentLines() const;
    QString currentId() const;

public slots:
    void btnAddClick();
    void miEditClick();
    void btnDeleteClick();
    void btnOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list is left with Ok only: Esc does nothing.
    void reject() override {}

private:
    void selectRow(int row);
    int currentRow() const;
    // Reads the list again and makes the entry with this key current, or
    // the row at `fallbackRow` (kept within the list) when it is gone.
    void reload(const QString& currentId, int fallbackRow);
    bool runEditor(TfrmPickEntry& editor);

    store::Database& db_;
    platform::MessageBox& messages_;
    const PickListKind& kind_;
    EditorRunner runEditor_;
    PickListModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QMenu* menu_ = nullptr;
};

class TfrmPayees : public TfrmPickList {
    Q_OBJECT
public:
    TfrmPayees(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr)
        : TfrmPickList(db, messages, PickListKind::payees(), parent)
    {
    }
};

class TfrmMemos : public TfrmPickList {
    Q_OBJECT
public:
    TfrmMemos(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr)
        : TfrmPickList(db, messages, PickListKind::memos(), parent)
    {
    }
};

// The pick of the check record dialog: shows the list on the entry equal to
// `lines` and, after Ok, puts the current entry's four lines into `lines`
// (four empty lines from an empty list). Returns whether the list ended with
// Ok; false, with the error shown, when the list cannot be read.
bool pickFromList(store::Database& db, platform::MessageBox& messages, const PickListKind& kind, PickLines& lines,
                  QWidget* parent);
inline bool pickPayee(store::Database& db, platform::MessageBox& messages, PickLines& lines, QWidget* parent)
{
    return pickFromList(db, messages, PickListKind::payees(), lines, parent);
}
inline bool pickMemo(store::Database& db, platform::MessageBox& messages, PickLines& lines, QWidget* parent)
{
    return pickFromList(db, messages, PickListKind::memos(), lines, parent);
}

} // namespace checkdata
