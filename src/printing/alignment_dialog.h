// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"
#include "report/printer_output.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace printing {

// The printer alignment dialog: the horizontal and vertical offset of one printer, in inches or
// millimetres as the user's locale measures. OK keeps them for the printer named in the box.
class TfrmAlignment : public QDialog {
    Q_OBJECT
public:
    TfrmAlignment(const QString& printerName, QWidget* parent = nullptr);

    QString printerName() const;
    report::PrinterOffset offset() const;  // inches, as typed
    bool metric() const { return metric_; }

    // Where the dialog tells what it cannot do (a window's own message box when none is set).
    void setMessageBox(platform::MessageBox* box) { messageBox_ = box; }

    // Keeps the offsets for the printer and closes; stays open, with everything as typed, when
    // no printer is named or the settings cannot be written, and says why.
    void accept() override;

signals:
    // "Print Alignment Test": print the test page on `printerName` with `offset`.
    void alignmentTestRequested(const QString& printerName, report::PrinterOffset offset);

private:
    void loadPrinter();
    platform::MessageBox& messageBox();

    bool metric_ = false;
    QComboBox* cmbPrinter_ = nullptr;
    QDoubleSpinBox* spnHorizontal_ = nullptr;
    QDoubleSpinBox* spnVertical_ = nullptr;
    platform::MessageBox* messageBox_ = nullptr;
    std::unique_ptr<platform::MessageBox> ownMessageBox_;
};

} // namespace printing
