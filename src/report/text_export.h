// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain text export: each page becomes a grid of characters, 10 to the inch across and 6 lines to
// the inch down, with every text placed at the cell under its box. Pages are separated by a form feed.

#include "report/export_file.h"
#include "report/page.h"

#include <QStringList>

namespace report {

class TextExporter : public PageSink {
public:
    static constexpr double kCharsPerInch = 10.0;
    static constexpr double kLinesPerInch = 6.0;

    explicit TextExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // The page as lines of text, trailing blanks and trailing empty lines removed.
    static QStringList renderPage(const Page& page);

private:
    ExportFile out_;
    int pages_ = 0;
};

} // namespace report
