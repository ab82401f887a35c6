#include "report/xml_export.h"

#include "report/export_support.h"
#include "report/report_error.h"

#include <QDir>

namespace report {

namespace {

using exportsupport::number;

QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("title");
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
    case BandKind::Summary: return QStringLiteral("summary");
    }
    return QString();
}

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

QString colorName(const QColor& color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

XmlExporter::XmlExporter(const QString& fileName) : out(fileName) {}

void XmlExporter::begin(const DocumentInfo& info)
{
    out.open();
    xml.setDevice(out.device());
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("title"), exportsupport::xmlSafe(info.title));
    xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("in"));
    xml.writeAttribute(QStringLiteral("pageWidth"), number(info.pageSize.width()));
    xml.writeAttribute(QStringLiteral("pageHeight"), number(info.pageSize.height()));
    xml.writeAttribute(QStringLiteral("landscape"), boolText(info.landscape));
}

void XmlExporter::writeBox(const QRectF& box)
{
    xml.writeAttribute(QStringLiteral("left"), number(box.left()));
    xml.writeAttribute(QStringLiteral("top"), number(box.top()));
    xml.writeAttribute(QStringLiteral("width"), number(box.width()));
    xml.writeAttribute(QStringLiteral("height"), number(box.height()));
}

void XmlExporter::writePen(const Pen& pen)
{
    xml.writeAttribute(QStringLiteral("pen"), penStyleName(pen.style));
    xml.writeAttribute(QStringLiteral("penColor"), colorName(pen.color));
    xml.writeAttribute(QStringLiteral("penWidth"), number(pen.width));
}

void XmlExporter::writeBrush(const Brush& brush)
{
    if (brush.style == BrushStyle::Solid)
        xml.writeAttribute(QStringLiteral("fill"), colorName(brush.color));
}

void XmlExporter::writeItem(const Item& item)
{
    if (const auto* text = std::get_if<TextItem>(&item)) {
        xml.writeStartElement(QStringLiteral("text"));
        writeBox(text->box);
        if (!text->elementName.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), exportsupport::xmlSafe(text->elementName));
        xml.writeAttribute(QStringLiteral("font"), exportsupport::xmlSafe(text->font.family));
        xml.writeAttribute(QStringLiteral("size"), number(text->font.pointSize, 2));
        if (text->font.bold)
            xml.writeAttribute(QStringLiteral("bold"), boolText(true));
        if (text->font.italic)
            xml.writeAttribute(QStringLiteral("italic"), boolText(true));
        if (text->font.underline)
            xml.writeAttribute(QStringLiteral("underline"), boolText(true));
        if (text->font.strikeOut)
            xml.writeAttribute(QStringLiteral("strikeOut"), boolText(true));
        xml.writeAttribute(QStringLiteral("color"), colorName(text->color));
        xml.writeAttribute(QStringLiteral("align"), hAlignName(text->hAlign));
        xml.writeAttribute(QStringLiteral("valign"), vAlignName(text->vAlign));
        if (text->rotation != 0)
            xml.writeAttribute(QStringLiteral("rotation"), QString::number(text->rotation));
        if (text->error)
            xml.writeAttribute(QStringLiteral("error"), boolText(true));
        xml.writeCharacters(exportsupport::xmlSafe(text->text));
        xml.writeEndElement();
    } else if (const auto* line = std::get_if<LineItem>(&item)) {
        xml.writeStartElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), number(line->from.x()));
        xml.writeAttribute(QStringLiteral("y1"), number(line->from.y()));
        xml.writeAttribute(QStringLiteral("x2"), number(line->to.x()));
        xml.writeAttribute(QStringLiteral("y2"), number(line->to.y()));
        writePen(line->pen);
        xml.writeEndElement();
    } else if (const auto* rect = std::get_if<RectItem>(&item)) {
        xml.writeStartElement(QStringLiteral("rect"));
        writeBox(rect->box);
        if (rect->cornerRadius > 0)
            xml.writeAttribute(QStringLiteral("cornerRadius"), number(rect->cornerRadius));
        writePen(rect->pen);
        writeBrush(rect->brush);
        xml.writeEndElement();
    } else if (const auto* ellipse = std::get_if<EllipseItem>(&item)) {
        xml.writeStartElement(QStringLiteral("ellipse"));
        writeBox(ellipse->box);
        writePen(ellipse->pen);
        writeBrush(ellipse->brush);
        xml.writeEndElement();
    } else if (const auto* image = std::get_if<ImageItem>(&item)) {
        xml.writeStartElement(QStringLiteral("image"));
        writeBox(image->box);
        xml.writeAttribute(QStringLiteral("format"), exportsupport::xmlSafe(image->format));
        xml.writeEndElement();
    }
}

void XmlExporter::addPage(const Page& page)
{
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("number"), QString::number(page.number));
    xml.writeAttribute(QStringLiteral("width"), number(page.size.width()));
    xml.writeAttribute(QStringLiteral("height"), number(page.size.height()));
    for (const PrintedBand& band : page.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), bandKindName(band.kind));
        if (band.row >= 0)
            xml.writeAttribute(QStringLiteral("row"), QString::number(band.row));
        writeBox(band.area);
        for (const Item& item : band.items)
            writeItem(item);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (xml.hasError())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out.fileName()), out.device()->errorString()));
}

void XmlExporter::end()
{
    xml.writeEndDocument();
    if (xml.hasError())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(out.fileName()), out.device()->errorString()));
    out.commit();
}

} // namespace report
