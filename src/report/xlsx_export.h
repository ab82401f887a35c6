// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Excel workbook export: one row per printed band that holds text, one cell per text from left to
// right. Numbers and amounts become number cells and dates date cells, formatted as printed (amounts
// at least with two decimals and thousands separators); a text that is a plain number becomes a
// number cell; other texts stay texts.

#include "report/page.h"
#include "report/staged_file.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace report {

class XlsxExporter : public PageSink {
public:
    explicit XlsxExporter(const QString& fileName);
    ~XlsxExporter() override;

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // The value of a text that reads as a plain number ("-12", "3.50"), kept as text when a number
    // cell would change what is shown (leading zeros of "00123", more digits than a cell holds).
    static std::optional<double> plainNumber(const QString& text);

    // The number format of the cell of a printed value (empty for a general number); none for a
    // text.
    static std::optional<QString> cellFormat(const TextItem& text);

private:
    void addSheet();
    lxw_format* format(const QString& code);
    int writeValue(unsigned row, unsigned short column, const TextItem& text);
    [[noreturn]] void fail(const QString& reason);

    QString fileName_;
    std::optional<StagedFile> staged_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::map<QString, lxw_format*> formats_;
    int sheets_ = 0;
    unsigned row_ = 0;
};

} // namespace report
