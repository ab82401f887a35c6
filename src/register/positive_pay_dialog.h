// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace platform {
class MessageBox;
}

namespace store {
class Database;
}

namespace checkregister {

// Writes a positive pay issue file: a layout, a span of issue dates, the account and the file.
// The file is written whole or not at all; its count and total are shown.
class PositivePayDialog : public QDialog {
    Q_OBJECT
public:
    PositivePayDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr);

    // Writes the file; true when it was written (the dialog then closes).
    bool write();

protected:
    virtual QString askSaveFile(const QString& suggested);
    // Runs the dialog of the user's own layouts.
    virtual void execLayouts();

private:
    void fillFormats();


    store::Database& db_;
    platform::MessageBox& messages_;
    QComboBox* cmbFormat_ = nullptr;
    QDateEdit* dteFrom_ = nullptr;
    QDateEdit* dteTo_ = nullptr;
    QLineEdit* edtAccount_ = nullptr;
    QLineEdit* edtFile_ = nullptr;
};

} // namespace checkregister
