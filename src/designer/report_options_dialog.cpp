// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/report_options_dialog.h"

#include "designer/length_box.h"
#include "designer/paper_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace designer {

using report::BandKind;
using report::PaperKind;

// Shows a definition's page setup and band options in a dialog and gives back an edited copy. Each
// length box stores inches and shows the unit the definition had when the dialog opened. Picking
// another unit only changes the unit that definition() writes. definition() starts from the copy
// taken at construction, so any part of the definition this dialog does not show passes through
// unchanged. accept() validates that result and keeps the dialog open, with a red reason, while it
// fails.
ReportOptionsDialog::ReportOptionsDialog(const report::Definition& definition, QWidget* parent)
    : QDialog(parent), start_(definition)
{
    setObjectName(QStringLiteral("ReportOptionsDialog"));
    setWindowTitle(tr("Report Layout Options"));
    const report::PageSetup& page = definition.page;
    const report::MeasureUnit u = page.unit;
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(tr("Paper"));
    auto* paperForm = new QGridLayout(paperBox);
    paper_ = new QComboBox;
    paper_->setObjectName(QStringLiteral("cmbPaper"));
    paper_->addItem(tr("Letter (8.5 x 11 in)"), int(PaperKind::Letter));
    paper_->addItem(tr("Legal (8.5 x 14 in)"), int(PaperKind::Legal));
    paper_->addItem(tr("A4 (210 x 297 mm)"), int(PaperKind::A4));
    paper_->addItem(tr("Executive (7.25 x 10.5 in)"), int(PaperKind::Executive));
    paper_->addItem(tr("Custom"), int(PaperKind::Custom));
    paper_->setCurrentIndex(paper_->findData(int(page.paper)));
    // Paper sides may be 0.5 to 100 in, margins 0 to 50 in and band heights 0.01 to 100 in. Each
    // range is converted to the box's unit.
    paperWidth_ = new LengthBox(u, 0.5, 100);
    paperWidth_->setObjectName(QStringLiteral("edtPaperWidth"));
    paperHeight_ = new LengthBox(u, 0.5, 100);
    paperHeight_->setObjectName(QStringLiteral("edtPaperHeight"));
    // The custom size is loaded even for a named paper, so switching to Custom starts from the
    // stored size.
    paperWidth_->setInches(page.customSize.width());
    paperHeight_->setInches(page.customSize.height());
    orientation_ = new QComboBox;
    orientation_->setObjectName(QStringLiteral("cmbOrientation"));
    orientation_->addItem(tr("Portrait"), int(report::Orientation::Portrait));
    orientation_->addItem(tr("Landscape"), int(report::Orientation::Landscape));
    orientation_->setCurrentIndex(orientation_->findData(int(page.orientation)));
    auto* sizeCaption = new QLabel(tr("&Size:"));
    sizeCaption->setBuddy(paper_);
    paperForm->addWidget(sizeCaption, 0, 0);
    paperForm->addWidget(paper_, 0, 1, 1, 3);
    paperForm->addWidget(new QLabel(tr("Width:")), 1, 0);
    paperForm->addWidget(paperWidth_, 1, 1);
    paperForm->addWidget(new QLabel(tr("Height:")), 1, 2);
    paperForm->addWidget(paperHeight_, 1, 3);
    auto* orientationCaption = new QLabel(tr("&Orientation:"));
    orientationCaption->setBuddy(orientation_);
    paperForm->addWidget(orientationCaption, 2, 0);
    paperForm->addWidget(orientation_, 2, 1);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(tr("Margins"));
    auto* marginGrid = new QGridLayout(marginBox);
    const char* marginNames[] = {"edtMarginLeft", "edtMarginTop", "edtMarginRight", "edtMarginBottom"};
    const QString marginCaptions[] = {tr("Left:"), tr("Top:"), tr("Right:"), tr("Bottom:")};
    const double marginValues[] = {page.margins.left, page.margins.top, page.margins.right, page.margins.bottom};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = new LengthBox(u, 0, 50);
        margins_[i]->setObjectName(QLatin1String(marginNames[i]));
        margins_[i]->setInches(marginValues[i]);
        // Two margins share each row: left and top on row 0, right and bottom on row 1, each as a
        // caption in an even column and its box in the next odd column.
        marginGrid->addWidget(new QLabel(marginCaptions[i]), i / 2, (i % 2) * 2);
        marginGrid->addWidget(margins_[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(marginBox);

    auto* generalBox = new QGroupBox(tr("Report"));
    auto* general = new QFormLayout(generalBox);
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("cmbUnit"));
    unit_->addItem(tr("Inches"), int(report::MeasureUnit::Inches));
    unit_->addItem(tr("Millimeters"), int(report::MeasureUnit::Millimetres));
    unit_->setCurrentIndex(unit_->findData(int(u)));
    title_ = new QLineEdit(page.title);
    title_->setObjectName(QStringLiteral("edtTitle"));
    snapToGrid_ = new QCheckBox(tr("S&nap to grid"));
    snapToGrid_->setObjectName(QStringLiteral("chkSnapToGrid"));
    snapToGrid_->setChecked(page.snapToGrid);
    printIfEmpty_ = new QCheckBox(tr("&Print when there are no rows"));
    printIfEmpty_->setObjectName(QStringLiteral("chkPrintIfEmpty"));
    printIfEmpty_->setChecked(page.printIfEmpty);
    firstPageHeader_ = new QCheckBox(tr("Page header on the &first page"));
    firstPageHeader_->setObjectName(QStringLiteral("chkFirstPageHeader"));
    firstPageHeader_->setChecked(page.firstPageHeader);
    lastPageFooter_ = new QCheckBox(tr("Page footer on the &last page"));
    lastPageFooter_->setObjectName(QStringLiteral("chkLastPageFooter"));
    lastPageFooter_->setChecked(page.lastPageFooter);
    general->addRow(tr("&Title:"), title_);
    general->addRow(tr("&Units:"), unit_);
    general->addRow(snapToGrid_);
    general->addRow(printIfEmpty_);
    general->addRow(firstPageHeader_);
    general->addRow(lastPageFooter_);
    layout->addWidget(generalBox);

    auto* bandBox = new QGroupBox(tr("Bands"));
    auto* bandGrid = new QGridLayout(bandBox);
    // Bands are taken as BandKind(0) to BandKind(4), the same index definition() uses for d.bands,
    // so the rows follow the enum's order.
    for (int i = 0; i < 5; ++i) {
        const auto kind = BandKind(i);
        // The kind name with its first character upper-cased forms object names such as "chkBand"
        // + key and "edtBand" + key + "Height".
        const QString key = QString(report::bandKindName(kind)).replace(0, 1, report::bandKindName(kind)[0].toUpper());
        bandOn_[size_t(i)] = new QCheckBox(PaperItem::bandCaption(kind));
        bandOn_[size_t(i)]->setObjectName(QStringLiteral("chkBand") + key);
        bandOn_[size_t(i)]->setChecked(definition.band(kind).enabled);
        bandHeight_[size_t(i)] = new LengthBox(u, 0.01, 100);
        bandHeight_[size_t(i)]->setObjectName(QStringLiteral("edtBand%1Height").arg(key));
        bandHeight_[size_t(i)]->setInches(definition.band(kind).height);
        bandGrid->addWidget(bandOn_[size_t(i)], i, 0);
        bandGrid->addWidget(bandHeight_[size_t(i)], i, 1);
        connect(bandOn_[size_t(i)], &QCheckBox::toggled, bandHeight_[size_t(i)], &QWidget::setEnabled);
        // A switched-off band's height box is disabled but still keeps its value, and definition()
        // writes that value back.
        bandHeight_[size_t(i)]->setEnabled(bandOn_[size_t(i)]->isChecked());
    }
    layout->addWidget(bandBox);

    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("lblProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem_->hide();
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportOptionsDialog::reject);
    layout->addWidget(buttons);

    connect(paper_, &QComboBox::currentIndexChanged, this, &ReportOptionsDialog::syncPaper);
    // The signal only covers later changes, so this call sets whether the custom size boxes start
    // enabled.
    syncPaper();
}

void ReportOptionsDialog::syncPaper()
{
    const bool custom = PaperKind(paper_->currentData().toInt()) == PaperKind::Custom;
    paperWidth_->setEnabled(custom);
    paperHeight_->setEnabled(custom);
}

report::Definition ReportOptionsDialog::definition() const
{
    report::Definition d = start_;
    report::PageSetup& page = d.page;
    page.paper = PaperKind(paper_->currentData().toInt());
    // The custom size is written from the boxes even when a named paper is chosen, so it survives
    // for a later switch to Custom.
    page.customSize = QSizeF(paperWidth_->inches(), paperHeight_->inches());
    page.orientation = report::Orientation(orientation_->currentData().toInt());
    page.margins = {margins_[0]->inches(), margins_[1]->inches(), margins_[2]->inches(), margins_[3]->inches()};
    page.unit = report::MeasureUnit(unit_->currentData().toInt());
    page.title = title_->text();
    page.snapToGrid = snapToGrid_->isChecked();
    page.printIfEmpty = printIfEmpty_->isChecked();
    page.firstPageHeader = firstPageHeader_->isChecked();
    page.lastPageFooter = lastPageFooter_->isChecked();
    for (size_t i = 0; i < 5; ++i) {
        d.bands[i].enabled = bandOn_[i]->isChecked();
        d.bands[i].height = bandHeight_[i]->inches();
    }
    return d;
}

void ReportOptionsDialog::accept()
{
    const report::Definition d = definition();
    const QRectF printable = d.page.printableRect();
    QString why;
    // Margins are checked before bands. For example, on 8.5 in wide paper, left and right margins
    // of 5 in each leave a negative printable width.
    if (printable.width() <= 0 || printable.height() <= 0)
        why = tr("The margins leave no room on the paper.");
    else if (std::none_of(d.bands.begin(), d.bands.end(), [](const report::Band& b) { return b.enabled; }))
        why = tr("Switch on at least one band.");
    problem_->setText(why);
    // An empty reason hides the label, so a message left from an earlier failed attempt
    // disappears.
    problem_->setVisible(!why.isEmpty());
    // The base accept() runs only when both checks pass; otherwise the dialog stays open for the
    // user to correct the options.
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace designer
