// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rtf_export.h"

#include "report/export_support.h"
#include "report/report_error.h"

#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Twips place text frames, English Metric Units give shape line widths, and images are rasterised
// at 300 dots per inch.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kEmuPerInch = 914400.0;
constexpr double kPictureDpi = 300.0;

// Rounded to the nearest twip: 0.5 in is 720 and 8.5 in is 12240.
int twips(double inches)
{
    return static_cast<int>(std::lround(inches * kTwipsPerInch));
}

QByteArray num(long long value)
{
    return QByteArray::number(value);
}

// Shape properties take colours as 0x00BBGGRR.
long long bgr(const QColor& color)
{
    // Red lands in the low byte: pure red is 255 and pure blue is 16711680; alpha is dropped.
    return color.red() + color.green() * 256LL + color.blue() * 65536LL;
}

QByteArray property(const char* name, long long value)
{
    return QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + num(value) + "}}";
}

} // namespace

RtfExporter::RtfExporter(const QString& fileName) : out_(fileName) {}

QByteArray RtfExporter::escape(const QString& text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            rtf += '\\';
            rtf += char(u);
        } else if (u == '\n') {
            rtf += "\\line ";
        } else if (u == '\t') {
            rtf += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            rtf += char(u);
        } else {
            // \uN takes a signed 16-bit number; the '?' is what readers without Unicode show.
            rtf += "\\u" + num(static_cast<int16_t>(u)) + '?';
        }
    }
    return rtf;
}

// The returned index is the entry's position in the font table that end() writes. begin()
// registers the default family first, so it holds index 0, the \deff0 font.
int RtfExporter::fontIndex(const QString& family)
{
    const qsizetype found = fonts_.indexOf(family);
    if (found >= 0)
        return static_cast<int>(found);
    fonts_.append(family);
    return static_cast<int>(fonts_.size() - 1);
}

// Alpha is dropped, so colours differing only in alpha share one entry. Indexes start at 1 because
// end() writes an empty first entry in the colour table.
int RtfExporter::colorIndex(const QColor& color)
{
    const QColor opaque = QColor(color.red(), color.green(), color.blue());
    const auto found = std::find(colors_.begin(), colors_.end(), opaque);
    if (found != colors_.end())
        return static_cast<int>(found - colors_.begin()) + 1;  // 0 is the reader's automatic colour
    colors_.push_back(opaque);
    return static_cast<int>(colors_.size());
}

void RtfExporter::writeBody(const QByteArray& bytes)
{
    if (body_.write(bytes) != bytes.size())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out_.fileName()), body_.errorString()));
}

// The header's font and colour tables can only be written once every page is known, so the pages
// go to body_ first and end() copies them after the header.
void RtfExporter::begin(const DocumentInfo& info)
{
    document_ = info;
    out_.open();
    if (!body_.open())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out_.fileName()), body_.errorString()));
    fontIndex(FontSpec().family);
}

// The frame is placed on the page in twips, and the negative \absh makes its height exact rather
// than a minimum.
QByteArray RtfExporter::textFrame(const TextItem& text)
{
    QRectF box = text.box.normalized();
    // The lines as the painter draws them, each ended by a line break of its own, so that a reader
    // breaks the text where every other output does rather than wrapping it its own way.
    const ExportSupport::TextLines laidOut = ExportSupport::layOutText(text);
    // A frame cannot centre its text vertically: move the frame down by the space the lines leave.
    if (text.vAlign != VAlign::Top && !laidOut.lines.empty() && laidOut.lines.front().top > 0)
        box.setTop(box.top() + laidOut.lines.front().top);
    QByteArray rtf = "{\\pard\\plain\\pvpg\\phpg\\posx" + num(twips(box.left())) + "\\posy" + num(twips(box.top()))
                     + "\\absw" + num(std::max(1, twips(box.width()))) + "\\absh-"
                     + num(std::max(1, twips(box.height()))) + "\\dxfrtext0";
    // Indexed by the integer value of hAlign.
    static const char* const aligns[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    rtf += aligns[static_cast<int>(text.hAlign)];
    if (text.frame.any() && text.frame.pen.style != PenStyle::None) {
        const QByteArray style = text.frame.pen.style == PenStyle::Solid ? "\\brdrs"
                                 : text.frame.pen.style == PenStyle::Dot ? "\\brdrdot"
                                                                         : "\\brdrdash";
        // Border width in twips, held to 1..75: 0.01 in gives 14, and 0.1 in gives 144, which is
        // cut to 75.
        const QByteArray line = style + "\\brdrw" + num(std::clamp(twips(text.frame.pen.width), 1, 75)) + "\\brdrcf"
                                + num(colorIndex(text.frame.pen.color));
        if (text.frame.top)
            rtf += "\\brdrt" + line;
        if (text.frame.left)
            rtf += "\\brdrl" + line;
        if (text.frame.bottom)
            rtf += "\\brdrb" + line;
        if (text.frame.right)
            rtf += "\\brdrr" + line;
    }
    // A fully transparent background gets no shading.
    if (text.background.alpha() > 0)
        rtf += "\\cbpat" + num(colorIndex(text.background));
    // \fs takes half points: 10 pt gives 20, and any size gives at least 2.
    rtf += "\\f" + num(fontIndex(text.font.family)) + "\\fs" + num(std::max(2L, std::lround(text.font.pointSize * 2)));
    if (text.font.bold)
        rtf += "\\b";
    if (text.font.italic)
        rtf += "\\i";
    if (text.font.underline)
        rtf += "\\ul";
    if (text.font.strikeOut)
        rtf += "\\strike";
    // The space ends the last control word, so the text that follows is not read as part of it.
    rtf += "\\cf" + num(colorIndex(ExportSupport::textColor(text))) + ' ';
    for (size_t i = 0; i < laidOut.lines.size(); ++i) {
        if (i > 0)
            rtf += "\\line ";
        rtf += escape(laidOut.lines[i].text);
    }
    rtf += "\\par}\n";
    return rtf;
}

// A drawing object placed on the page (shape types: 1 rectangle, 2 round rectangle, 3 ellipse, 20 line).
QByteArray RtfExporter::shape(int type, const QRectF& box, const Pen& pen, const Brush& brush, bool flipH,
                              bool flipV, double cornerRadius)
{
    // Positions are in twips from the page's corner; \shpwr3 keeps text from wrapping around the
    // shape.
    QByteArray rtf = "{\\shp{\\*\\shpinst\\shpleft" + num(twips(box.left())) + "\\shptop" + num(twips(box.top()))
                     + "\\shpright" + num(twips(box.right())) + "\\shpbottom" + num(twips(box.bottom()))
                     + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0";
    rtf += property("shapeType", type);
    rtf += property("posrelh", 1);
    rtf += property("posrelv", 1);
    if (flipH)
        rtf += property("fFlipH", 1);
    if (flipV)
        rtf += property("fFlipV", 1);
    if (pen.style == PenStyle::None) {
        rtf += property("fLine", 0);
    } else {
        rtf += property("lineColor", bgr(pen.color));
        // Width in English Metric Units: 0.01 in gives 9144.
        rtf += property("lineWidth", std::lround(pen.width * kEmuPerInch));
        static const int dashing[] = {0, 0, 1, 2, 3};
        // Indexed by the integer value of the pen style; the None style never reaches this line.
        rtf += property("lineDashing", dashing[static_cast<int>(pen.style)]);
    }
    if (brush.style == BrushStyle::Solid) {
        rtf += property("fFilled", 1);
        rtf += property("fillColor", bgr(brush.color));
    } else {
        rtf += property("fFilled", 0);
    }
    // The corner is given as a share of the shorter side, where 21600 is the whole side: a 0.1 in
    // radius on a 0.5 x 1 in box gives 0.2, so 4320; the share is held to at most one half.
    if (type == 2) {
        const double shortSide = std::min(box.width(), box.height());
        const double share = shortSide > 0 ? std::clamp(cornerRadius / shortSide, 0.0, 0.5) : 0.0;
        rtf += property("adjustValue", std::lround(share * 21600));
    }
    rtf += "}}";
    return rtf;
}

QByteArray RtfExporter::picture(const ImageItem& item)
{
    // An image that cannot be placed, or that fails to encode as PNG, leaves the item out of the
    // page.
    const auto placed = ExportSupport::placeImage(item, kPictureDpi);
    if (!placed)
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!placed->image.save(&buffer, "PNG"))
        return QByteArray();
    const QRectF& target = placed->target;
    // \picw and \pich give the size in pixels, and the goals give the printed size in twips; the
    // PNG follows as hex in lines of 128 characters.
    QByteArray rtf = "{\\pard\\plain\\pvpg\\phpg\\posx" + num(twips(target.left())) + "\\posy"
                     + num(twips(target.top())) + "\\absw" + num(std::max(1, twips(target.width()))) + "\\absh-"
                     + num(std::max(1, twips(target.height()))) + "\\dxfrtext0{\\pict\\pngblip\\picw"
                     + num(placed->image.width()) + "\\pich" + num(placed->image.height()) + "\\picwgoal"
                     + num(twips(target.width())) + "\\pichgoal" + num(twips(target.height())) + "\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        rtf += hex.mid(i, 128) + '\n';
    rtf += "}\\par}\n";
    return rtf;
}

void RtfExporter::addPage(const Page& page)
{
    QByteArray shapes;
    QByteArray frames;
    for (const PrintedBand& band : page.bands) {
        for (const Item& item : band.items) {
            if (const auto* text = std::get_if<TextItem>(&item)) {
                frames += textFrame(*text);
            } else if (const auto* line = std::get_if<LineItem>(&item)) {
                // Normalising the box loses the line's direction, so a line whose x and y change
                // in opposite ways is flipped vertically: from (1, 2) to (3, 1) gives dx 2 and dy
                // -1, so it is flipped.
                const QRectF box = QRectF(line->from, line->to).normalized();
                const double dx = line->to.x() - line->from.x(), dy = line->to.y() - line->from.y();
                shapes += shape(20, box, line->pen, Brush(), false, dx * dy < 0);
            } else if (const auto* rect = std::get_if<RectItem>(&item)) {
                shapes += shape(rect->cornerRadius > 0 ? 2 : 1, rect->box.normalized(), rect->pen, rect->brush, false,
                                false, rect->cornerRadius);
            } else if (const auto* ellipse = std::get_if<EllipseItem>(&item)) {
                shapes += shape(3, ellipse->box.normalized(), ellipse->pen, ellipse->brush);
            } else if (const auto* image = std::get_if<ImageItem>(&item)) {
                frames += picture(*image);
            }
        }
    }
    // Each page opens with a tiny paragraph that anchors its drawing objects; the ones after the
    // first begin with a page break.
    QByteArray rtf = pages_++ > 0 ? "\\pard\\plain\\fs2\\page\n" : "";
    rtf += "{\\pard\\plain\\fs2 " + shapes + "\\par}\n" + frames;
    writeBody(rtf);
}

void RtfExporter::end()
{
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // A semicolon ends a font table entry, so it is removed from family names.
    for (int i = 0; i < fonts_.size(); ++i) {
        QString family = fonts_.at(i);
        family.remove(QLatin1Char(';'));
        head += "{\\f" + num(i) + "\\fnil\\fcharset0 " + escape(family) + ";}";
    }
    // The empty entry before the first colour is index 0, which leaves the reader's automatic
    // colour there.
    head += "}\n{\\colortbl;";
    for (const QColor& color : colors_)
        head += "\\red" + num(color.red()) + "\\green" + num(color.green()) + "\\blue" + num(color.blue()) + ';';
    head += "}\n";
    if (!document_.title.isEmpty())
        head += "{\\info{\\title " + escape(document_.title) + "}}\n";
    // A document with no page size is given 8.5 x 11 in.
    const QSizeF paper = document_.pageSize.isEmpty() ? QSizeF(8.5, 11.0) : document_.pageSize;
    head += "\\paperw" + num(twips(paper.width())) + "\\paperh" + num(twips(paper.height()))
            + "\\margl0\\margr0\\margt0\\margb0";
    if (document_.landscape)
        head += "\\landscape";
    head += "\n\\sectd\\pgwsxn" + num(twips(paper.width())) + "\\pghsxn" + num(twips(paper.height()))
            + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
    if (document_.landscape)
        head += "\\lndscpsxn";
    head += '\n';
    out_.write(head);

    // The stored page content is read back from its start and copied after the header in 64 KiB
    // chunks; an empty read before the end throws.
    if (!body_.seek(0))
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out_.fileName()), body_.errorString()));
    while (!body_.atEnd()) {
        const QByteArray chunk = body_.read(1 << 16);
        if (chunk.isEmpty())
            throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(out_.fileName()), body_.errorString()));
        out_.write(chunk);
    }
    // This brace closes the group the header opened.
    out_.write(QByteArray("}\n"));
    out_.commit();
    body_.close();
}

} // namespace report
