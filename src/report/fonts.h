#pragma once
// Fonts of report text: the family a definition names, or a present one that looks alike, and text
// measurement in inches that does not depend on the screen.

#include "report/page.h"

#include <QFont>
#include <QSizeF>
#include <QString>

namespace report {

// The family to draw `family` with: itself when installed, else a stand-in (Tahoma, Verdana and
// MS Sans Serif become DejaVu Sans; Arial and Helvetica Liberation Sans; Times New Roman and
// Courier New the serif and monospaced families), else DejaVu Sans.
QString resolvedFamily(const QString& family);

// A QFont for the spec: resolved family, fractional point size, style flags.
QFont resolvedFont(const FontSpec& spec);

// Size in inches that `text` takes in `spec`'s font; with `wrapWidth` > 0 the text wraps at that
// width (inches) the way the painter wraps it.
QSizeF textSize(const QString& text, const FontSpec& spec, double wrapWidth);

} // namespace report
