#include "report/xlsx_export.h"

#include "report/export_support.h"
#include "report/report_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace report {

namespace {

constexpr unsigned MaxRows = 1048576;
constexpr int MaxCellChars = 32767;

// Cells hold XML text: drop what XML cannot carry and keep within a cell's length.
QByteArray cellText(const QString& text)
{
    return exportsupport::xmlSafe(text).left(MaxCellChars).toUtf8();
}

} // namespace

XlsxExporter::XlsxExporter(const QString& name) : fileName(name) {}

XlsxExporter::~XlsxExporter()
{
    // An abandoned workbook is never written: free it without creating the file.
    if (workbook)
        lxw_workbook_free(workbook);
}

std::optional<double> XlsxExporter::plainNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    qsizetype digits = 0;
    for (const QChar c : text)
        digits += c.isDigit();
    if (digits > 15)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void XlsxExporter::fail(const QString& reason)
{
    if (workbook) {
        lxw_workbook_free(workbook);
        workbook = nullptr;
    }
    staged.reset();
    throw ExportError(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

void XlsxExporter::addSheet()
{
    ++sheets;
    sheet = workbook_add_worksheet(workbook, QStringLiteral("Report%1").arg(sheets > 1 ? QString::number(sheets) : QString()).toUtf8().constData());
    if (!sheet)
        fail(QStringLiteral("the worksheet could not be created."));
    row = 0;
}

void XlsxExporter::begin(const DocumentInfo& info)
{
    staged.emplace(fileName);
    // Rows go out as they come, so the workbook does not hold the report in memory.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    workbook = workbook_new_opt(QFile::encodeName(staged->tempPath()).constData(), &options);
    if (!workbook)
        fail(QStringLiteral("the workbook could not be created."));
    if (!info.title.isEmpty()) {
        QByteArray title = cellText(info.title);
        lxw_doc_properties properties = {};
        properties.title = title.data();
        workbook_set_properties(workbook, &properties);
    }
    addSheet();
}

void XlsxExporter::addPage(const Page& page)
{
    for (const PrintedBand& band : page.bands) {
        const auto texts = exportsupport::textItemsLeftToRight(band);
        if (texts.empty())
            continue;
        if (row >= MaxRows)
            addSheet();
        lxw_col_t column = 0;
        for (const TextItem* text : texts) {
            lxw_error error;
            if (const auto value = plainNumber(text->text)) {
                error = worksheet_write_number(sheet, row, column, *value, nullptr);
            } else if (text->text.isEmpty()) {
                error = LXW_NO_ERROR;
            } else {
                error = worksheet_write_string(sheet, row, column, cellText(text->text).constData(), nullptr);
            }
            if (error != LXW_NO_ERROR)
                fail(QString::fromUtf8(lxw_strerror(error)));
            if (column == LXW_COL_MAX - 1)
                break;
            ++column;
        }
        ++row;
    }
}

void XlsxExporter::end()
{
    if (!workbook)
        return;
    const lxw_error error = workbook_close(workbook);  // frees the workbook
    workbook = nullptr;
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
    staged->commit();
    staged.reset();
}

} // namespace report
