// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RTF export: every text in a frame placed on the page, shapes for lines, boxes and ellipses,
// pictures in frames, one RTF page per report page.
//
// The font and colour tables precede the body but are known only once every page has been seen,
// so the body goes to a temporary file and is copied behind the tables at the end.

#include "report/export_file.h"
#include "report/page.h"

#include <QColor>
#include <QStringList>
#include <QTemporaryFile>

#include <vector>

namespace report {

class RtfExporter : public PageSink {
public:
    explicit RtfExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // Text for an RTF body: control characters escaped, everything beyond ASCII as \uN? escapes.
    static QByteArray escape(const QString& text);

private:
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    QByteArray textFrame(const TextItem& text);
    QByteArray shape(int type, const QRectF& box, const Pen& pen, const Brush& brush, bool flipH = false,
                     bool flipV = false, double cornerRadius = 0);
    QByteArray picture(const ImageItem& image);
    void writeBody(const QByteArray& bytes);

    ExportFile out_;
    QTemporaryFile body_;
    DocumentInfo document_;
    QStringList fonts_;
    std::vector<QColor> colors_;
    int pages_ = 0;
};

} // namespace report
