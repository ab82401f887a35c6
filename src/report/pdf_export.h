// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF output of a report, page by page. Fonts are embedded; nothing is written unless the whole
// document is finished.

#include "report/export_file.h"
#include "report/page.h"

#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;

namespace report {

class PdfExporter : public PageSink {
public:
    explicit PdfExporter(const QString& fileName);
    ~PdfExporter() override;

    // Dots per inch of the PDF's coordinate space (default 1200): positions are kept to 1/1200 in.
    void setResolution(int dotsPerInch) { resolution_ = dotsPerInch; }

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    // Throws ExportError when there was no page to write or the file could not be written.
    void end() override;

private:
    ExportFile file_;
    DocumentInfo info_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int resolution_ = 1200;
    int pages_ = 0;
};

} // namespace report
