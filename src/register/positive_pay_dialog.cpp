// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/positive_pay_dialog.h"

#include "platform/message_box.h"
#include "platform/settings.h"
#include "register/pay_layout_dialog.h"
#include "register/positive_pay.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkregister {

namespace {
// Settings group shared by the register's dialogs. The "PositivePayFolder" key under it is read by
// askSaveFile and written by write(), so the browse dialog opens where the last positive pay file
// went.
const QString kGroup = QStringLiteral("Register");
}

// Builds the form and wires its buttons. The dialog closes through accept() only after write()
// succeeds; Cancel rejects without writing.
PositivePayDialog::PositivePayDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent)
    : QDialog(parent), db_(db), messages_(messages)
{
    setObjectName(QStringLiteral("frmPositivePay"));
    setWindowTitle(QStringLiteral("Positive Pay File"));
    cmbFormat_ = new QComboBox(this);
    cmbFormat_->setObjectName(QStringLiteral("cmbFormat"));
    // On this first fill nothing was chosen yet, so the combo keeps whichever layout Qt made
    // current when the first item was added.
    fillFormats();
    auto* layouts = new QPushButton(QStringLiteral("&Layouts..."), this);
    layouts->setObjectName(QStringLiteral("btnLayouts"));
    // Without auto-default, Enter in a field goes to the button box's OK rather than to this
    // button.
    layouts->setAutoDefault(false);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(cmbFormat_, 1);
    formatRow->addWidget(layouts);
    const QDate today = QDate::currentDate();
    // The span defaults to the current month so far: on the 17th it runs from the 1st to the 17th.
    dteFrom_ = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dteFrom_->setObjectName(QStringLiteral("dteFrom"));
    dteFrom_->setCalendarPopup(true);
    dteTo_ = new QDateEdit(today, this);
    dteTo_->setObjectName(QStringLiteral("dteTo"));
    dteTo_->setCalendarPopup(true);
    edtAccount_ = new QLineEdit(this);
    edtAccount_->setObjectName(QStringLiteral("edtAccount"));
    edtAccount_->setPlaceholderText(QStringLiteral("every account"));
    edtFile_ = new QLineEdit(this);
    edtFile_->setObjectName(QStringLiteral("edtFile"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFile_, 1);
    fileRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("La&yout:"), formatRow);
    form->addRow(QStringLiteral("Issued &from:"), dteFrom_);
    form->addRow(QStringLiteral("&to:"), dteTo_);
    form->addRow(QStringLiteral("&Account:"), edtAccount_);
    form->addRow(QStringLiteral("&File:"), fileRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btnBox"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, [this] {
        // Offers the typed name, or positive-pay.csv when the field is empty. QDir::filePath in
        // askSaveFile keeps an absolute path unchanged, so a full path already in the field is
        // offered as is.
        const QString file = askSaveFile(edtFile_->text().isEmpty() ? QStringLiteral("positive-pay.csv") : edtFile_->text());
        if (!file.isEmpty())
            edtFile_->setText(QDir::toNativeSeparators(file));
    });
    connect(layouts, &QPushButton::clicked, this, [this] {
        // Layouts may have been added, renamed or deleted in the layouts dialog, so the combo is
        // rebuilt; fillFormats keeps the current name when it still exists.
        execLayouts();
        fillFormats();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // On failure write() has already shown the message, and the dialog stays open with the
        // user's entries intact.
        if (write())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PositivePayDialog::fillFormats()
{
    // Saved before clear(), because clearing drops the current text.
    const QString chosen = cmbFormat_->currentText();
    cmbFormat_->clear();
    try {
        for (const PayFormat& f : allFormats(db_))
            cmbFormat_->addItem(f.name);
    } catch (const std::exception& e) {
        // If loading fails partway, the combo keeps whatever layouts were added before the
        // exception.
        messages_.error(text::errorMessage(e));
    }
    // When the previous name is gone, the first layout stays selected.
    if (const int at = cmbFormat_->findText(chosen); at >= 0)
        cmbFormat_->setCurrentIndex(at);
}

void PositivePayDialog::execLayouts()
{
    // Modal; its result is ignored because the caller always refills the layouts afterwards.
    PayLayoutDialog dialog(db_, messages_, this);
    dialog.exec();
}

bool PositivePayDialog::write()
{
    // The checks run in order (file, then dates, then layout), and only the first failure is
    // reported. A span of one day (from equal to to) passes.
    if (edtFile_->text().trimmed().isEmpty()) {
        messages_.warning(QStringLiteral("Choose the file to write."));
        return false;
    }
    if (dteFrom_->date() > dteTo_->date()) {
        messages_.warning(QStringLiteral("The first day comes after the last."));
        return false;
    }
    try {
        // The layout is looked up by its displayed name. When none matches, the error goes through
        // the catch below and shows as an error, not a warning.
        const std::optional<PayFormat> format = findFormat(db_, cmbFormat_->currentText());
        if (!format)
            throw RegisterError(QStringLiteral("Choose a layout."));
        const PayChecks checks = positivePayChecks(db_, dteFrom_->date(), dteTo_->date(), edtAccount_->text());
        QString written;
        // `written` receives the path actually written, which may differ from the typed text. The
        // settings and the message use that path.
        const PayFile file = writePositivePay(*format, checks.checks, QDate::currentDate(), edtFile_->text().trimmed(), &written);
        // Reached only when writing did not throw, so a failed write never moves the remembered
        // folder.
        platform::Settings::rememberFolder(kGroup, QStringLiteral("PositivePayFolder"), written);
        // For example, 3 checks totalling 1234.5 give "3 check(s), total 1,234.50, written to …"
        // in an English locale.
        QString text = QStringLiteral("%1 check(s), total %2, written to %3.")
                           .arg(file.count)
                           .arg(file.total.toLocaleString(QLocale()))
                           .arg(QDir::toNativeSeparators(written));
        if (checks.leftOut > 0)
            text += QStringLiteral("\n%1 check(s) without a number or an amount were left out.").arg(checks.leftOut);
        messages_.information(text);
        return true;
    } catch (const std::exception& e) {
        messages_.error(text::errorMessage(e));
        return false;
    }
}

QString PositivePayDialog::askSaveFile(const QString& suggested)
{
    const QString start = platform::Settings::startFolder(kGroup, QStringLiteral("PositivePayFolder"));
    // The suggested name is placed in the remembered start folder unless it is already an absolute
    // path.
    return QFileDialog::getSaveFileName(this, QStringLiteral("Positive Pay File"), QDir(start).filePath(suggested));
}

} // namespace checkregister
