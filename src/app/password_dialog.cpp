// SPDX-License-Identifier: GPL-3.0-or-later
#include "password_dialog.h"

#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "store/startup_password.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// Whether the entered text is right is decided by check_ alone; the dialog only reports a wrong
// entry and waits for another. messageBox is kept by reference, so it must outlive the dialog.
TfrmPassword::TfrmPassword(std::function<bool(const QString&)> check, platform::MessageBox& messageBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      check_(std::move(check)), messageBox_(messageBox)
{
    setObjectName(QStringLiteral("frmPassword"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere Password"));
    setModal(true);

    lblPassword_ = new QLabel(QStringLiteral("Password:"), this);
    lblPassword_->setObjectName(QStringLiteral("lblPassword"));
    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName(QStringLiteral("edtPassword"));
    // Password echo hides the typed characters in the field.
    edtPassword_->setEchoMode(QLineEdit::Password);
    // The stored password is cut to this length: a longer entry of it is typed as far as it goes.
    edtPassword_->setMaxLength(store::StartupPassword::kMaxLength);
    edtPassword_->setMinimumWidth(200);
    lblPassword_->setBuddy(edtPassword_);
    btnOk_ = new QPushButton(QStringLiteral("OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    // As the default button, OK is pressed by Enter in the line edit, so typing the password and
    // pressing Enter runs the check.
    btnOk_->setDefault(true);
    btnOk_->setAutoDefault(true);
    connect(btnOk_, &QPushButton::clicked, this, &TfrmPassword::btnOkClick);

    auto* row = new QHBoxLayout;
    row->addWidget(lblPassword_);
    row->addWidget(edtPassword_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    edtPassword_->setFocus();
}

void TfrmPassword::askForBackup()
{
    setWindowTitle(QStringLiteral("Password of the Backup"));
    lblPassword_->setText(QStringLiteral("Backup password:"));
    // The backup may have been made under a password of any length.
    edtPassword_->setMaxLength(32767);
}

void TfrmPassword::btnOkClick()
{
    // With no check_ function, no entry is accepted: every press of OK reports an incorrect
    // password.
    if (check_ && check_(edtPassword_->text())) {
        accept();
        return;
    }
    messageBox_.information(QStringLiteral("Incorrect password."));
    // Selecting the rejected text lets the next attempt overwrite it at once; the dialog stays
    // open for as many tries as the user makes.
    edtPassword_->selectAll();
    edtPassword_->setFocus();
}

} // namespace app
