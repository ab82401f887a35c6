// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formats a generated report can be exported to, in the order the export dialog lists them.

#include "report/page.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report {

enum class ExportFormat { Rtf, Text, Wmf, Html, Csv, Xml, Pdf, Xlsx };

struct ExportFormatInfo {
    ExportFormat format;
    QString dialogEntry;  // "RTF File (*.RTF)"; also a filter of Qt's file dialogs
    QString extension;    // "rtf", without the dot
    QString cliName;      // the name on the command line
};

// Every format, in the dialog's order.
const std::vector<ExportFormatInfo>& exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);

// PDF, the entry the export dialog selects first.
ExportFormat defaultExportFormat();
// The position of the default entry in exportFormats() (0-based).
int defaultExportIndex();

// The filter of the save dialog: "RTF File (*.RTF);;Text File (*.TXT);;..." in Qt's syntax.
QString exportDialogFilter();

std::optional<ExportFormat> exportFormatFromCliName(const QString& name);
// The format of a filter entry as a file dialog reports the chosen one.
std::optional<ExportFormat> exportFormatFromDialogEntry(const QString& entry);

// The file name with the format's extension appended when it has none ("checks" -> "checks.pdf").
QString withExportExtension(const QString& fileName, ExportFormat format);

// The format whose extension the name ends in, in any letter case ("checks.rtf" is RTF, ".html" is
// HTML too); none for any other or no extension.
std::optional<ExportFormat> exportFormatFromFileName(const QString& fileName);

// Every file an export of `pages` pages to `fileName` writes: the one file, or for the formats
// that write a file per page, one numbered file per page (checks.wmf, checks_2.wmf, ...).
QStringList exportFileNames(ExportFormat format, const QString& fileName, int pages);
// Files that an export of `pages` pages to `fileName` removes: numbered files of an earlier,
// longer export of a format that writes a file per page.
QStringList staleExportFiles(ExportFormat format, const QString& fileName, int pages);

// A new exporter writing `fileName` in `format`.
std::unique_ptr<PageSink> makeExporter(ExportFormat format, const QString& fileName);

} // namespace report
