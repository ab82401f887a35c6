// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/alignment_dialog.h"

#include "platform/error_box.h"
#include "platform/page_keys.h"
#include "platform/widget_message_box.h"
#include "printing/printer_alignment.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

namespace {

// The dialog belongs to the print preview and shares its help topic.
constexpr int kHelpTopic = 18;

// Offsets are stored in inches. When the locale is metric, the spin boxes show millimetres,
// multiplied by this factor.
constexpr double kMillimetresPerInch = 25.4;

} // namespace

TfrmAlignment::TfrmAlignment(const QString& printerName, QWidget* parent)
    : QDialog(parent)
    , metric_(QLocale().measurementSystem() == QLocale::MetricSystem)
{
    setObjectName(QStringLiteral("frmAlignment"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Printer Alignment"));

    cmbPrinter_ = new QComboBox(this);
    cmbPrinter_->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter_->setEditable(true);
    cmbPrinter_->addItems(QPrinterInfo::availablePrinterNames());
    // A printer that is not installed stays as a choice, so its stored offsets can still be
    // edited.
    if (!printerName.isEmpty() && cmbPrinter_->findText(printerName) < 0)
        cmbPrinter_->addItem(printerName);
    cmbPrinter_->setCurrentText(printerName);

    // Range and step are given in inches and scaled to the shown unit. A stored 0.1 in shows as
    // 2.54 mm.
    const double scale = metric_ ? kMillimetresPerInch : 1.0;
    auto spin = [&](const char* name) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(2);
        box->setRange(-printing::kMaxPrinterOffset * scale, printing::kMaxPrinterOffset * scale);
        box->setSingleStep(printing::kPrinterOffsetStep * scale);
        box->setSuffix(metric_ ? QStringLiteral(" mm") : QStringLiteral(" in"));
        return box;
    };
    spnHorizontal_ = spin("spnHorizontal");
    spnVertical_ = spin("spnVertical");

    auto* rule = new QLabel(QStringLiteral("A positive horizontal offset moves everything printed on this printer "
                                           "to the right, a positive vertical offset moves it down."),
                            this);
    rule->setObjectName(QStringLiteral("lblAlignmentRule"));
    rule->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), cmbPrinter_);
    form->addRow(QStringLiteral("&Horizontal offset:"), spnHorizontal_);
    form->addRow(QStringLiteral("&Vertical offset:"), spnVertical_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    QPushButton* test = buttons->addButton(QStringLiteral("Print Alignment &Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("btnAlignmentTest"));
    // Enter after a test keeps the offsets (OK); it never prints another test page.
    test->setAutoDefault(false);
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
        ok->setAutoDefault(true);
        ok->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAlignment::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmAlignment::reject);
    // The test uses the offsets now in the spin boxes, not the stored ones, so an offset can be
    // tried before OK.
    connect(test, &QPushButton::clicked, this, [this] { emit alignmentTestRequested(this->printerName(), offset()); });
    // Each change of printer name, typed or chosen, replaces the spin values with the offsets
    // stored for that name.
    connect(cmbPrinter_, &QComboBox::currentTextChanged, this, &TfrmAlignment::loadPrinter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rule);
    layout->addWidget(buttons);

    // The constructor calls loadPrinter() directly because setCurrentText ran before the signal
    // was connected. Without this call the first printer's offsets would not be shown.
    loadPrinter();
}

QString TfrmAlignment::printerName() const
{
    return cmbPrinter_->currentText().trimmed();
}

report::PrinterOffset TfrmAlignment::offset() const
{
    const double scale = metric_ ? kMillimetresPerInch : 1.0;
    // Converts back to inches (2.54 mm / 25.4 = 0.1 in) and normalizes the result through
    // normalizedPrinterOffset.
    return printing::normalizedPrinterOffset({spnHorizontal_->value() / scale, spnVertical_->value() / scale});
}

void TfrmAlignment::loadPrinter()
{
    const double scale = metric_ ? kMillimetresPerInch : 1.0;
    const report::PrinterOffset stored = printing::storedPrinterOffset(printerName());
    spnHorizontal_->setValue(stored.x * scale);
    spnVertical_->setValue(stored.y * scale);
}

platform::MessageBox& TfrmAlignment::messageBox()
{
    // A message box set in `messageBox_` takes precedence. Otherwise a WidgetMessageBox over this
    // dialog is made on first use and kept.
    if (messageBox_)
        return *messageBox_;
    if (!ownMessageBox_)
        ownMessageBox_ = std::make_unique<platform::WidgetMessageBox>(this);
    return *ownMessageBox_;
}

void TfrmAlignment::accept()
{
    // An empty name gets an error and moves the focus back to the printer box, and the dialog
    // stays open.
    if (printerName().isEmpty()) {
        messageBox().error(QStringLiteral("Choose or type the name of the printer whose offsets these are."));
        cmbPrinter_->setFocus();
        return;
    }
    // The offsets are stored through reportErrors, and the dialog closes only when it returns
    // true.
    if (platform::reportErrors(messageBox(), [this] { printing::storePrinterOffset(printerName(), offset()); }))
        QDialog::accept();
}

} // namespace printing
