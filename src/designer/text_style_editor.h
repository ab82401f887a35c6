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

    report::TextStyle initial;
    QComboBox* family;
    QLabel* fontProblem;
    QDoubleSpinBox* size;
    QCheckBox* bold;
    QCheckBox* italic;
    QCheckBox* underline;
    QCheckBox* strikeOut;
    ColorButton* color;
    ColorButton* background;
    QComboBox* hAlign;
    QComboBox* vAlign;
    QCheckBox* wordWrap;
    QCheckBox* autoSize;
    QComboBox* rotation;
    QComboBox* fit;
    QDoubleSpinBox* minimumSize;
    QCheckBox* frameSides[4];
    ColorButton* frameColor;
    QDoubleSpinBox* frameWidth;
    QComboBox* frameStyle;
};

// Fills a combo box with the pen styles, each carrying its report::PenStyle as data.
void addPenStyles(QComboBox* box, bool withNone);

} // namespace designer
