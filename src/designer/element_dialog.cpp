// SPDX-License-Identifier: GPL-3.0-or-later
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
constexpr double kMinSize = 5.0 / kUnitsPerInch;
} // namespace

// Builds the shared part of every element dialog: the name, the four position and size boxes held
// on the paper, a paper note, the area for subclass widgets, a hidden problem line and OK/Cancel.
// Subclasses add their own widgets to content() only after this constructor has returned.
ElementDialog::ElementDialog(const report::Element& element, const report::Definition& definition,
                             QWidget* parent)
    : QDialog(parent), start_(element), measureUnit_(definition.page.unit)
{
    // The element's own name is left out, so keeping its current name is not reported as taken;
    // accept() compares against this list without regard to case.
    for (const report::Element& e : definition.elements)
        if (e.id != element.id)
            takenNames_ << e.name;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    nameEdit_ = new QLineEdit(element.name);
    nameEdit_->setObjectName(QStringLiteral("edtName"));
    nameEdit_->setMaxLength(64);
    // The wide starting ranges only let the boxes take their values; limitToPaper() narrows them a
    // few steps later.
    left_ = new LengthBox(measureUnit_, -100, 100);
    left_->setObjectName(QStringLiteral("edtLeft"));
    this->top_ = new LengthBox(measureUnit_, -100, 100);
    this->top_->setObjectName(QStringLiteral("edtTop"));
    width_ = new LengthBox(measureUnit_, kMinSize, 100);
    width_->setObjectName(QStringLiteral("edtWidth"));
    height_ = new LengthBox(measureUnit_, kMinSize, 100);
    height_->setObjectName(QStringLiteral("edtHeight"));
    // The values are filled in before the valueChanged connections exist, so filling them does not
    // run limitToPaper() four times.
    left_->setInches(element.geometry.x());
    this->top_->setInches(element.geometry.y());
    width_->setInches(element.geometry.width());
    height_->setInches(element.geometry.height());

    // The element stays on the paper: its band-relative position runs from the paper's edge on
    // one side to where its far side meets the paper's edge on the other, and each pair of boxes
    // limits the other as it changes.
    const PageGeometry geometry(definition);
    // Falls back to the paper's corner when the element's band is not found, so paper_ is then
    // relative to the paper itself.
    QPointF origin = geometry.paper().topLeft();
    if (const auto band = geometry.band(element.band))
        origin = band->rect.topLeft();
    // paper_ uses the same frame as element.geometry: inches from the band's top-left corner. With
    // 96 units per inch, a band whose top lies 192 units below the paper's top gives paper_.top()
    // = -2.
    paper_ = QRectF(PageGeometry::toInches(geometry.paper().left() - origin.x()),
                   PageGeometry::toInches(geometry.paper().top() - origin.y()),
                   PageGeometry::toInches(geometry.paper().width()), PageGeometry::toInches(geometry.paper().height()));
    // Checked before limitToPaper() narrows the boxes, so the note can say whether the element had
    // to be moved.
    const bool wasOnPaper = paper_.contains(element.geometry);
    limitToPaper();
    // Connected only after the first limiting, so every later edit of one box narrows the ranges
    // of the other three.
    for (LengthBox* box : {left_, this->top_, width_, height_})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ElementDialog::limitToPaper);
    top->addWidget(new QLabel(tr("&Name:")), 0, 0);
    top->addWidget(nameEdit_, 0, 1, 1, 3);
    top->addWidget(new QLabel(tr("Left:")), 1, 0);
    top->addWidget(left_, 1, 1);
    top->addWidget(new QLabel(tr("Top:")), 1, 2);
    top->addWidget(this->top_, 1, 3);
    top->addWidget(new QLabel(tr("Width:")), 2, 0);
    top->addWidget(width_, 2, 1);
    top->addWidget(new QLabel(tr("Height:")), 2, 2);
    top->addWidget(height_, 2, 3);
    paperLabel_ = new QLabel;
    paperLabel_->setObjectName(QStringLiteral("lblPaperLimits"));
    paperLabel_->setWordWrap(true);
    top->addWidget(paperLabel_, 3, 0, 1, 4);
    // Cell (0, 0) holds the Name label added above, so its &N shortcut puts the focus in
    // nameEdit_.
    static_cast<QLabel*>(top->itemAtPosition(0, 0)->widget())->setBuddy(nameEdit_);
    layout->addLayout(top);
    showPaperLimits(wasOnPaper);

    // Stretch 1 gives the subclass widgets the spare height, while the boxes, the problem line and
    // the buttons keep their natural size.
    body_ = new QVBoxLayout;
    layout->addLayout(body_, 1);

    problemLabel_ = new QLabel;
    problemLabel_->setObjectName(QStringLiteral("lblProblem"));
    problemLabel_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problemLabel_->setWordWrap(true);
    problemLabel_->hide();
    layout->addWidget(problemLabel_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    // Goes to the overridden accept(), which checks the values and closes the dialog only when
    // nothing is wrong.
    connect(buttons, &QDialogButtonBox::accepted, this, &ElementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ElementDialog::reject);
    layout->addWidget(buttons);
}

void ElementDialog::limitToPaper()
{
    // Position first, then size: an element that reached past the paper keeps its size where it
    // can and moves onto the paper.
    auto setLimits = [](LengthBox* box, double lo, double hi) {
        // The blocker keeps a value clamped by the new range from running this slot again from
        // inside itself.
        const QSignalBlocker block(box);
        // std::max keeps the range from being inverted when the element is wider or taller than
        // the paper.
        box->setInchRange(lo, std::max(lo, hi));
    };
    setLimits(left_, paper_.left(), paper_.right() - std::max(width_->inches(), kMinSize));
    setLimits(top_, paper_.top(), paper_.bottom() - std::max(height_->inches(), kMinSize));
    setLimits(width_, kMinSize, paper_.right() - left_->inches());
    setLimits(height_, kMinSize, paper_.bottom() - top_->inches());
}

void ElementDialog::showPaperLimits(bool wasOnPaper)
{
    const QString unitText = measureUnit_ == report::MeasureUnit::Millimetres ? QStringLiteral("mm") : QStringLiteral("in");
    // Converts the inch-based paper_ for display: 8.5 in shows as 215.9 mm, 'g' with 4 keeping
    // four significant digits.
    const double per = measureUnit_ == report::MeasureUnit::Millimetres ? 25.4 : 1.0;
    QString text = tr("The element stays on the paper (%1 by %2 %3).")
                       .arg(QLocale().toString(paper_.width() * per, 'g', 4), QLocale().toString(paper_.height() * per, 'g', 4),
                            unitText);
    if (!wasOnPaper)
        text += QLatin1Char(' ') + tr("It reached past the paper and was moved onto it.");
    paperLabel_->setText(text);
    // All four boxes get the same tooltip as the note, so the limit can be read while editing any
    // of them.
    for (LengthBox* box : {left_, top_, width_, height_})
        box->setToolTip(text);
}

report::Element ElementDialog::element() const
{
    // Starts from the element as it was passed in, so fields the dialog does not edit keep their
    // values.
    report::Element e = start_;
    e.name = nameEdit_->text().trimmed();
    e.geometry = QRectF(left_->inches(), top_->inches(), width_->inches(), height_->inches());
    // The subclass fills in its own fields last, over the name and geometry set here.
    store(e);
    return e;
}

void ElementDialog::showProblem(const QString& text)
{
    problemLabel_->setText(text);
    // Empty text hides the line, which accept() uses to clear an earlier message.
    problemLabel_->setVisible(!text.isEmpty());
}

void ElementDialog::accept()
{
    // Trimmed in the same way as element(), so the name checked here is the name that gets stored.
    const QString name = nameEdit_->text().trimmed();
    QString why;
    // Only the first problem is shown: an empty name, then a name used by the report or a band,
    // then a name already taken by another element. The subclass's problem() is asked only when
    // the name passes all three.
    if (name.isEmpty())
        why = tr("The element needs a name.");
    else if (name.compare(kReportObjectName, Qt::CaseInsensitive) == 0 || bandFromObjectName(name))
        why = tr("\"%1\" is the name of the report or of a band.").arg(name);
    else if (takenNames_.contains(name, Qt::CaseInsensitive))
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
