// SPDX-License-Identifier: GPL-3.0-or-later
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

// Selects the item carrying `value`; a value that no item carries leaves the current selection as
// it is instead of clearing it.
void selectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The installed family whose name is `text`, letter case aside; empty when there is none.
QString installedFamily(const QString& text)
{
    // Surrounding spaces are ignored and the font database's own spelling is returned, so a name
    // typed in another letter case yields the installed spelling.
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
    // An empty box is Intermediate so it can be cleared while typing; a whole installed name or
    // the element's own family is Acceptable; a prefix of either stays Intermediate; anything else
    // is Invalid, which makes the line edit refuse the keystroke.
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        // The element's own family must match exactly, letter case included, unlike installed
        // families.
        if (!installedFamily(input).isEmpty() || input == kept_)
            return Acceptable;
        for (const QString& f : QFontDatabase::families())
            if (f.startsWith(input, Qt::CaseInsensitive))
                return Intermediate;
        // The kept family's prefix must also match in letter case, unlike the installed prefixes
        // above.
        if (kept_.startsWith(input))
            return Intermediate;
        return Invalid;
    }

private:
    QString kept_;
};

} // namespace

// With `withNone`, None comes first; the other styles follow in a fixed order.
void addPenStyles(QComboBox* box, bool withNone)
{
    if (withNone)
        box->addItem(QObject::tr("None"), int(PenStyle::None));
    box->addItem(QObject::tr("Solid"), int(PenStyle::Solid));
    box->addItem(QObject::tr("Dash"), int(PenStyle::Dash));
    box->addItem(QObject::tr("Dot"), int(PenStyle::Dot));
    box->addItem(QObject::tr("Dash dot"), int(PenStyle::DashDot));
}

// `initial_` keeps the style as given: style() starts from it and compares sizes with it, and the
// family checks accept its family.
TextStyleEditor::TextStyleEditor(const report::TextStyle& style, QWidget* parent)
    : QWidget(parent), initial_(style)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fontBox = new QGroupBox(tr("Font"));
    auto* fontGrid = new QGridLayout(fontBox);
    family_ = new QComboBox;
    family_->setObjectName(QStringLiteral("cmbFontFamily"));
    family_->setEditable(true);
    // Only installed families become items here; setFontSpec() adds an element family that is not
    // installed.
    family_->addItems(QFontDatabase::families());
    // Enter in the box must not add what was typed to the list of families.
    family_->setInsertPolicy(QComboBox::NoInsert);
    // The validator is parented to the box and remembers the element's family, so that family
    // stays acceptable even when it is not installed.
    family_->setValidator(new FamilyValidator(style.font.family, family_));
    fontProblem_ = new QLabel;
    fontProblem_->setObjectName(QStringLiteral("lblFontProblem"));
    fontProblem_->setWordWrap(true);
    // inputRejected fires when the validator returns Invalid; the red note stays until the text
    // next changes and showFamilyNote() rewrites it.
    connect(family_->lineEdit(), &QLineEdit::inputRejected, this, [this] {
        fontProblem_->setText(tr("Only an installed font family can be chosen."));
        fontProblem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    });
    // Every change of the box's text runs the family check again.
    connect(family_, &QComboBox::currentTextChanged, this, &TextStyleEditor::showFamilyNote);
    size_ = new QDoubleSpinBox;
    size_->setObjectName(QStringLiteral("spnFontSize"));
    size_->setRange(1, 999);
    size_->setDecimals(1);
    size_->setSuffix(tr(" pt"));
    bold_ = new QCheckBox(tr("&Bold"));
    bold_->setObjectName(QStringLiteral("chkBold"));
    italic_ = new QCheckBox(tr("&Italic"));
    italic_->setObjectName(QStringLiteral("chkItalic"));
    underline_ = new QCheckBox(tr("&Underline"));
    underline_->setObjectName(QStringLiteral("chkUnderline"));
    strikeOut_ = new QCheckBox(tr("S&trike out"));
    strikeOut_->setObjectName(QStringLiteral("chkStrikeOut"));
    auto* fontButton = new QPushButton(tr("&Font..."));
    fontButton->setObjectName(QStringLiteral("btnFont"));
    connect(fontButton, &QPushButton::clicked, this, &TextStyleEditor::chooseFont);
    fontGrid->addWidget(family_, 0, 0, 1, 3);
    fontGrid->addWidget(size_, 0, 3);
    fontGrid->addWidget(fontButton, 0, 4);
    fontGrid->addWidget(bold_, 1, 0);
    fontGrid->addWidget(italic_, 1, 1);
    fontGrid->addWidget(underline_, 1, 2);
    fontGrid->addWidget(strikeOut_, 1, 3);
    fontGrid->addWidget(fontProblem_, 2, 0, 1, 5);
    layout->addWidget(fontBox);
    // setFontSpec() changes the text and so triggers showFamilyNote(); the direct call covers a
    // text that did not change and sets the label's visibility.
    setFontSpec(style.font);
    showFamilyNote();

    auto* looks = new QGroupBox(tr("Layout"));
    auto* form = new QGridLayout(looks);
    color_ = new ColorButton(style.color);
    color_->setObjectName(QStringLiteral("btnColor"));
    background_ = new ColorButton(style.background, nullptr, true);
    background_->setObjectName(QStringLiteral("btnBackground"));
    hAlign_ = new QComboBox;
    hAlign_->setObjectName(QStringLiteral("cmbHAlign"));
    hAlign_->addItem(tr("Left"), int(HAlign::Left));
    hAlign_->addItem(tr("Center"), int(HAlign::Center));
    hAlign_->addItem(tr("Right"), int(HAlign::Right));
    hAlign_->addItem(tr("Justify"), int(HAlign::Justify));
    selectData(hAlign_, int(style.hAlign));
    vAlign_ = new QComboBox;
    vAlign_->setObjectName(QStringLiteral("cmbVAlign"));
    vAlign_->addItem(tr("Top"), int(VAlign::Top));
    vAlign_->addItem(tr("Center"), int(VAlign::Center));
    vAlign_->addItem(tr("Bottom"), int(VAlign::Bottom));
    selectData(vAlign_, int(style.vAlign));
    rotation_ = new QComboBox;
    rotation_->setObjectName(QStringLiteral("cmbRotation"));
    for (int r : {0, 90, 180, 270})
        rotation_->addItem(QStringLiteral("%1\u00B0").arg(r), r);
    selectData(rotation_, style.rotation);
    wordWrap_ = new QCheckBox(tr("&Word wrap"));
    wordWrap_->setObjectName(QStringLiteral("chkWordWrap"));
    wordWrap_->setChecked(style.wordWrap);
    autoSize_ = new QCheckBox(tr("&Auto size"));
    autoSize_->setObjectName(QStringLiteral("chkAutoSize"));
    autoSize_->setChecked(style.autoSize);
    fit_ = new QComboBox;
    fit_->setObjectName(QStringLiteral("cmbTextFit"));
    fit_->addItem(tr("Clip at the box"), int(report::TextFit::Clip));
    fit_->addItem(tr("Shrink to fit"), int(report::TextFit::Shrink));
    fit_->addItem(tr("Wrap onto more lines"), int(report::TextFit::Wrap));
    fit_->setToolTip(tr("What happens to a text longer than its box. The text never prints outside the box."));
    selectData(fit_, int(style.fit));
    minimumSize_ = new QDoubleSpinBox;
    minimumSize_->setObjectName(QStringLiteral("spnMinimumSize"));
    minimumSize_->setRange(1, 999);
    minimumSize_->setDecimals(1);
    minimumSize_->setSingleStep(0.5);
    minimumSize_->setSuffix(tr(" pt"));
    minimumSize_->setValue(style.minimumSize);
    minimumSize_->setToolTip(tr("The smallest size a shrinking text is set in; what still does not fit is cut at "
                               "the box"));
    // The smallest size only applies to shrinking text; running it once makes the initial state
    // match the style.
    auto followFit = [this] { minimumSize_->setEnabled(fit_->currentData().toInt() == int(report::TextFit::Shrink)); };
    connect(fit_, &QComboBox::currentIndexChanged, this, followFit);
    followFit();
    form->addWidget(new QLabel(tr("Color:")), 0, 0);
    form->addWidget(color_, 0, 1);
    form->addWidget(new QLabel(tr("Background:")), 0, 2);
    form->addWidget(background_, 0, 3);
    form->addWidget(new QLabel(tr("Horizontal:")), 1, 0);
    form->addWidget(hAlign_, 1, 1);
    form->addWidget(new QLabel(tr("Vertical:")), 1, 2);
    form->addWidget(vAlign_, 1, 3);
    form->addWidget(new QLabel(tr("Rotation:")), 2, 0);
    form->addWidget(rotation_, 2, 1);
    form->addWidget(wordWrap_, 2, 2);
    form->addWidget(autoSize_, 2, 3);
    form->addWidget(new QLabel(tr("Long text:")), 3, 0);
    form->addWidget(fit_, 3, 1);
    form->addWidget(new QLabel(tr("Smallest size:")), 3, 2);
    form->addWidget(minimumSize_, 3, 3);
    layout->addWidget(looks);

    auto* frameBox = new QGroupBox(tr("Frame"));
    auto* frameGrid = new QGridLayout(frameBox);
    // Names, captions and values go left, top, right, bottom, the same order in which style()
    // reads frameSides_ back.
    const char* sideNames[] = {"chkFrameLeft", "chkFrameTop", "chkFrameRight", "chkFrameBottom"};
    const QString sideCaptions[] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    const bool sides[] = {style.frame.left, style.frame.top, style.frame.right, style.frame.bottom};
    for (int i = 0; i < 4; ++i) {
        frameSides_[i] = new QCheckBox(sideCaptions[i]);
        frameSides_[i]->setObjectName(QLatin1String(sideNames[i]));
        frameSides_[i]->setChecked(sides[i]);
        frameGrid->addWidget(frameSides_[i], 0, i);
    }
    frameColor_ = new ColorButton(style.frame.pen.color);
    frameColor_->setObjectName(QStringLiteral("btnFrameColor"));
    frameWidth_ = new QDoubleSpinBox;
    frameWidth_->setObjectName(QStringLiteral("spnFrameWidth"));
    frameWidth_->setRange(0.25, 20);
    frameWidth_->setDecimals(2);
    frameWidth_->setSingleStep(0.25);
    frameWidth_->setSuffix(tr(" pt"));
    // Frame width is shown in points and stored in inches: 1/72 in shows as 1 pt.
    frameWidth_->setValue(style.frame.pen.width * 72.0);
    frameStyle_ = new QComboBox;
    frameStyle_->setObjectName(QStringLiteral("cmbFrameStyle"));
    addPenStyles(frameStyle_, true);
    selectData(frameStyle_, int(style.frame.pen.style));
    frameGrid->addWidget(frameColor_, 1, 0);
    frameGrid->addWidget(frameWidth_, 1, 1);
    frameGrid->addWidget(frameStyle_, 1, 2, 1, 2);
    layout->addWidget(frameBox);
}

void TextStyleEditor::setFontSpec(const report::FontSpec& font)
{
    // The family must be an item of the list: Enter in the box puts back the current item's text,
    // and a family that is no item would give way to the first installed one.
    int index = family_->findText(font.family, Qt::MatchFixedString);
    // A family that is not in the list, such as one this system lacks, is inserted at the top so
    // it becomes an item; an empty family adds nothing.
    if (index < 0 && !font.family.isEmpty()) {
        family_->insertItem(0, font.family);
        index = 0;
    }
    // With an empty family no item is selected; only the text is set.
    if (index >= 0)
        family_->setCurrentIndex(index);
    // findText matched without regard to letter case, so the item's spelling may differ;
    // setCurrentText then puts the given spelling in the box.
    family_->setCurrentText(font.family);
    size_->setValue(font.pointSize);
    bold_->setChecked(font.bold);
    italic_->setChecked(font.italic);
    underline_->setChecked(font.underline);
    strikeOut_->setChecked(font.strikeOut);
}

QString TextStyleEditor::familyProblem() const
{
    const QString typed = family_->currentText().trimmed();
    // An empty box, the element's own family and an installed family all pass; for an empty box,
    // style() falls back to the element's family.
    if (typed.isEmpty() || typed == initial_.font.family || !installedFamily(typed).isEmpty())
        return {};
    return tr("\"%1\" is not an installed font family.").arg(typed);
}

void TextStyleEditor::showFamilyNote()
{
    // Clears any red style first, so a neutral note, or one that follows a rejected keystroke, is
    // not left red.
    fontProblem_->setStyleSheet(QString());
    const QString typed = family_->currentText().trimmed();
    // A name that is not installed gets a red note; the element's own uninstalled family gets a
    // neutral note naming the family resolvedFamily() gives instead; otherwise the note is
    // cleared.
    if (const QString problem = familyProblem(); !problem.isEmpty()) {
        fontProblem_->setText(problem);
        fontProblem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    } else if (typed == initial_.font.family && installedFamily(typed).isEmpty() && !typed.isEmpty()) {
        // A template made elsewhere may name a family this system lacks; it prints in a stand-in.
        fontProblem_->setText(tr("%1 is not installed here; the text is set in %2.")
                                 .arg(typed, report::resolvedFamily(typed)));
    } else {
        fontProblem_->clear();
    }
    // An empty note is hidden so its row takes no space.
    fontProblem_->setVisible(!fontProblem_->text().isEmpty());
}

void TextStyleEditor::chooseFont()
{
    // Starts from the current edits, not the initial style, so the font dialog opens on what the
    // boxes show.
    report::FontSpec spec = style().font;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, report::resolvedFont(spec), this, tr("Font"));
    // Cancelling the font dialog changes nothing.
    if (!ok)
        return;
    spec.family = chosen.family();
    // pointSizeF() is -1 for a font sized in pixels; the previous size is kept in that case.
    spec.pointSize = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : spec.pointSize;
    spec.bold = chosen.bold();
    spec.italic = chosen.italic();
    spec.underline = chosen.underline();
    spec.strikeOut = chosen.strikeOut();
    // setFontSpec() adds the chosen family to the list if it is missing, and a change of text runs
    // the note again.
    setFontSpec(spec);
}

report::TextStyle TextStyleEditor::style() const
{
    // Starts from the initial style, so any field this editor does not show keeps its value.
    report::TextStyle s = initial_;
    // Only an installed family (in its own spelling) replaces the element's family.
    const QString fam = installedFamily(family_->currentText());
    // An empty or partly typed name leaves the element's family: a prefix typed and left in the
    // box keeps the original family.
    s.font.family = fam.isEmpty() ? initial_.font.family : fam;
    // The spin box shows one decimal; keep the stored size when the user did not change it.
    if (std::abs(size_->value() - initial_.font.pointSize) >= 0.05)
        s.font.pointSize = size_->value();
    s.font.bold = bold_->isChecked();
    s.font.italic = italic_->isChecked();
    s.font.underline = underline_->isChecked();
    s.font.strikeOut = strikeOut_->isChecked();
    s.color = color_->color();
    s.background = background_->color();
    s.hAlign = HAlign(hAlign_->currentData().toInt());
    s.vAlign = VAlign(vAlign_->currentData().toInt());
    s.rotation = rotation_->currentData().toInt();
    s.wordWrap = wordWrap_->isChecked();
    s.autoSize = autoSize_->isChecked();
    s.fit = report::TextFit(fit_->currentData().toInt());
    // Uses the same rule as the font size, for the one-decimal minimum size: a stored 6.04 shows
    // as 6.0, differs by 0.04, and is kept.
    if (std::abs(minimumSize_->value() - initial_.minimumSize) >= 0.05)
        s.minimumSize = minimumSize_->value();
    s.frame.left = frameSides_[0]->isChecked();
    s.frame.top = frameSides_[1]->isChecked();
    s.frame.right = frameSides_[2]->isChecked();
    s.frame.bottom = frameSides_[3]->isChecked();
    s.frame.pen.color = frameColor_->color();
    // This box has two decimals, so the threshold is 0.005 pt: a stored 0.0035 in shows as 0.25
    // pt, differs by 0.002, and is kept.
    if (std::abs(frameWidth_->value() - initial_.frame.pen.width * 72.0) >= 0.005)
        s.frame.pen.width = frameWidth_->value() / 72.0;
    s.frame.pen.style = PenStyle(frameStyle_->currentData().toInt());
    return s;
}

} // namespace designer
