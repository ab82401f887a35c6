// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_export.h"

#include "report/export_support.h"

#include <cmath>
#include <numbers>

namespace report {

namespace {

using ExportSupport::number;

QString inches(double value)
{
    return number(value) + QStringLiteral("in");
}

// Opaque colors are written as #rrggbb; any transparency switches to rgba() with alpha as a
// fraction, e.g. alpha 128 gives alphaF of about 0.502, written to three places.
QString cssColor(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(number(color.alphaF(), 3));
}

// CSS has no dash-dot border, so DashDot is shown as dashed; a value outside the listed cases
// falls back to solid.
QString borderStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::None: return QStringLiteral("none");
    case PenStyle::Solid: return QStringLiteral("solid");
    case PenStyle::Dash:
    case PenStyle::DashDot: return QStringLiteral("dashed");
    case PenStyle::Dot: return QStringLiteral("dotted");
    }
    return QStringLiteral("solid");
}

// The CSS border shorthand in width, style, color order; a pen with no style draws no border at
// all, whatever its width.
QString border(const Pen& pen)
{
    if (pen.style == PenStyle::None)
        return QStringLiteral("none");
    return inches(pen.width) + QLatin1Char(' ') + borderStyle(pen.style) + QLatin1Char(' ') + cssColor(pen.color);
}

// Positions only: the absolute placement and border-box sizing come from the ".page>*" rule
// written by begin().
QString boxStyle(const QRectF& box)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(inches(box.left()), inches(box.top()), inches(box.width()), inches(box.height()));
}

// A font family goes inside a quoted CSS string in a quoted attribute: keep it to harmless characters.
QString cssFamily(const QString& family)
{
    // Anything but letters, digits, space, hyphen and underscore is dropped, so a quote or
    // semicolon in a family name cannot end the CSS string or the style attribute.
    QString safe;
    for (const QChar c : family)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safe += c;
    return safe;
}

// The box carries background and frame; the text sits in an inner block that turns with it.
// Text for an HTML document: escaped, and without the control characters that make a document
// invalid (each becomes U+FFFD, so that nothing vanishes unseen).
QString htmlText(const QString& text)
{
    QString safe = ExportSupport::xmlSafe(text);
    // The replacement runs before escaping, so the U+FFFD characters are never touched by
    // toHtmlEscaped.
    for (QChar& c : safe)
        if (c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            c = QChar(QChar::ReplacementCharacter);
    return safe.toHtmlEscaped();
}

QString textMarkup(const TextItem& text)
{
    // Normalized so that a box given with negative width or height still yields positive CSS
    // sizes.
    const QRectF box = text.box.normalized();
    QString outer = boxStyle(box);
    if (text.background.alpha() > 0)
        outer += QStringLiteral("background:%1;").arg(cssColor(text.background));
    // Each framed side gets its own border declaration, all drawn with the one frame pen.
    if (text.frame.any()) {
        const QString line = border(text.frame.pen);
        if (text.frame.left)
            outer += QStringLiteral("border-left:%1;").arg(line);
        if (text.frame.top)
            outer += QStringLiteral("border-top:%1;").arg(line);
        if (text.frame.right)
            outer += QStringLiteral("border-right:%1;").arg(line);
        if (text.frame.bottom)
            outer += QStringLiteral("border-bottom:%1;").arg(line);
    }

    // Any angle folds into 0..359, e.g. -90 becomes 270.
    const int rotation = ((text.rotation % 360) + 360) % 360;
    const QSizeF size = rotation == 90 || rotation == 270 ? box.size().transposed() : box.size();
    // The inner block is centred on the outer box, so turning it about its centre (the CSS default
    // origin) lands it on the box. E.g. a 2x1 in box at 90 degrees: inner 1x2 in at left 0.5in,
    // top -0.5in.
    QString inner = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                        .arg(inches((box.width() - size.width()) / 2), inches((box.height() - size.height()) / 2),
                             inches(size.width()), inches(size.height()));
    // A positive CSS angle turns clockwise, so the item's angle is negated.
    if (rotation != 0)
        inner += QStringLiteral("transform:rotate(%1deg);").arg(-rotation);
    // The design family is named as is, with sans-serif as the browser's fallback.
    inner += QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;color:%3;")
                 .arg(cssFamily(text.font.family), number(text.font.pointSize, 2), cssColor(ExportSupport::textColor(text)));
    if (text.font.bold)
        inner += QStringLiteral("font-weight:bold;");
    if (text.font.italic)
        inner += QStringLiteral("font-style:italic;");
    if (text.font.underline || text.font.strikeOut) {
        inner += QStringLiteral("text-decoration:");
        if (text.font.underline)
            inner += QStringLiteral(" underline");
        if (text.font.strikeOut)
            inner += QStringLiteral(" line-through");
        inner += QLatin1Char(';');
    }
    // Both tables are indexed by the enums' integer values, so their order must follow HAlign and
    // VAlign.
    static const char* const aligns[] = {"left", "center", "right", "justify"};
    inner += QStringLiteral("text-align:%1;").arg(QLatin1String(aligns[static_cast<int>(text.hAlign)]));
    static const char* const vAligns[] = {"flex-start", "center", "flex-end"};
    // The inner block is a flex column (the ".t>div" rule), so justify-content places the text
    // vertically.
    inner += QStringLiteral("justify-content:%1;").arg(QLatin1String(vAligns[static_cast<int>(text.vAlign)]));
    // Both keep the text's own line breaks; pre-wrap also wraps at the box width, pre never does.
    inner += text.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    return QStringLiteral("<div class=\"t\" style=\"%1\"><div style=\"%2\"><span>%3</span></div></div>\n")
        .arg(outer, inner, htmlText(text.text));
}

QString lineMarkup(const LineItem& line)
{
    if (line.pen.style == PenStyle::None)
        return QString();
    // A line is the top border of a box as long as the line, turned about its start.
    const double dx = line.to.x() - line.from.x();
    const double dy = line.to.y() - line.from.y();
    // E.g. from (1,1) to (1,3): dx 0, dy 2, so length 2in and angle 90 degrees, a line running
    // down the page.
    const double length = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // The box's top edge is raised by half the pen width so that the stroke is centred on the
    // line. The rotation origin (0, half width) is the line's start on that centre.
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:0;border-top:%4;")
                        .arg(inches(line.from.x()), inches(line.from.y() - line.pen.width / 2),
                             inches(length), border(line.pen));
    // Horizontal lines carry no transform.
    if (std::abs(angle) > 1e-9)
        style += QStringLiteral("transform-origin:0 %1;transform:rotate(%2deg);")
                     .arg(inches(line.pen.width / 2), number(angle, 3));
    return QStringLiteral("<div class=\"l\" style=\"%1\"></div>\n").arg(style);
}

QString shapeMarkup(const QRectF& box, const Pen& pen, const Brush& brush, const QString& radius)
{
    // Box-sizing border-box keeps the border inside the box. Only solid brushes are filled; other
    // brush styles leave the shape unfilled.
    QString style = boxStyle(box) + QStringLiteral("border:%1;").arg(border(pen));
    if (brush.style == BrushStyle::Solid)
        style += QStringLiteral("background:%1;").arg(cssColor(brush.color));
    if (!radius.isEmpty())
        style += QStringLiteral("border-radius:%1;").arg(radius);
    return QStringLiteral("<div class=\"s\" style=\"%1\"></div>\n").arg(style);
}

// An unknown format yields an empty type, and imageMarkup then leaves the image out.
QString mimeType(const QString& format)
{
    const QString f = format.toLower();
    if (f == QLatin1String("jpg") || f == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (f == QLatin1String("svg"))
        return QStringLiteral("image/svg+xml");
    if (f == QLatin1String("png"))
        return QStringLiteral("image/png");
    return QString();
}

QString imageMarkup(const ImageItem& image)
{
    const QString mime = mimeType(image.format);
    if (mime.isEmpty() || image.data.isEmpty())
        return QString();
    QString style = boxStyle(image.box);
    switch (image.fit) {
    case ImageFit::Stretch: style += QStringLiteral("object-fit:fill;"); break;
    case ImageFit::KeepAspect: style += QStringLiteral("object-fit:contain;"); break;
    case ImageFit::Clip: style += QStringLiteral("object-fit:none;"); break;
    }
    style += image.center ? QStringLiteral("object-position:center;") : QStringLiteral("object-position:left top;");
    // The image bytes are embedded as a base64 data URI, so no separate file is written for it.
    return QStringLiteral("<img class=\"i\" alt=\"\" style=\"%1\" src=\"data:%2;base64,%3\">\n")
        .arg(style, mime, QString::fromLatin1(image.data.toBase64()));
}

} // namespace

HtmlExporter::HtmlExporter(const QString& fileName) : out_(fileName) {}

void HtmlExporter::begin(const DocumentInfo& info)
{
    out_.open();
    // Each page is a relative white block, so its items position themselves against it. In print,
    // the grey surround and page margins go and each page ends with a page break.
    out_.write(QStringLiteral(
                  "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                  "body{margin:0;background:#808080;}\n"
                  ".page{position:relative;overflow:hidden;background:#fff;margin:0.25in auto;}\n"
                  ".page>*{position:absolute;box-sizing:border-box;margin:0;padding:0;}\n"
                  ".t>div{position:absolute;display:flex;flex-direction:column;line-height:1.15;}\n"
                  "@media print{body{background:none;}.page{margin:0;page-break-after:always;}}\n"
                  "</style>\n</head>\n<body>\n")
                  .arg(htmlText(info.title)));
}

QString HtmlExporter::pageMarkup(const Page& page)
{
    // Items follow band order, so a later item is drawn over an earlier one. Item kinds not
    // matched below are skipped.
    QString html = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;\">\n")
                       .arg(QString::number(page.number), inches(page.size.width()), inches(page.size.height()));
    for (const PrintedBand& band : page.bands) {
        for (const Item& item : band.items) {
            if (const auto* text = std::get_if<TextItem>(&item))
                html += textMarkup(*text);
            else if (const auto* line = std::get_if<LineItem>(&item))
                html += lineMarkup(*line);
            else if (const auto* rect = std::get_if<RectItem>(&item))
                html += shapeMarkup(rect->box, rect->pen, rect->brush,
                                    rect->cornerRadius > 0 ? inches(rect->cornerRadius) : QString());
            else if (const auto* ellipse = std::get_if<EllipseItem>(&item))
                html += shapeMarkup(ellipse->box, ellipse->pen, ellipse->brush, QStringLiteral("50%"));
            else if (const auto* image = std::get_if<ImageItem>(&item))
                html += imageMarkup(*image);
        }
    }
    html += QStringLiteral("</div>\n");
    return html;
}

void HtmlExporter::addPage(const Page& page)
{
    // Pages are written as they arrive; none is held back.
    out_.write(pageMarkup(page));
}

void HtmlExporter::end()
{
    // Closes the document opened by begin(), then hands the file to commit().
    out_.write(QStringLiteral("</body>\n</html>\n"));
    out_.commit();
}

} // namespace report
