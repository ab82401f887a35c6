// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkdata/pick_list.h"

#include <QDialog>

class QLineEdit;

namespace checkdata {

// The editor of one pick list entry ("Payee" or "Memo"): four single-line
// boxes, Ok and Cancel; Esc cancels. It only edits the lines; its list saves
// them after Ok.
class TfrmPickEntry : public QDialog {
    Q_OBJECT
public:
    // The widest line the tables keep.
    static constexpr int kLineLength = 200;

    explicit TfrmPickEntry(const PickListKind& kind, QWidget* parent = nullptr);

    void setLines(const PickLines& lines);
    PickLines lines() const;

private:
    std::array<QLineEdit*, 4> edits_{};
};

class TfrmPayee : public TfrmPickEntry {
    Q_OBJECT
public:
    explicit TfrmPayee(QWidget* parent = nullptr) : TfrmPickEntry(PickListKind::payees(), parent) {}
};

class TfrmMemo : public TfrmPickEntry {
    Q_OBJECT
public:
    explicit TfrmMemo(QWidget* parent = nullptr) : TfrmPickEntry(PickListKind::memos(), parent) {}
};

} // namespace checkdata
