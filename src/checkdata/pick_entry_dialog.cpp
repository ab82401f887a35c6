// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/pick_entry_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkdata {

// The window flags ask for a title bar without the other window buttons. Each of the four rows
// pairs a label with a box, and box i edits line i of the entry.
TfrmPickEntry::TfrmPickEntry(const PickListKind& kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(kind.editorName);
    setWindowTitle(kind.editorCaption);

    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        // Object names follow the table's field names: for payees the boxes are "edtPayee1" to
        // "edtPayee4", because lineName numbers from 1.
        edit->setObjectName(QStringLiteral("edt") + kind.lineName(i));
        // Longer text would be cut when stored: stop it where it is typed.
        edit->setMaxLength(kLineLength);
        edit->setMinimumWidth(320);
        // labels.value(i) gives an empty text instead of failing when the kind has fewer than four
        // labels.
        auto* label = new QLabel(kind.labels.value(i), this);
        label->setObjectName(QStringLiteral("lbl") + kind.lineName(i));
        label->setBuddy(edit);
        form->addRow(label, edit);
        edits_[i] = edit;
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    edits_[0]->setFocus();
}

void TfrmPickEntry::setLines(const PickLines& lines)
{
    // Box i takes line i, the same order that lines() reads back.
    for (int i = 0; i < 4; ++i)
        edits_[i]->setText(lines[i]);
}

PickLines TfrmPickEntry::lines() const
{
    PickLines lines;
    for (int i = 0; i < 4; ++i)
        lines[i] = edits_[i]->text();
    return lines;
}

} // namespace checkdata
