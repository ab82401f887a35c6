#pragma once
// Excel workbook export: one row per printed band that holds text, one cell per text from left to
// right; a text that is a plain number becomes a number cell.

#include "report/page.h"
#include "report/staged_file.h"

#include <memory>
#include <optional>

struct lxw_workbook;
struct lxw_worksheet;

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

private:
    void addSheet();
    [[noreturn]] void fail(const QString& reason);

    QString fileName;
    std::optional<StagedFile> staged;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    int sheets = 0;
    unsigned row = 0;
};

} // namespace report
