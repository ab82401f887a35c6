// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/exporters.h"

#include "report/csv_export.h"
#include "report/export_support.h"
#include "report/html_export.h"
#include "report/pdf_export.h"
#include "report/report_error.h"
#include "report/rtf_export.h"
#include "report/text_export.h"
#include "report/wmf_export.h"
#include "report/xlsx_export.h"
#include "report/xml_export.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace report {

const std::vector<ExportFormatInfo>& exportFormats()
{
    // A function-local static, built once on first use; its order is the dialog's order, which
    // exportDialogFilter and defaultExportIndex both depend on.
    static const std::vector<ExportFormatInfo> formats = {
        {ExportFormat::Rtf, QStringLiteral("RTF File (*.RTF)"), QStringLiteral("rtf"), QStringLiteral("rtf")},
        {ExportFormat::Text, QStringLiteral("Text File (*.TXT)"), QStringLiteral("txt"), QStringLiteral("txt")},
        {ExportFormat::Wmf, QStringLiteral("Metafile (*.WMF)"), QStringLiteral("wmf"), QStringLiteral("wmf")},
        {ExportFormat::Html, QStringLiteral("HTML File (*.HTM)"), QStringLiteral("htm"), QStringLiteral("htm")},
        {ExportFormat::Csv, QStringLiteral("Comma Separated File (*.CSV)"), QStringLiteral("csv"), QStringLiteral("csv")},
        {ExportFormat::Xml, QStringLiteral("XML File (*.XML)"), QStringLiteral("xml"), QStringLiteral("xml")},
        {ExportFormat::Pdf, QStringLiteral("Adobe Document (*.PDF)"), QStringLiteral("pdf"), QStringLiteral("pdf")},
        {ExportFormat::Xlsx, QStringLiteral("Excel File (*.XLSX)"), QStringLiteral("xlsx"), QStringLiteral("xlsx")},
    };
    return formats;
}

const ExportFormatInfo& exportFormatInfo(ExportFormat format)
{
    const auto& formats = exportFormats();
    // A linear search over the table; each of the eight enumerators has an entry, so a named
    // format is always found.
    return *std::find_if(formats.begin(), formats.end(), [format](const auto& info) { return info.format == format; });
}

ExportFormat defaultExportFormat()
{
    return ExportFormat::Pdf;
}

int defaultExportIndex()
{
    const auto& formats = exportFormats();
    // The distance from the start of the table is the 0-based index: PDF is the seventh entry, so
    // this gives 6.
    return static_cast<int>(std::find_if(formats.begin(), formats.end(),
                                         [](const auto& info) { return info.format == defaultExportFormat(); })
                            - formats.begin());
}

QString exportDialogFilter()
{
    QStringList entries;
    for (const auto& info : exportFormats())
        entries.append(info.dialogEntry);
    // Qt's file dialogs separate filter entries with ";;".
    return entries.join(QStringLiteral(";;"));
}

std::optional<ExportFormat> exportFormatFromCliName(const QString& name)
{
    for (const auto& info : exportFormats())
        if (info.cliName.compare(name, Qt::CaseInsensitive) == 0)
            return info.format;
    return std::nullopt;
}

std::optional<ExportFormat> exportFormatFromDialogEntry(const QString& entry)
{
    for (const auto& info : exportFormats())
        if (info.dialogEntry == entry)
            return info.format;
    return std::nullopt;
}

QString withExportExtension(const QString& fileName, ExportFormat format)
{
    // An empty name stays empty, and a name that already has a suffix is left alone even if it
    // belongs to another format: "checks.txt" stays as it is for PDF.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    QString name = fileName;
    // "checks." already asks for an extension; do not make it "checks..pdf".
    if (!name.endsWith(QLatin1Char('.')))
        name += QLatin1Char('.');
    return name + exportFormatInfo(format).extension;
}

std::optional<ExportFormat> exportFormatFromFileName(const QString& fileName)
{
    // The suffix is the text after the last dot, so "a.b.RTF" gives "rtf" once lowered.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.isEmpty())
        return std::nullopt;
    // "html" is accepted besides the table's "htm", both meaning HTML.
    if (suffix == QLatin1String("html"))
        return ExportFormat::Html;
    for (const auto& info : exportFormats())
        if (info.extension == suffix)
            return info.format;
    return std::nullopt;
}

QStringList exportFileNames(ExportFormat format, const QString& fileName, int pages)
{
    // Only WMF writes one file per page; every other format writes the single named file.
    if (format != ExportFormat::Wmf)
        return {fileName};
    QStringList names;
    // Clamped to at least one name, so an export of zero pages still names its file; three pages
    // give checks.wmf, checks_2.wmf and checks_3.wmf.
    for (int n = 1; n <= std::max(1, pages); ++n)
        names << ExportSupport::numberedFileName(fileName, n);
    return names;
}

QStringList staleExportFiles(ExportFormat format, const QString& fileName, int pages)
{
    if (format != ExportFormat::Wmf)
        return {};
    // The same clamp as exportFileNames, so with zero pages the search for stale files starts
    // after the first file, which is still written.
    return ExportSupport::staleNumberedFiles(fileName, std::max(1, pages));
}

std::unique_ptr<PageSink> makeExporter(ExportFormat format, const QString& fileName)
{
    switch (format) {
    case ExportFormat::Rtf: return std::make_unique<RtfExporter>(fileName);
    case ExportFormat::Text: return std::make_unique<TextExporter>(fileName);
    case ExportFormat::Wmf: return std::make_unique<WmfExporter>(fileName);
    case ExportFormat::Html: return std::make_unique<HtmlExporter>(fileName);
    case ExportFormat::Csv: return std::make_unique<CsvExporter>(fileName);
    case ExportFormat::Xml: return std::make_unique<XmlExporter>(fileName);
    case ExportFormat::Pdf: return std::make_unique<PdfExporter>(fileName);
    case ExportFormat::Xlsx: return std::make_unique<XlsxExporter>(fileName);
    }
    // Reached only for a value that none of the cases names, since each named format returns
    // inside the switch.
    throw ExportError(QStringLiteral("The format \"%1\" cannot be exported.").arg(exportFormatInfo(format).dialogEntry));
}

} // namespace report
