// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edits how a text element looks: font, colours, alignment, word wrap, auto size, rotation, what
// happens to text that does not fit its box, frame.

#include "report/definition.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace designer {

class ColorButton;

class TextStyleEditor : public QWidget {
    Q_OBJECT

public:
    explicit TextStyleEditor(const report::TextStyle& style, QWidget* parent = nullptr);

    report::TextStyle style() const;
    void setFontSpec(const report::FontSpec& font);
    // Why the family box cannot be taken (a name that is no installed family), or empty.
    QString familyProblem() const;

private:
    void chooseFont();
    void showFamilyNote();

    report::TextStyle initial_;
    QComboBox* family_;
    QLabel* fontProblem_;
    QDoubleSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strikeOut_;
    ColorButton* color_;
    ColorButton* background_;
    QComboBox* hAlign_;
    QComboBox* vAlign_;
    QCheckBox* wordWrap_;
    QCheckBox* autoSize_;
    QComboBox* rotation_;
    QComboBox* fit_;
    QDoubleSpinBox* minimumSize_;
    QCheckBox* frameSides_[4];
    ColorButton* frameColor_;
    QDoubleSpinBox* frameWidth_;
    QComboBox* frameStyle_;
};

// Fills a combo box with the pen styles, each carrying its report::PenStyle as data.
void addPenStyles(QComboBox* box, bool withNone);

} // namespace designer
