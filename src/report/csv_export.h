// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Comma separated export: one line per printed band that holds text, its texts in reading order.

#include "report/export_file.h"
#include "report/page.h"

namespace report {

class CsvExporter : public PageSink {
public:
    explicit CsvExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // One field, guarded, then enclosed in double quotes when it holds the separator, a quote, a
    // line break or leading or trailing blanks.
    static QString field(const QString& text);
    // A text that a spreadsheet would run as a formula ("=", "+", "-" or "@" first, and not a
    // number such as -5.00) with an apostrophe in front; any other text as it is.
    static QString guarded(const QString& text);

private:
    ExportFile out_;
};

} // namespace report
