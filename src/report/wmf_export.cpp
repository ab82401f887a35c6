// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/wmf_export.h"

#include "report/export_support.h"
#include "report/report_error.h"
#include "report/wmf_charsets.h"
#include "report/wmf_writer.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace report {

namespace {

constexpr double kImageDpi = 200.0;

void drawText(WmfWriter& wmf, const TextItem& text, int& replaced)
{
    const QRectF box = text.box.normalized();
    if (text.background.alpha() > 0) {
        wmf.setPen(Pen{PenStyle::None, Qt::black, 0});
        wmf.setBrush(Brush{BrushStyle::Solid, text.background});
        wmf.rectangle(box);
    }
    const int rotation = ((text.rotation % 360) + 360) % 360;
    // The text's own frame: its top-left corner on the page, the direction it runs in and the
    // direction its lines stack in.
    QPointF origin = box.topLeft(), along(1, 0), down(0, 1);
    if (rotation == 90) {
        origin = box.bottomLeft(), along = QPointF(0, -1), down = QPointF(1, 0);
    } else if (rotation == 180) {
        origin = box.bottomRight(), along = QPointF(-1, 0), down = QPointF(0, -1);
    } else if (rotation == 270) {
        origin = box.topRight(), along = QPointF(0, 1), down = QPointF(-1, 0);
    }
    wmf.setTextColor(ExportSupport::textColor(text));
    // Lines, and where each begins and ends, come from the layout the painter draws. A line that
    // one code page holds goes out whole, anchored where its alignment holds it (so that a reader
    // whose font is a little wider or narrower keeps it at its edge or centre); one that needs
    // several goes out as one record per stretch, each where the stretch stands in the line.
    const ExportSupport::TextLines laidOut = ExportSupport::layOutText(text);
    for (const ExportSupport::TextLine& line : laidOut.lines) {
        const WmfCharsets::Encoded encoded = WmfCharsets::encode(line.text);
        replaced += encoded.replaced;
        if (encoded.runs.size() == 1) {
            double anchor = line.left;
            uint16_t align = WmfWriter::kAlignLeft;
            if (text.hAlign == HAlign::Center) {
                anchor = line.left + line.width / 2;
                align = WmfWriter::kAlignCenter;
            } else if (text.hAlign == HAlign::Right) {
                anchor = line.left + line.width;
                align = WmfWriter::kAlignRight;
            }
            wmf.setFont(text.font, rotation, encoded.runs.front().charset);
            wmf.setTextAlign(align | WmfWriter::kAlignTop);
            wmf.textBytes(origin + along * anchor + down * line.top, encoded.runs.front().bytes);
            continue;
        }
        wmf.setTextAlign(WmfWriter::kAlignLeft | WmfWriter::kAlignTop);
        for (const auto& run : encoded.runs) {
            wmf.setFont(text.font, rotation, run.charset);
            wmf.textBytes(origin + along * laidOut.x(line, run.start) + down * line.top, run.bytes);
        }
    }

    if (text.frame.any() && text.frame.pen.style != PenStyle::None) {
        wmf.setPen(text.frame.pen);
        if (text.frame.left)
            wmf.line(box.topLeft(), box.bottomLeft());
        if (text.frame.top)
            wmf.line(box.topLeft(), box.topRight());
        if (text.frame.right)
            wmf.line(box.topRight(), box.bottomRight());
        if (text.frame.bottom)
            wmf.line(box.bottomLeft(), box.bottomRight());
    }
}

void drawItem(WmfWriter& wmf, const Item& item, int& replaced)
{
    if (const auto* text = std::get_if<TextItem>(&item)) {
        drawText(wmf, *text, replaced);
    } else if (const auto* line = std::get_if<LineItem>(&item)) {
        if (line->pen.style == PenStyle::None)
            return;
        wmf.setPen(line->pen);
        wmf.line(line->from, line->to);
    } else if (const auto* rect = std::get_if<RectItem>(&item)) {
        wmf.setPen(rect->pen);
        wmf.setBrush(rect->brush);
        if (rect->cornerRadius > 0)
            wmf.roundRect(rect->box, rect->cornerRadius);
        else
            wmf.rectangle(rect->box);
    } else if (const auto* ellipse = std::get_if<EllipseItem>(&item)) {
        wmf.setPen(ellipse->pen);
        wmf.setBrush(ellipse->brush);
        wmf.ellipse(ellipse->box);
    } else if (const auto* image = std::get_if<ImageItem>(&item)) {
        if (const auto placed = ExportSupport::placeImage(*image, kImageDpi))
            wmf.image(placed->image, placed->target);
    }
}

} // namespace

WmfExporter::WmfExporter(const QString& name) : fileName_(name) {}

void WmfExporter::begin(const DocumentInfo& info)
{
    document_ = info;
}

QByteArray WmfExporter::pageMetafile(const Page& page, int* replaced)
{
    int count = 0;
    WmfWriter wmf(page.size);
    for (const PrintedBand& band : page.bands)
        for (const Item& item : band.items)
            drawItem(wmf, item, count);
    if (replaced)
        *replaced += count;
    return wmf.finish();
}

QString WmfExporter::notice() const
{
    if (replaced_ == 0)
        return QString();
    return QStringLiteral("%1 character(s) that no Windows code page holds were written as \"?\" in the metafiles.")
        .arg(replaced_);
}

void WmfExporter::writePage(const QByteArray& metafile)
{
    StagedFile staged(ExportSupport::numberedFileName(fileName_, static_cast<int>(files_.size()) + 1));
    QFile file(staged.tempPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(metafile) != metafile.size() || !file.flush())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(staged.target()), file.errorString()));
    file.close();
    files_.push_back(std::move(staged));
}

void WmfExporter::addPage(const Page& page)
{
    writePage(pageMetafile(page, &replaced_));
}

void WmfExporter::end()
{
    // A report without pages still yields its (empty) first file.
    if (files_.empty()) {
        Page blank;
        blank.size = document_.pageSize.isEmpty() ? QSizeF(8.5, 11.0) : document_.pageSize;
        writePage(pageMetafile(blank));
    }
    const int written = int(files_.size());
    for (StagedFile& file : files_)
        file.commit();
    files_.clear();
    // Files of an earlier, longer export under the same name would pass for pages of this one.
    for (const QString& stale : ExportSupport::staleNumberedFiles(fileName_, written))
        QFile::remove(stale);
}

} // namespace report
