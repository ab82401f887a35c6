// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/xml_export.h"

#include "report/definition.h"
#include "report/export_support.h"
#include "report/report_error.h"

#include <QDir>

namespace report {

namespace {

using ExportSupport::number;

// Attribute value for an alignment; a value outside the listed cases gives an empty string, as in
// the other name helpers.
QString hAlignName(HAlign align)
{
    switch (align) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    case HAlign::Justify: return QStringLiteral("justify");
    }
    return QString();
}

QString vAlignName(VAlign align)
{
    switch (align) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Center: return QStringLiteral("center");
    case VAlign::Bottom: return QStringLiteral("bottom");
    }
    return QString();
}

QString penStyleName(PenStyle style)
{
    switch (style) {
    case PenStyle::None: return QStringLiteral("none");
    case PenStyle::Solid: return QStringLiteral("solid");
    case PenStyle::Dash: return QStringLiteral("dash");
    case PenStyle::Dot: return QStringLiteral("dot");
    case PenStyle::DashDot: return QStringLiteral("dashDot");
    }
    return QString();
}

// Opaque colours are written as #rrggbb and others as #aarrggbb with alpha first, so alpha appears
// only when it differs from full.
QString colorName(const QColor& color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Booleans as the literals "true" and "false".
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// out_ holds the target file name; nothing is opened until begin().
XmlExporter::XmlExporter(const QString& fileName) : out_(fileName) {}

void XmlExporter::begin(const DocumentInfo& info)
{
    out_.open();
    // The writer must get the device after open(), because it writes straight to it.
    xml_.setDevice(out_.device());
    xml_.setAutoFormatting(true);
    // Indents each nesting level by one space.
    xml_.setAutoFormattingIndent(1);
    xml_.writeStartDocument();
    // The report element stays open across all pages and is closed by writeEndDocument() in end().
    xml_.writeStartElement(QStringLiteral("report"));
    xml_.writeAttribute(QStringLiteral("title"), ExportSupport::xmlSafe(info.title));
    // Every length in the document is in inches, as this attribute states.
    xml_.writeAttribute(QStringLiteral("unit"), QStringLiteral("in"));
    xml_.writeAttribute(QStringLiteral("pageWidth"), number(info.pageSize.width()));
    xml_.writeAttribute(QStringLiteral("pageHeight"), number(info.pageSize.height()));
    xml_.writeAttribute(QStringLiteral("landscape"), boolText(info.landscape));
}

// Writes attributes onto the element just started, so it must follow writeStartElement() and come
// before any characters.
void XmlExporter::writeBox(const QRectF& box)
{
    xml_.writeAttribute(QStringLiteral("left"), number(box.left()));
    xml_.writeAttribute(QStringLiteral("top"), number(box.top()));
    xml_.writeAttribute(QStringLiteral("width"), number(box.width()));
    xml_.writeAttribute(QStringLiteral("height"), number(box.height()));
}

void XmlExporter::writePen(const Pen& pen)
{
    // All three pen attributes are written, even for the none style.
    xml_.writeAttribute(QStringLiteral("pen"), penStyleName(pen.style));
    xml_.writeAttribute(QStringLiteral("penColor"), colorName(pen.color));
    xml_.writeAttribute(QStringLiteral("penWidth"), number(pen.width));
}

void XmlExporter::writeBrush(const Brush& brush)
{
    // Only solid brushes get a fill attribute; an element without one is unfilled.
    if (brush.style == BrushStyle::Solid)
        xml_.writeAttribute(QStringLiteral("fill"), colorName(brush.color));
}

void XmlExporter::writeItem(const Item& item)
{
    // Each item kind becomes one element; an item of a kind not handled here writes nothing.
    if (const auto* text = std::get_if<TextItem>(&item)) {
        xml_.writeStartElement(QStringLiteral("text"));
        writeBox(text->box);
        // The optional attributes are written only when set, so false flags and zero rotation
        // never appear.
        if (!text->elementName.isEmpty())
            xml_.writeAttribute(QStringLiteral("name"), ExportSupport::xmlSafe(text->elementName));
        xml_.writeAttribute(QStringLiteral("font"), ExportSupport::xmlSafe(text->font.family));
        xml_.writeAttribute(QStringLiteral("size"), number(text->font.pointSize, 2));
        if (text->font.bold)
            xml_.writeAttribute(QStringLiteral("bold"), boolText(true));
        if (text->font.italic)
            xml_.writeAttribute(QStringLiteral("italic"), boolText(true));
        if (text->font.underline)
            xml_.writeAttribute(QStringLiteral("underline"), boolText(true));
        if (text->font.strikeOut)
            xml_.writeAttribute(QStringLiteral("strikeOut"), boolText(true));
        xml_.writeAttribute(QStringLiteral("color"), colorName(text->color));
        xml_.writeAttribute(QStringLiteral("align"), hAlignName(text->hAlign));
        xml_.writeAttribute(QStringLiteral("valign"), vAlignName(text->vAlign));
        if (text->rotation != 0)
            xml_.writeAttribute(QStringLiteral("rotation"), QString::number(text->rotation));
        if (text->error)
            xml_.writeAttribute(QStringLiteral("error"), boolText(true));
        // The text content is made XML-safe, like the free-text attributes above.
        xml_.writeCharacters(ExportSupport::xmlSafe(text->text));
        xml_.writeEndElement();
    } else if (const auto* line = std::get_if<LineItem>(&item)) {
        xml_.writeStartElement(QStringLiteral("line"));
        xml_.writeAttribute(QStringLiteral("x1"), number(line->from.x()));
        xml_.writeAttribute(QStringLiteral("y1"), number(line->from.y()));
        xml_.writeAttribute(QStringLiteral("x2"), number(line->to.x()));
        xml_.writeAttribute(QStringLiteral("y2"), number(line->to.y()));
        writePen(line->pen);
        xml_.writeEndElement();
    } else if (const auto* rect = std::get_if<RectItem>(&item)) {
        xml_.writeStartElement(QStringLiteral("rect"));
        writeBox(rect->box);
        // The corner radius is written only when positive.
        if (rect->cornerRadius > 0)
            xml_.writeAttribute(QStringLiteral("cornerRadius"), number(rect->cornerRadius));
        writePen(rect->pen);
        writeBrush(rect->brush);
        xml_.writeEndElement();
    } else if (const auto* ellipse = std::get_if<EllipseItem>(&item)) {
        xml_.writeStartElement(QStringLiteral("ellipse"));
        writeBox(ellipse->box);
        writePen(ellipse->pen);
        writeBrush(ellipse->brush);
        xml_.writeEndElement();
    } else if (const auto* image = std::get_if<ImageItem>(&item)) {
        xml_.writeStartElement(QStringLiteral("image"));
        writeBox(image->box);
        // Only the position and the format name are written, not the pixels.
        xml_.writeAttribute(QStringLiteral("format"), ExportSupport::xmlSafe(image->format));
        xml_.writeEndElement();
    }
}

void XmlExporter::addPage(const Page& page)
{
    xml_.writeStartElement(QStringLiteral("page"));
    // A page element holds its bands in order, and each band holds its items in order.
    xml_.writeAttribute(QStringLiteral("number"), QString::number(page.number));
    xml_.writeAttribute(QStringLiteral("width"), number(page.size.width()));
    xml_.writeAttribute(QStringLiteral("height"), number(page.size.height()));
    for (const PrintedBand& band : page.bands) {
        xml_.writeStartElement(QStringLiteral("band"));
        xml_.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
        // Rows below zero are not written.
        if (band.row >= 0)
            xml_.writeAttribute(QStringLiteral("row"), QString::number(band.row));
        writeBox(band.area);
        for (const Item& item : band.items)
            writeItem(item);
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
    // Errors are checked once per page, after its element is closed, and reported with the
    // device's error text.
    if (xml_.hasError())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out_.fileName()), out_.device()->errorString()));
}

void XmlExporter::end()
{
    // Closes every element still open, including report.
    xml_.writeEndDocument();
    if (xml_.hasError())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out_.fileName()), out_.device()->errorString()));
    // The file is committed only when the document ended without a write error; a throw above
    // leaves it uncommitted.
    out_.commit();
}

} // namespace report
