#pragma once
// Small helpers shared by the exporters.

#include "report/page.h"

#include <QImage>
#include <QString>
#include <QStringList>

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

// A text broken into lines the way the painter sets it (line breaks, and wrapping at the box's width
// when the item wraps), each line with its top in inches from the top of the text's box, after
// vertical alignment. For turned text the box is the turned one (width and height swapped for 90
// and 270 degrees).
struct TextLine {
    QString text;
    double top = 0.0;
    double height = 0.0;
};
std::vector<TextLine> layOutText(const TextItem& item);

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
