// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the exporters.

#include "report/fonts.h"
#include "report/page.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report::ExportSupport {

// The band's text items in reading order: top to bottom, and left to right within a line.
std::vector<const TextItem*> textItemsInReadingOrder(const PrintedBand& band);
// The band's text items from left to right (top to bottom where they start at the same place).
std::vector<const TextItem*> textItemsLeftToRight(const PrintedBand& band);

// A length for a file format: fixed-point, at most `decimals` places, no trailing zeros, no locale.
QString number(double value, int decimals = 4);

// The text without characters that XML 1.0 cannot carry (controls other than tab and line breaks,
// lone surrogates); each is replaced by U+FFFD.
QString xmlSafe(const QString& text);

// The name of the n-th output file of a multi-file export: page 1 keeps the name, later pages get
// "_<n>" before the extension (checks.wmf, checks_2.wmf, ...).
QString numberedFileName(const QString& fileName, int n);
// The numbered files after the `pages`-th that exist, from the next one on up to the first gap:
// what an earlier, longer export under the same name left.
QStringList staleNumberedFiles(const QString& fileName, int pages);

// A text broken into lines as the painter draws it: the lines of the item's one shared layout
// (laidOutText), so that an exporter neither shapes the text again nor breaks it anywhere else.
// Lengths are in inches in the text's own frame: from the top-left corner of its box, turned with
// the text (width and height swapped for 90 and 270 degrees).
struct TextLine {
    QString text;         // the line without its break and the blanks it ends in
    int index = 0;        // the line's number in the layout, from 0
    qsizetype start = 0;  // where the line starts in the laid-out text
    double left = 0.0;    // where its first character starts, after horizontal alignment
    double width = 0.0;   // how far its characters reach (the blanks it ends in left out)
    double top = 0.0;     // after vertical alignment
    double height = 0.0;
};

struct TextLines {
    std::shared_ptr<const LaidOutText> layout;
    std::vector<TextLine> lines;

    // Where character `offset` of `line` starts, as the layout places it (for a line that goes out
    // in several stretches).
    double x(const TextLine& line, qsizetype offset) const;
};
TextLines layOutText(const TextItem& item);

// The colour a text is drawn in: an item whose expression failed shows in red, as on screen.
QColor textColor(const TextItem& item);

// An image item made ready for a format that takes bitmaps: decoded (SVG rendered), cropped or
// scaled to its fit, at most `maxDpi` pixels per inch of its target, and where it lands on the page.
struct PlacedImage {
    QImage image;
    QRectF target;  // inches
};
std::optional<PlacedImage> placeImage(const ImageItem& item, double maxDpi);

} // namespace report::ExportSupport
