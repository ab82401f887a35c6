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

ReportOptionsDialog::ReportOptionsDialog(const report::Definition& definition, QWidget* parent)
    : QDialog(parent), start(definition)
{
    setObjectName(QStringLiteral("ReportOptionsDialog"));
    setWindowTitle(tr("Report Layout Options"));
    const report::PageSetup& page = definition.page;
    const report::MeasureUnit u = page.unit;
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(tr("Paper"));
    auto* paperForm = new QGridLayout(paperBox);
    paper = new QComboBox;
    paper->setObjectName(QStringLiteral("cmbPaper"));
    paper->addItem(tr("Letter (8.5 x 11 in)"), int(PaperKind::Letter));
    paper->addItem(tr("Legal (8.5 x 14 in)"), int(PaperKind::Legal));
    paper->addItem(tr("A4 (210 x 297 mm)"), int(PaperKind::A4));
    paper->addItem(tr("Executive (7.25 x 10.5 in)"), int(PaperKind::Executive));
    paper->addItem(tr("Custom"), int(PaperKind::Custom));
    paper->setCurrentIndex(paper->findData(int(page.paper)));
    paperWidth = new LengthBox(u, 0.5, 100);
    paperWidth->setObjectName(QStringLiteral("edtPaperWidth"));
    paperHeight = new LengthBox(u, 0.5, 100);
    paperHeight->setObjectName(QStringLiteral("edtPaperHeight"));
    paperWidth->setInches(page.customSize.width());
    paperHeight->setInches(page.customSize.height());
    orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("cmbOrientation"));
    orientation->addItem(tr("Portrait"), int(report::Orientation::Portrait));
    orientation->addItem(tr("Landscape"), int(report::Orientation::Landscape));
    orientation->setCurrentIndex(orientation->findData(int(page.orientation)));
    auto* sizeCaption = new QLabel(tr("&Size:"));
    sizeCaption->setBuddy(paper);
    paperForm->addWidget(sizeCaption, 0, 0);
    paperForm->addWidget(paper, 0, 1, 1, 3);
    paperForm->addWidget(new QLabel(tr("Width:")), 1, 0);
    paperForm->addWidget(paperWidth, 1, 1);
    paperForm->addWidget(new QLabel(tr("Height:")), 1, 2);
    paperForm->addWidget(paperHeight, 1, 3);
    auto* orientationCaption = new QLabel(tr("&Orientation:"));
    orientationCaption->setBuddy(orientation);
    paperForm->addWidget(orientationCaption, 2, 0);
    paperForm->addWidget(orientation, 2, 1);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(tr("Margins"));
    auto* marginGrid = new QGridLayout(marginBox);
    const char* marginNames[] = {"edtMarginLeft", "edtMarginTop", "edtMarginRight", "edtMarginBottom"};
    const QString marginCaptions[] = {tr("Left:"), tr("Top:"), tr("Right:"), tr("Bottom:")};
    const double marginValues[] = {page.margins.left, page.margins.top, page.margins.right, page.margins.bottom};
    for (int i = 0; i < 4; ++i) {
        margins[i] = new LengthBox(u, 0, 50);
        margins[i]->setObjectName(QLatin1String(marginNames[i]));
        margins[i]->setInches(marginValues[i]);
        marginGrid->addWidget(new QLabel(marginCaptions[i]), i / 2, (i % 2) * 2);
        marginGrid->addWidget(margins[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(marginBox);

    auto* generalBox = new QGroupBox(tr("Report"));
    auto* general = new QFormLayout(generalBox);
    unit = new QComboBox;
    unit->setObjectName(QStringLiteral("cmbUnit"));
    unit->addItem(tr("Inches"), int(report::MeasureUnit::Inches));
    unit->addItem(tr("Millimeters"), int(report::MeasureUnit::Millimetres));
    unit->setCurrentIndex(unit->findData(int(u)));
    title = new QLineEdit(page.title);
    title->setObjectName(QStringLiteral("edtTitle"));
    snapToGrid = new QCheckBox(tr("S&nap to grid"));
    snapToGrid->setObjectName(QStringLiteral("chkSnapToGrid"));
    snapToGrid->setChecked(page.snapToGrid);
    printIfEmpty = new QCheckBox(tr("&Print when there are no rows"));
    printIfEmpty->setObjectName(QStringLiteral("chkPrintIfEmpty"));
    printIfEmpty->setChecked(page.printIfEmpty);
    firstPageHeader = new QCheckBox(tr("Page header on the &first page"));
    firstPageHeader->setObjectName(QStringLiteral("chkFirstPageHeader"));
    firstPageHeader->setChecked(page.firstPageHeader);
    lastPageFooter = new QCheckBox(tr("Page footer on the &last page"));
    lastPageFooter->setObjectName(QStringLiteral("chkLastPageFooter"));
    lastPageFooter->setChecked(page.lastPageFooter);
    general->addRow(tr("&Title:"), title);
    general->addRow(tr("&Units:"), unit);
    general->addRow(snapToGrid);
    general->addRow(printIfEmpty);
    general->addRow(firstPageHeader);
    general->addRow(lastPageFooter);
    layout->addWidget(generalBox);

    auto* bandBox = new QGroupBox(tr("Bands"));
    auto* bandGrid = new QGridLayout(bandBox);
    for (int i = 0; i < 5; ++i) {
        const auto kind = BandKind(i);
        const QString key = QString(report::bandKindName(kind)).replace(0, 1, report::bandKindName(kind)[0].toUpper());
        bandOn[size_t(i)] = new QCheckBox(PaperItem::bandCaption(kind));
        bandOn[size_t(i)]->setObjectName(QStringLiteral("chkBand") + key);
        bandOn[size_t(i)]->setChecked(definition.band(kind).enabled);
        bandHeight[size_t(i)] = new LengthBox(u, 0.01, 100);
        bandHeight[size_t(i)]->setObjectName(QStringLiteral("edtBand%1Height").arg(key));
        bandHeight[size_t(i)]->setInches(definition.band(kind).height);
        bandGrid->addWidget(bandOn[size_t(i)], i, 0);
        bandGrid->addWidget(bandHeight[size_t(i)], i, 1);
        connect(bandOn[size_t(i)], &QCheckBox::toggled, bandHeight[size_t(i)], &QWidget::setEnabled);
        bandHeight[size_t(i)]->setEnabled(bandOn[size_t(i)]->isChecked());
    }
    layout->addWidget(bandBox);

    problem = new QLabel;
    problem->setObjectName(QStringLiteral("lblProblem"));
    problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem->hide();
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportOptionsDialog::reject);
    layout->addWidget(buttons);

    connect(paper, &QComboBox::currentIndexChanged, this, &ReportOptionsDialog::syncPaper);
    syncPaper();
}

void ReportOptionsDialog::syncPaper()
{
    const bool custom = PaperKind(paper->currentData().toInt()) == PaperKind::Custom;
    paperWidth->setEnabled(custom);
    paperHeight->setEnabled(custom);
}

report::Definition ReportOptionsDialog::definition() const
{
    report::Definition d = start;
    report::PageSetup& page = d.page;
    page.paper = PaperKind(paper->currentData().toInt());
    page.customSize = QSizeF(paperWidth->inches(), paperHeight->inches());
    page.orientation = report::Orientation(orientation->currentData().toInt());
    page.margins = {margins[0]->inches(), margins[1]->inches(), margins[2]->inches(), margins[3]->inches()};
    page.unit = report::MeasureUnit(unit->currentData().toInt());
    page.title = title->text();
    page.snapToGrid = snapToGrid->isChecked();
    page.printIfEmpty = printIfEmpty->isChecked();
    page.firstPageHeader = firstPageHeader->isChecked();
    page.lastPageFooter = lastPageFooter->isChecked();
    for (size_t i = 0; i < 5; ++i) {
        d.bands[i].enabled = bandOn[i]->isChecked();
        d.bands[i].height = bandHeight[i]->inches();
    }
    return d;
}

void ReportOptionsDialog::accept()
{
    const report::Definition d = definition();
    const QRectF printable = d.page.printableRect();
    QString why;
    if (printable.width() <= 0 || printable.height() <= 0)
        why = tr("The margins leave no room on the paper.");
    else if (std::none_of(d.bands.begin(), d.bands.end(), [](const report::Band& b) { return b.enabled; }))
        why = tr("Switch on at least one band.");
    problem->setText(why);
    problem->setVisible(!why.isEmpty());
    if (why.isEmpty())
        QDialog::accept();
}

} // namespace designer
