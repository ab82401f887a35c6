// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fitting a text into its element's box by the element's fit rule, so that no output ever draws
// ink outside the box: the layout hands every output text that already fits.

#include "report/definition.h"

#include <QSizeF>
#include <QString>

namespace report {

struct FittedText {
    QString text;           // what prints: the whole text, or the part that fits
    double pointSize = 0;   // the size it prints at
    bool wrap = false;      // the text breaks into lines at the box's width
    bool cut = false;       // part of the text (other than filler) did not fit and is not printed
};

// Length of the run of asterisks and blanks that the print rows put after the amount in words to
// fill its line; 0 when the text does not end in one. The filler is never a reason to shrink a
// text and is cut at the box's end like any clipped text.
qsizetype fillerLength(const QString& text);

// Fits `text` set in `style` into a box of `box` inches (for turned text, the turned box: width
// and height swapped for 90 and 270 degrees). Shrink steps down in half points, so that every
// output that sizes fonts in half points prints the same size.
FittedText fitText(const QString& text, const TextStyle& style, const QSizeF& box);

} // namespace report
