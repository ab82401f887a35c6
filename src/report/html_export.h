// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTML export: one file with every page; each item absolutely positioned in inches on its page.

#include "report/export_file.h"
#include "report/page.h"

namespace report {

class HtmlExporter : public PageSink {
public:
    explicit HtmlExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // The markup of one page (a positioned block holding its items).
    static QString pageMarkup(const Page& page);

private:
    ExportFile out_;
};

} // namespace report
