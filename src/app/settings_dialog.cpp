// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_dialog.h"

#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "store/startup_password.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <exception>

namespace app {

namespace {

// A text the user cannot know, shown masked in place of the stored password.
QString makeStandIn()
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QChar(u'!' + QRandomGenerator::global()->bounded(94));
    return text;
}

} // namespace

// The flags ask for a title bar and close button only, and a fixed size on Windows; the layout's
// SetFixedSize below keeps the size fixed on other platforms too.
TfrmSettings::TfrmSettings(bool passwordSet, std::function<bool(const QString&)> apply,
                           platform::MessageBox& messageBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      apply_(std::move(apply)), messageBox_(messageBox)
{
    setObjectName(QStringLiteral("frmSettings"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);

    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName(QStringLiteral("edtPassword"));
    edtPassword2_ = new QLineEdit(this);
    edtPassword2_->setObjectName(QStringLiteral("edtPassword2"));
    for (QLineEdit* edit : {edtPassword_, edtPassword2_}) {
        edit->setEchoMode(QLineEdit::Password);
        // The start-up question takes no more, so no more can be set here.
        edit->setMaxLength(store::StartupPassword::kMaxLength);
        edit->setMinimumWidth(200);
    }
    auto* lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setBuddy(edtPassword_);
    auto* lblPassword2 = new QLabel(QStringLiteral("Reenter Password:"), this);
    lblPassword2->setObjectName(QStringLiteral("lblPassword2"));
    lblPassword2->setBuddy(edtPassword2_);

    btnOk_ = new QPushButton(QStringLiteral("&OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk_, &QPushButton::clicked, this, &TfrmSettings::btnOkClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* lblNotice = new QLabel(QStringLiteral("The password locks the data: without it nobody can open them, "
                                                "and a forgotten password cannot be recovered."),
                                 this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setWordWrap(true);
    lblNotice->setMaximumWidth(320);

    auto* form = new QFormLayout;
    form->addRow(lblPassword, edtPassword_);
    form->addRow(lblPassword2, edtPassword2_);
    form->addRow(lblNotice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (passwordSet) {
        standIn_ = makeStandIn();
        edtPassword_->setText(standIn_);
        edtPassword2_->setText(standIn_);
    }
    edtPassword_->setFocus();
    edtPassword_->selectAll();
}

void TfrmSettings::btnOkClick()
{
    const QString first = edtPassword_->text();
    if (first != edtPassword2_->text()) {
        messageBox_.error(QStringLiteral("Passwords do not match"));
        return;
    }
    // standIn_ is empty when no password was set; testing it keeps an empty entry in that case
    // from being read as keep, so it goes on to apply_ as a clear.
    if (!standIn_.isEmpty() && first == standIn_) {
        accept(); // the stored password stays
        return;
    }
    // An empty text clears the password, so only a non-empty one is asked about; No leaves the
    // dialog open with the typed text.
    if (!first.isEmpty()
        && !messageBox_.confirm(QStringLiteral("A forgotten password cannot be recovered: without it, nobody can open "
                                               "the data, and backups made from now on need it too.\n\n"
                                               "Set this password?")))
        return;
    try {
        // apply_ returning false leaves the dialog open without a message; an exception shows its
        // message and also leaves it open, so accept() is reached only after apply_ succeeded.
        if (!apply_(first))
            return;
    } catch (const std::exception& e) {
        platform::showError(messageBox_, e);
        return;
    }
    accept();
}

} // namespace app
