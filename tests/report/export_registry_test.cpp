// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_pages.h"
#include "report/exporters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

// The registry's order is the dialog's order: the filter string joins the entries in sequence, and
// defaultExportIndex is a position in that list, so moving an entry also moves which format the
// dialog preselects.
TEST(ExportRegistry, ListsTheEightFormatsInDialogOrderWithPdfAsDefault)
{
    const auto& formats = exportFormats();
    ASSERT_EQ(formats.size(), 8u);
    EXPECT_EQ(exportDialogFilter(),
              "RTF File (*.RTF);;Text File (*.TXT);;Metafile (*.WMF);;HTML File (*.HTM);;"
              "Comma Separated File (*.CSV);;XML File (*.XML);;Adobe Document (*.PDF);;Excel File (*.XLSX)");
    QStringList names;
    for (const auto& info : formats) {
        names.append(info.cliName);
        EXPECT_EQ(info.extension, info.cliName);
        EXPECT_EQ(exportFormatFromDialogEntry(info.dialogEntry), info.format);
        // Lookup by command-line name is checked with the upper-cased name, so a match must ignore
        // case: "XLSX" resolves exactly as "xlsx" does.
        EXPECT_EQ(exportFormatFromCliName(info.cliName.toUpper()), info.format);
    }
    EXPECT_EQ(names.join(','), "rtf,txt,wmf,htm,csv,xml,pdf,xlsx");
    EXPECT_EQ(defaultExportIndex(), 6);
    EXPECT_EQ(formats.at(defaultExportIndex()).format, ExportFormat::Pdf);
    EXPECT_EQ(defaultExportFormat(), ExportFormat::Pdf);
    // Only whole names count, so "xls" and the XLS dialog entry do not resolve to Xlsx; both
    // lookups give an empty result, which tests false.
    EXPECT_FALSE(exportFormatFromCliName("xls"));
    EXPECT_FALSE(exportFormatFromDialogEntry("Excel File (*.XLS)"));
}

TEST(ExportRegistry, AddsTheExtensionOnlyToANameWithoutOne)
{
    const struct {
        QString name;
        ExportFormat format;
        QString expected;
    } cases[] = {
        {"/tmp/checks", ExportFormat::Pdf, "/tmp/checks.pdf"},
        {"/tmp/checks.", ExportFormat::Csv, "/tmp/checks.csv"},
        {"/tmp/checks.pdf", ExportFormat::Pdf, "/tmp/checks.pdf"},
        {"/tmp/checks.txt", ExportFormat::Xlsx, "/tmp/checks.txt"},
        {"/tmp/my.folder/checks", ExportFormat::Wmf, "/tmp/my.folder/checks.wmf"},
        {"", ExportFormat::Pdf, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withExportExtension(c.name, c.format), c.expected) << c.name.toStdString();
}

TEST(ExportRegistry, TheDefaultEntryWritesAPdf)
{
    QTemporaryDir dir;
    // withExportExtension turns "checks" into "checks.pdf", the name read back below.
    const QString name = withExportExtension(dir.filePath("checks"), defaultExportFormat());
    auto sink = makeExporter(defaultExportFormat(), name);
    // begin must come before addPage and end after it; the file is only checked once end has
    // returned.
    sink->begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    sink->addPage(exporttest::everything());
    sink->end();
    EXPECT_TRUE(exporttest::readAll(dir.filePath("checks.pdf")).startsWith("%PDF"));
}
