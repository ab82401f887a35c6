// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/positive_pay.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace platform {
class MessageBox;
}

namespace checkregister {

// The user's own positive pay layouts: each a name, CSV or fixed-width lines, and a table of
// fields, one row each, with the line it belongs to (header, detail, trailer), its kind, width,
// padding, alignment, date pattern, amount form and texts. Save keeps them in the data folder;
// Cancel keeps nothing.
class PayLayoutDialog : public QDialog {
    Q_OBJECT
public:
    PayLayoutDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr);

    enum Column { Section, Kind, Title, Width, Pad, Align, DatePattern, Amount, Text, VoidText, ColumnCount };

    // A new layout, starting as a copy of the named one (shipped or the user's).
    void addLayout(const QString& copyOf);
    void removeLayout();
    void addField();
    void removeField();
    // Checks and saves every layout; false (with a message) when one cannot be saved.
    bool save();

    const QList<PayFormat>& layouts() const { return layouts_; }

private:
    void showLayout(int index);
    // The widgets' values back into the layout shown; false with a message when a field is wrong.
    bool takeShown();
    void setRow(int row, const QString& section, const PayField& field);

    store::Database& db_;
    platform::MessageBox& messages_;
    QList<PayFormat> layouts_;
    int shown_ = -1;
    QListWidget* lstLayouts_ = nullptr;
    QLineEdit* edtName_ = nullptr;
    QCheckBox* chkFixedWidth_ = nullptr;
    QLineEdit* edtSeparator_ = nullptr;
    QCheckBox* chkTitleLine_ = nullptr;
    QCheckBox* chkRefuseNonAscii_ = nullptr;
    QComboBox* cmbCopyOf_ = nullptr;
    QTableWidget* gridFields_ = nullptr;
};

} // namespace checkregister
