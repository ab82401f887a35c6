// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_name_dialog.h"

#include "platform/message_box.h"
#include "platform/page_keys.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace templates {

namespace {

// Both template dialogs serve the template list and share its help topic.
constexpr int kHelpTopic = 14;

} // namespace

// Customizing the window hints down to a title bar leaves the dialog without a close box.
TfrmTemplateName::TfrmTemplateName(platform::MessageBox& messageBox, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), messageBox_(messageBox)
{
    setObjectName(QStringLiteral("frmTemplateName"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Template Name"));

    auto* label = new QLabel(QStringLiteral("Template Name:"), this);
    label->setObjectName(QStringLiteral("lblTemplateName"));
    edtTemplateName_ = new QLineEdit(this);
    edtTemplateName_->setObjectName(QStringLiteral("edtTemplateName"));
    // Typing stops at 50 characters, and longer text handed to setTemplateName is cut to 50 as
    // well.
    edtTemplateName_->setMaxLength(50);
    edtTemplateName_->setMinimumWidth(320);
    label->setBuddy(edtTemplateName_);

    auto* buttons = new QDialogButtonBox(this);
    btnOK_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    // As default and auto-default button, OK is also pressed by Enter in the edit box, so Enter
    // goes through the blank check too.
    btnOK_->setAutoDefault(true);
    // The button decides itself whether the dialog may end.
    connect(btnOK_, &QPushButton::clicked, this, &TfrmTemplateName::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtTemplateName_);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // SetFixedSize fixes the dialog at its layout's size hint, so it cannot be resized, and
    // centreOn sees that size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmTemplateName::setTemplateName(const QString& name)
{
    edtTemplateName_->setText(name);
}

QString TfrmTemplateName::templateName() const
{
    return edtTemplateName_->text();
}

void TfrmTemplateName::btnOKClick()
{
    // Only the check trims: "   " is refused, while " Cheque " is accepted and handed back with
    // its blanks.
    if (edtTemplateName_->text().trimmed().isEmpty()) {
        messageBox_.error(QStringLiteral("Template name cannot be blank."));
        // The dialog stays open, and focus returns to the edit box so the name can be corrected.
        edtTemplateName_->setFocus();
        return;
    }
    accept();
}

void TfrmTemplateName::showEvent(QShowEvent* event)
{
    // Focus and selection are set after the base show, so the first keystroke replaces the whole
    // proposed name.
    QDialog::showEvent(event);
    edtTemplateName_->setFocus();
    edtTemplateName_->selectAll();
}

} // namespace templates
