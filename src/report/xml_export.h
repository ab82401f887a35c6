// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XML export: the pages with their bands and every item with its position in inches.

#include "report/export_file.h"
#include "report/page.h"

#include <QXmlStreamWriter>

namespace report {

class XmlExporter : public PageSink {
public:
    explicit XmlExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

private:
    void writeBox(const QRectF& box);
    void writePen(const Pen& pen);
    void writeBrush(const Brush& brush);
    void writeItem(const Item& item);

    ExportFile out_;
    QXmlStreamWriter xml_;
};

} // namespace report
