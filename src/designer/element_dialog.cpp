#include "designer/element_dialog.h"

#include "designer/length_box.h"
#include "designer/page_geometry.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace designer {

namespace {
// Nothing is made smaller than five scene units, as in the design area.
constexpr double kMinSize = 5.0 / UnitsPerInch;
} // namespace

ElementDialog::ElementDialog(const report::Element& element, const report::Definition& definition,
                             QWidget* parent)
    : QDialog(parent), start(element), measureUnit(definition.page.unit)
{
    for (const report::Element& e : definition.elements)
        if (e.id != element.id)
            takenNames << e.name;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    nameEdit = new QLineEdit(element.name);
    nameEdit->setObjectName(QStringLiteral("edtName"));
    nameEdit->setMaxLength(64);
    left = new LengthBox(measureUnit, -100, 100);
    left->setObjectName(QStringLiteral("edtLeft"));
    this->top = new LengthBox(measureUnit, -100, 100);
    this->top->setObjectName(QStringLiteral("edtTop"));
    width = new LengthBox(measureUnit, kMinSize, 100);
    width->setObjectName(QStringLiteral("edtWidth"));
    height = new LengthBox(measureUnit, kMinSize, 100);
    height->setObjectName(QStringLiteral("edtHeight"));
    left->setInches(element.geometry.x());
    this->top->setInches(element.geometry.y());
    width->setInches(element.geometry.width());
    height->setInches(element.geometry.height());

    // The element stays on the paper: its band-relative position runs from the paper's edge on
    // one side to where its far side meets the paper's edge on the other, and each pair of boxes
    // limits the other as it changes.
    const PageGeometry geometry(definition);
    QPointF origin = geometry.paper().topLeft();
    if (const auto band = geometry.band(element.band))
        origin = band->rect.topLeft();
    paper = QRectF(PageGeometry::toInches(geometry.paper().left() - origin.x()),
                   PageGeometry::toInches(geometry.paper().top() - origin.y()),
                   PageGeometry::toInches(geometry.paper().width()), PageGeometry::toInches(geometry.paper().height()));
    const bool wasOnPaper = paper.contains(element.geometry);
    limitToPaper();
    for (LengthBox* box : {left, this->top, width, height})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ElementDialog::limitToPaper);
    top->addWidget(new QLabel(tr("&Name:")), 0, 0);
    top->addWidget(nameEdit, 0, 1, 1, 3);
    top->addWidget(new QLabel(tr("Left:")), 1, 0);
    top->addWidget(left, 1, 1);
    top->addWidget(new QLabel(tr("Top:")), 1, 2);
    top->addWidget(this->top, 1, 3);
    top->addWidget(new QLabel(tr("Width:")), 2, 0);
    top->addWidget(width, 2, 1);
    top->addWidget(new QLabel(tr("Height:")), 2, 2);
    top->addWidget(height, 2, 3);
    paperLabel = new QLabel;
    paperLabel->setObjectName(QStringLiteral("lblPaperLimits"));
    paperLabel->setWordWrap(true);
    top->addWidget(paperLabel, 3, 0, 1, 4);
    static_cast<QLabel*>(top->itemAtPosition(0, 0)->widget())->setBuddy(nameEdit);
    layout->addLayout(top);
    showPaperLimits(wasOnPaper);

    body = new QVBoxLayout;
    layout->addLayout(body, 1);

    problemLabel = new QLabel;
    problemLabel->setObjectName(QStringLiteral("lblProblem"));
    problemLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    problemLabel->setWordWrap(true);
    problemLabel->hide();
    layout->addWidget(problemLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ElementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ElementDialog::reject);
    layout->addWidget(buttons);
}

void ElementDialog::limitToPaper()
{
    // Position first, then size: an element that reached past the paper keeps its size where it
    // can and moves onto the paper.
    auto setLimits = [](LengthBox* box, double lo, double hi) {
        const QSignalBlocker block(box);
        box->setInchRange(lo, std::max(lo, hi));
    };
    setLimits(left, paper.left(), paper.right() - std::max(width->inches(), kMinSize));
    setLimits(top, paper.top(), paper.bottom() - std::max(height->inches(), kMinSize));
    setLimits(width, kMinSize, paper.right() - left->inches());
    setLimits(height, kMinSize, paper.bottom() - top->inches());
}

void ElementDialog::showPaperLimits(bool wasOnPaper)
{
    const QString unitText = measureUnit == report::MeasureUnit::Millimetres ? QStringLiteral("mm") : QStringLiteral("in");
    const double per = measureUnit == report::MeasureUnit::Millimetres ? 25.4 : 1.0;
    QString text = tr("The element stays on the paper (%1 by %2 %3).")
                       .arg(QLocale().toString(paper.width() * per, 'g', 4), QLocale().toString(paper.height() * per, 'g', 4),
                            unitText);
    if (!wasOnPaper)
        text += QLatin1Char(' ') + tr("It reached past the paper and was moved onto it.");
    paperLabel->setText(text);
    for (LengthBox* box : {left, top, width, height})
        box->setToolTip(text);
}

report::Element ElementDialog::element() const
{
    report::Element e = start;
    e.name = nameEdit->text().trimmed();
    e.geometry = QRectF(left->inches(), top->inches(), width->inches(), height->inches());
    store(e);
    return e;
}

void ElementDialog::showProblem(const QString& text)
{
    problemLabel->setText(text);
    problemLabel->setVisible(!text.isEmpty());
}

void ElementDialog::accept()
{
    const QString name = nameEdit->text().trimmed();
    QString why;
    if (name.isEmpty())
        why = tr("The element needs a name.");
    else if (name.compare(ReportObjectName, Qt::CaseInsensitive) == 0 || bandFromObjectName(name))
        why = tr("\"%1\" is the name of the report or of a band.").arg(name);
    else if (takenNames.contains(name, Qt::CaseInsensitive))
        why = tr("Another element is already named \"%1\".").arg(name);
    else
        why = problem();
    if (!why.isEmpty()) {
        showProblem(why);
        return;
    }
    showProblem({});
    QDialog::accept();
}

} // namespace designer
