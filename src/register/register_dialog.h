// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/check_register.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace platform {
class MessageBox;
}

namespace checkregister {

// The check register window: the list of printed and voided checks with search and filters, void
// with a reason, a voided check's data as a new record, the list as CSV and positive pay files.
class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    RegisterDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr);

    // The entries shown, in the list's order.
    const QList<Entry>& shown() const { return shown_; }
    void selectRow(int row);
    void refresh();

    void voidSelected();
    void reprintSelected();
    void exportCsv();
    void printReport();
    void positivePay();

protected:
    // The reason for voiding `entry`; none when the user cancels.
    virtual std::optional<QString> askVoidReason(const Entry& entry);
    // A file to write; empty when the user cancels.
    virtual QString askSaveFile(const QString& caption, const QString& filter, const QString& suggested);
    // Runs the positive pay dialog.
    virtual void execPositivePay();

private:
    std::optional<Entry> selected() const;
    void updateButtons();

    store::Database& db_;
    platform::MessageBox& messages_;
    QList<Entry> shown_;
    QLineEdit* edtSearch_ = nullptr;
    QCheckBox* chkFrom_ = nullptr;
    QDateEdit* dteFrom_ = nullptr;
    QCheckBox* chkTo_ = nullptr;
    QDateEdit* dteTo_ = nullptr;
    QComboBox* cmbStatus_ = nullptr;
    QLineEdit* edtAccount_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* lblTotals_ = nullptr;
    QPushButton* btnVoid_ = nullptr;
    QPushButton* btnReprint_ = nullptr;
};

} // namespace checkregister
