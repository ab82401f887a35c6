// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts of report text: the family a definition names, or a present one that looks alike, and text
// measurement in inches that does not depend on the screen.

#include "report/page.h"

#include <QFont>
#include <QTextLayout>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace report {

// The family to draw `family` with: itself when installed, else a stand-in (Tahoma, Verdana and
// MS Sans Serif become DejaVu Sans; Arial and Helvetica Liberation Sans; Times New Roman and
// Courier New the serif and monospaced families), else DejaVu Sans. "GnuMICR" and "Quillmere MICR"
// always print with the program's own MICR font.
QString resolvedFamily(const QString& family);

// True for the families that print with the MICR font ("GnuMICR", "Quillmere MICR", any case).
bool isMicrFamily(const QString& family);

// A QFont for the spec: resolved family, fractional point size, style flags.
QFont resolvedFont(const FontSpec& spec);

// Text is laid out in a fixed virtual space of this many units per inch, with fonts sized in
// whole pixels of it, and then scaled to the device. Font engines round pixel sizes to whole
// pixels; doing that on each device would move text with the resolution. At ten units a point,
// every size the designer offers (tenths of a point) is a whole pixel size, glyph positions keep
// 1/64 unit (far below a thousandth of an inch), and glyphs load at the sizes font engines are
// quick at; finer units only made every glyph dearer to load.
constexpr double kTextUnitsPerInch = 720.0;

// The spec's font sized in text units.
QFont layoutFont(const FontSpec& spec);

// Prepares `layout` for `text` in `font` the way every report text is set: design metrics, line
// breaks kept, aligned horizontally in `width` text units, wrapped at that width when `wrap` is
// set. Returns the natural (widest line) width and the height of the lines, in text units.
QSizeF setUpTextLayout(QTextLayout& layout, const QString& text, const QFont& font, double width, bool wrap,
                       Qt::Alignment hAlign);

// The QTextOption alignment of `align`.
Qt::Alignment qtHorizontalAlignment(HAlign align);

// A text laid out by setUpTextLayout, its glyphs shaped and kept for drawing.
struct LaidOutText {
    QTextLayout layout;
    QSizeF size;  // text units: the widest line and the height of the lines

    // Where the glyphs put ink, in text units from the layout's origin (empty when none do): the
    // painter clips a text to its box only when some ink reaches out of it.
    QRectF ink() const;

private:
    mutable std::optional<QRectF> inkRect;
};

// `text` in `spec`'s layout font, laid out by setUpTextLayout. Shaping is the dearest step of a
// report, so the texts this thread laid out last are kept: a text that was measured while its page
// was laid out is drawn from that same layout without being shaped again. Use the result on the
// calling thread only (drawing a QTextLayout is not thread-safe).
std::shared_ptr<const LaidOutText> laidOutText(const QString& text, const FontSpec& spec, double width, bool wrap,
                                               Qt::Alignment hAlign);

// A text item as every output sets it: laidOutText of its text in its font, at the width of its box
// (the turned box for 90 and 270 degrees), wrapped and aligned as the item says. The painter draws
// this layout and the exporters take their lines and positions from it, so that the text is shaped
// once and breaks into the same lines everywhere.
std::shared_ptr<const LaidOutText> laidOutText(const TextItem& item);

// The item's box in text units, turned for 90 and 270 degrees: the box its layout is set in.
QSizeF textBoxSize(const TextItem& item);

// Text units from the top of the item's (turned) box down to the top of its first line, after the
// item's vertical alignment.
double textTopOffset(const TextItem& item, const LaidOutText& text);

// Size in inches that `text` takes in `spec`'s font; with `wrapWidth` > 0 the text wraps at that
// width (inches) the way the painter wraps it.
QSizeF textSize(const QString& text, const FontSpec& spec, double wrapWidth);

} // namespace report
