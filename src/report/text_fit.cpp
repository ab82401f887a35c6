// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/text_fit.h"

#include "report/fonts.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Text measured in text units: lays `text` out at `pointSize`, wrapped at `width` inches when `wrap`.
struct Measured {
    QSizeF size;  // inches: the widest line and the height of all lines
    int lines = 0;
};

// Layout slack in inches, far below any device.
constexpr double kSlack = 1e-6;

FontSpec sized(const FontSpec& font, double pointSize)
{
    FontSpec f = font;
    f.pointSize = pointSize;
    return f;
}

// Measures through the shared layouts with the box's width and the text's alignment, as the painter
// sets the text: the layout that decided the fit is the one that is drawn.
Measured measure(const QString& text, const FontSpec& font, double width, bool wrap, HAlign align)
{
    const auto laidOut = laidOutText(text, font, width * kTextUnitsPerInch, wrap, qtHorizontalAlignment(align));
    return {laidOut->size / kTextUnitsPerInch, laidOut->layout.lineCount()};
}

bool fits(const Measured& m, const QSizeF& box)
{
    // A single line is never refused for its height: a box drawn a little lower than its font's
    // line keeps its text, whose ink is smaller than the line.
    return m.size.width() <= box.width() + kSlack && (m.lines <= 1 || m.size.height() <= box.height() + kSlack);
}

// The part of `text` that fits `box` at `font`: whole lines that fit under each other (the first
// always), each cut after its last character that ends inside the box's width.
QString lineBreaksAsNewLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString cutToBox(const QString& original, const FontSpec& font, const QSizeF& box, bool wrap)
{
    // One character per line break, as the layout has them, so that positions match.
    const QString text = lineBreaksAsNewLines(original);
    QTextLayout layout;
    const double width = box.width() * kTextUnitsPerInch;
    setUpTextLayout(layout, text, layoutFont(font), wrap ? width : 1e9, wrap, Qt::AlignLeft);
    const double height = box.height() * kTextUnitsPerInch;
    const double slack = kSlack * kTextUnitsPerInch;
    QString out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i > 0 && line.y() + line.height() > height + slack)
            break;
        const int start = line.textStart();
        int end = start + line.textLength();
        if (wrap) {
            // Wrapped lines fit the width; the kept ones are the text up to the last one's end,
            // which every output breaks the same way again.
            out = text.left(end);
            continue;
        }
        if (line.naturalTextWidth() > width + slack) {
            int cursor = line.xToCursor(width, QTextLine::CursorBetweenCharacters);
            while (cursor > start && line.cursorToX(cursor) > width + slack)
                cursor = layout.previousCursorPosition(cursor);
            end = std::min(end, cursor);
        }
        QString part = text.mid(start, end - start);
        while (!part.isEmpty() && part.back() == QLatin1Char('\n'))
            part.chop(1);
        if (i > 0)
            out += QLatin1Char('\n');
        out += part;
    }
    while (!out.isEmpty() && out.back() == QLatin1Char('\n'))
        out.chop(1);
    return out;
}

} // namespace

qsizetype fillerLength(const QString& text)
{
    qsizetype i = text.size();
    bool star = false;
    while (i > 0 && (text.at(i - 1) == QLatin1Char('*') || text.at(i - 1) == QLatin1Char(' '))) {
        star = star || text.at(i - 1) == QLatin1Char('*');
        --i;
    }
    return star ? text.size() - i : 0;
}

FittedText fitText(const QString& text, const TextStyle& style, const QSizeF& box)
{
    FittedText result;
    result.text = text;
    result.pointSize = style.font.pointSize > 0 ? style.font.pointSize : 10.0;
    result.wrap = style.wordWrap || style.fit == TextFit::Wrap;
    if (text.isEmpty())
        return result;

    const qsizetype filler = fillerLength(text);
    QString body = text.left(text.size() - filler);
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);

    Measured whole = measure(text, sized(style.font, result.pointSize), box.width(), result.wrap, style.hAlign);
    if (fits(whole, box))
        return result;

    if (style.fit == TextFit::Shrink && !body.isEmpty()) {
        const double design = result.pointSize;
        const double floorSize = std::min(design, std::ceil(std::max(style.minimumSize, 1.0) * 2.0) / 2.0);
        double size = design;
        while (!fits(measure(body, sized(style.font, size), box.width(), result.wrap, style.hAlign), box)) {
            const double next = std::ceil(size * 2.0 - 1.0 - 1e-9) / 2.0;  // the next half point below
            if (next < floorSize - 1e-9) {
                size = floorSize;
                break;
            }
            size = next;
        }
        result.pointSize = size;
        whole = measure(text, sized(style.font, size), box.width(), result.wrap, style.hAlign);
        if (fits(whole, box))
            return result;
    }

    const FontSpec font = sized(style.font, result.pointSize);
    QString shown = cutToBox(text, font, box, result.wrap);
    // Blanks at the cut would only move right-aligned text away from the edge.
    if (shown != text)
        while (!shown.isEmpty() && shown.back() == QLatin1Char(' '))
            shown.chop(1);
    result.cut = !shown.startsWith(lineBreaksAsNewLines(body));
    result.text = shown;
    return result;
}

} // namespace report
