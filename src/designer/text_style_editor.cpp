#include "designer/text_style_editor.h"

#include "designer/color_button.h"
#include "report/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <cmath>

namespace designer {

using report::HAlign;
using report::PenStyle;
using report::VAlign;

namespace {

void selectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The installed family whose name is `text`, letter case aside; empty when there is none.
QString installedFamily(const QString& text)
{
    const QString wanted = text.trimmed();
    for (const QString& f : QFontDatabase::families())
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

// Takes the beginning of an installed family's name, and the family the element had, so that a
// name typed or left in the box is always one the checks can be set in.
class FamilyValidator : public QValidator {
public:
    FamilyValidator(const QString& kept, QObject* parent) : QValidator(parent), kept_(kept) {}
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        if (!installedFamily(input).isEmpty() || input == kept_)
            return Acceptable;
        for (const QString& f : QFontDatabase::families())
            if (f.startsWith(input, Qt::CaseInsensitive))
                return Intermediate;
        if (kept_.startsWith(input))
            return Intermediate;
        return Invalid;
    }

private:
    QString kept_;
};

} // namespace

void addPenStyles(QComboBox* box, bool withNone)
{
    if (withNone)
        box->addItem(QObject::tr("None"), int(PenStyle::None));
    box->addItem(QObject::tr("Solid"), int(PenStyle::Solid));
    box->addItem(QObject::tr("Dash"), int(PenStyle::Dash));
    box->addItem(QObject::tr("Dot"), int(PenStyle::Dot));
    box->addItem(QObject::tr("Dash dot"), int(PenStyle::DashDot));
}

TextStyleEditor::TextStyleEditor(const report::TextStyle& style, QWidget* parent)
    : QWidget(parent), initial(style)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fontBox = new QGroupBox(tr("Font"));
    auto* fontGrid = new QGridLayout(fontBox);
    family = new QComboBox;
    family->setObjectName(QStringLiteral("cmbFontFamily"));
    family->setEditable(true);
    family->addItems(QFontDatabase::families());
    // Enter in the box must not add what was typed to the list of families.
    family->setInsertPolicy(QComboBox::NoInsert);
    family->setValidator(new FamilyValidator(style.font.family, family));
    fontProblem = new QLabel;
    fontProblem->setObjectName(QStringLiteral("lblFontProblem"));
    fontProblem->setWordWrap(true);
    connect(family->lineEdit(), &QLineEdit::inputRejected, this, [this] {
        fontProblem->setText(tr("Only an installed font family can be chosen."));
        fontProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
    });
    connect(family, &QComboBox::currentTextChanged, this, &TextStyleEditor::showFamilyNote);
    size = new QDoubleSpinBox;
    size->setObjectName(QStringLiteral("spnFontSize"));
    size->setRange(1, 999);
    size->setDecimals(1);
    size->setSuffix(tr(" pt"));
    bold = new QCheckBox(tr("&Bold"));
    bold->setObjectName(QStringLiteral("chkBold"));
    italic = new QCheckBox(tr("&Italic"));
    italic->setObjectName(QStringLiteral("chkItalic"));
    underline = new QCheckBox(tr("&Underline"));
    underline->setObjectName(QStringLiteral("chkUnderline"));
    strikeOut = new QCheckBox(tr("S&trike out"));
    strikeOut->setObjectName(QStringLiteral("chkStrikeOut"));
    auto* fontButton = new QPushButton(tr("&Font..."));
    fontButton->setObjectName(QStringLiteral("btnFont"));
    connect(fontButton, &QPushButton::clicked, this, &TextStyleEditor::chooseFont);
    fontGrid->addWidget(family, 0, 0, 1, 3);
    fontGrid->addWidget(size, 0, 3);
    fontGrid->addWidget(fontButton, 0, 4);
    fontGrid->addWidget(bold, 1, 0);
    fontGrid->addWidget(italic, 1, 1);
    fontGrid->addWidget(underline, 1, 2);
    fontGrid->addWidget(strikeOut, 1, 3);
    fontGrid->addWidget(fontProblem, 2, 0, 1, 5);
    layout->addWidget(fontBox);
    setFontSpec(style.font);
    showFamilyNote();

    auto* looks = new QGroupBox(tr("Layout"));
    auto* form = new QGridLayout(looks);
    color = new ColorButton(style.color);
    color->setObjectName(QStringLiteral("btnColor"));
    background = new ColorButton(style.background, nullptr, true);
    background->setObjectName(QStringLiteral("btnBackground"));
    hAlign = new QComboBox;
    hAlign->setObjectName(QStringLiteral("cmbHAlign"));
    hAlign->addItem(tr("Left"), int(HAlign::Left));
    hAlign->addItem(tr("Center"), int(HAlign::Center));
    hAlign->addItem(tr("Right"), int(HAlign::Right));
    hAlign->addItem(tr("Justify"), int(HAlign::Justify));
    selectData(hAlign, int(style.hAlign));
    vAlign = new QComboBox;
    vAlign->setObjectName(QStringLiteral("cmbVAlign"));
    vAlign->addItem(tr("Top"), int(VAlign::Top));
    vAlign->addItem(tr("Center"), int(VAlign::Center));
    vAlign->addItem(tr("Bottom"), int(VAlign::Bottom));
    selectData(vAlign, int(style.vAlign));
    rotation = new QComboBox;
    rotation->setObjectName(QStringLiteral("cmbRotation"));
    for (int r : {0, 90, 180, 270})
        rotation->addItem(QStringLiteral("%1\u00B0").arg(r), r);
    selectData(rotation, style.rotation);
    wordWrap = new QCheckBox(tr("&Word wrap"));
    wordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    wordWrap->setChecked(style.wordWrap);
    autoSize = new QCheckBox(tr("&Auto size"));
    autoSize->setObjectName(QStringLiteral("chkAutoSize"));
    autoSize->setChecked(style.autoSize);
    fit = new QComboBox;
    fit->setObjectName(QStringLiteral("cmbTextFit"));
    fit->addItem(tr("Clip at the box"), int(report::TextFit::Clip));
    fit->addItem(tr("Shrink to fit"), int(report::TextFit::Shrink));
    fit->addItem(tr("Wrap onto more lines"), int(report::TextFit::Wrap));
    fit->setToolTip(tr("What happens to a text longer than its box. The text never prints outside the box."));
    selectData(fit, int(style.fit));
    minimumSize = new QDoubleSpinBox;
    minimumSize->setObjectName(QStringLiteral("spnMinimumSize"));
    minimumSize->setRange(1, 999);
    minimumSize->setDecimals(1);
    minimumSize->setSingleStep(0.5);
    minimumSize->setSuffix(tr(" pt"));
    minimumSize->setValue(style.minimumSize);
    minimumSize->setToolTip(tr("The smallest size a shrinking text is set in; what still does not fit is cut at "
                               "the box"));
    auto followFit = [this] { minimumSize->setEnabled(fit->currentData().toInt() == int(report::TextFit::Shrink)); };
    connect(fit, &QComboBox::currentIndexChanged, this, followFit);
    followFit();
    form->addWidget(new QLabel(tr("Color:")), 0, 0);
    form->addWidget(color, 0, 1);
    form->addWidget(new QLabel(tr("Background:")), 0, 2);
    form->addWidget(background, 0, 3);
    form->addWidget(new QLabel(tr("Horizontal:")), 1, 0);
    form->addWidget(hAlign, 1, 1);
    form->addWidget(new QLabel(tr("Vertical:")), 1, 2);
    form->addWidget(vAlign, 1, 3);
    form->addWidget(new QLabel(tr("Rotation:")), 2, 0);
    form->addWidget(rotation, 2, 1);
    form->addWidget(wordWrap, 2, 2);
    form->addWidget(autoSize, 2, 3);
    form->addWidget(new QLabel(tr("Long text:")), 3, 0);
    form->addWidget(fit, 3, 1);
    form->addWidget(new QLabel(tr("Smallest size:")), 3, 2);
    form->addWidget(minimumSize, 3, 3);
    layout->addWidget(looks);

    auto* frameBox = new QGroupBox(tr("Frame"));
    auto* frameGrid = new QGridLayout(frameBox);
    const char* sideNames[] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    const QString sideCaptions[] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    const bool sides[] = {style.frame.left, style.frame.top, style.frame.right, style.frame.bottom};
    for (int i = 0; i < 4; ++i) {
        frameSides[i] = new QCheckBox(sideCaptions[i]);
        frameSides[i]->setObjectName(QLatin1String(sideNames[i]));
        frameSides[i]->setChecked(sides[i]);
        frameGrid->addWidget(frameSides[i], 0, i);
    }
    frameColor = new ColorButton(style.frame.pen.color);
    frameColor->setObjectName(QStringLiteral("btnFrameColor"));
    frameWidth = new QDoubleSpinBox;
    frameWidth->setObjectName(QStringLiteral("spnFrameWidth"));
    frameWidth->setRange(0.25, 20);
    frameWidth->setDecimals(2);
    frameWidth->setSingleStep(0.25);
    frameWidth->setSuffix(tr(" pt"));
    frameWidth->setValue(style.frame.pen.width * 72.0);
    frameStyle = new QComboBox;
    frameStyle->setObjectName(QStringLiteral("cmbFrameStyle"));
    addPenStyles(frameStyle, true);
    selectData(frameStyle, int(style.frame.pen.style));
    frameGrid->addWidget(frameColor, 1, 0);
    frameGrid->addWidget(frameWidth, 1, 1);
    frameGrid->addWidget(frameStyle, 1, 2, 1, 2);
    layout->addWidget(frameBox);
}

void TextStyleEditor::setFontSpec(const report::FontSpec& font)
{
    // The family must be an item of the list: Enter in the box puts back the current item's text,
    // and a family that is no item would give way to the first installed one.
    int index = family->findText(font.family, Qt::MatchFixedString);
    if (index < 0 && !font.family.isEmpty()) {
        family->insertItem(0, font.family);
        index = 0;
    }
    if (index >= 0)
        family->setCurrentIndex(index);
    family->setCurrentText(font.family);
    size->setValue(font.pointSize);
    bold->setChecked(font.bold);
    italic->setChecked(font.italic);
    underline->setChecked(font.underline);
    strikeOut->setChecked(font.strikeOut);
}

QString TextStyleEditor::familyProblem() const
{
    const QString typed = family->currentText().trimmed();
    if (typed.isEmpty() || typed == initial.font.family || !installedFamily(typed).isEmpty())
        return {};
    return tr("\"%1\" is not an installed font family.").arg(typed);
}

void TextStyleEditor::showFamilyNote()
{
    fontProblem->setStyleSheet(QString());
    const QString typed = family->currentText().trimmed();
    if (const QString problem = familyProblem(); !problem.isEmpty()) {
        fontProblem->setText(problem);
        fontProblem->setStyleSheet(QStringLiteral("color: #b00020;"));
    } else if (typed == initial.font.family && installedFamily(typed).isEmpty() && !typed.isEmpty()) {
        // A template made elsewhere may name a family this system lacks; it prints in a stand-in.
        fontProblem->setText(tr("%1 is not installed here; the text is set in %2.")
                                 .arg(typed, report::resolvedFamily(typed)));
    } else {
        fontProblem->clear();
    }
    fontProblem->setVisible(!fontProblem->text().isEmpty());
}

void TextStyleEditor::chooseFont()
{
    report::FontSpec spec = style().font;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, report::resolvedFont(spec), this, tr("Font"));
    if (!ok)
        return;
    spec.family = chosen.family();
    spec.pointSize = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : spec.pointSize;
    spec.bold = chosen.bold();
    spec.italic = chosen.italic();
    spec.underline = chosen.underline();
    spec.strikeOut = chosen.strikeOut();
    setFontSpec(spec);
}

report::TextStyle TextStyleEditor::style() const
{
    report::TextStyle s = initial;
    // Only an installed family (in its own spelling) replaces the element's family.
    const QString fam = installedFamily(family->currentText());
    s.font.family = fam.isEmpty() ? initial.font.family : fam;
    // The spin box shows one decimal; keep the stored size when the user did not change it.
    if (std::abs(size->value() - initial.font.pointSize) >= 0.05)
        s.font.pointSize = size->value();
    s.font.bold = bold->isChecked();
    s.font.italic = italic->isChecked();
    s.font.underline = underline->isChecked();
    s.font.strikeOut = strikeOut->isChecked();
    s.color = color->color();
    s.background = background->color();
    s.hAlign = HAlign(hAlign->currentData().toInt());
    s.vAlign = VAlign(vAlign->currentData().toInt());
    s.rotation = rotation->currentData().toInt();
    s.wordWrap = wordWrap->isChecked();
    s.autoSize = autoSize->isChecked();
    s.fit = report::TextFit(fit->currentData().toInt());
    if (std::abs(minimumSize->value() - initial.minimumSize) >= 0.05)
        s.minimumSize = minimumSize->value();
    s.frame.left = frameSides[0]->isChecked();
    s.frame.top = frameSides[1]->isChecked();
    s.frame.right = frameSides[2]->isChecked();
    s.frame.bottom = frameSides[3]->isChecked();
    s.frame.pen.color = frameColor->color();
    if (std::abs(frameWidth->value() - initial.frame.pen.width * 72.0) >= 0.005)
        s.frame.pen.width = frameWidth->value() / 72.0;
    s.frame.pen.style = PenStyle(frameStyle->currentData().toInt());
    return s;
}

} // namespace designer
