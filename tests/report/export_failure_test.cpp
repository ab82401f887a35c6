// SPDX-License-Identifier: GPL-3.0-or-later
// Every exporter either writes its whole file or leaves the folder as it was.
#include "export_pages.h"
#include "report/exporters.h"
#include "report/report_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Every test in this file loops over these seven formats, so a format added here must meet all
// three rules: failing cleanly, leaving the old file when abandoned, and replacing it when
// finished.
const ExportFormat kOwnFormats[] = {ExportFormat::Rtf, ExportFormat::Text, ExportFormat::Wmf, ExportFormat::Html,
                                   ExportFormat::Csv, ExportFormat::Xml, ExportFormat::Xlsx};

// Opens a titled 8.5 by 11 document and adds pages numbered 1 to pages, each holding every item
// kind; end is never called here, so each test decides whether the export is finished or
// abandoned.
void run(PageSink& sink, int pages)
{
    sink.begin(DocumentInfo{QStringLiteral("Checks"), QSizeF(8.5, 11.0), false});
    for (int n = 1; n <= pages; ++n)
        sink.addPage(exporttest::everything(n));
}

} // namespace

TEST(ExportFailure, AFolderThatCannotBeWrittenThrowsAndLeavesNoFile)
{
    QTemporaryDir dir;
    for (ExportFormat format : kOwnFormats) {
        const auto& info = exportFormatInfo(format);
        // The subfolder "missing" is never made, so the write must fail, either in run or in end.
        const QString name = dir.filePath("missing/checks." + info.extension);
        auto sink = makeExporter(format, name);
        try {
            run(*sink, 2);
            sink->end();
            ADD_FAILURE() << "no error for " << info.cliName.toStdString();
        } catch (const ExportError& error) {
            // The message must carry the target path in native separators, so the user sees which
            // file could not be written.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(name))) << error.what();
        }
        // The folder must stay empty after each format: no partial file, no leftover temporary
        // file and no created subfolder.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST(ExportFailure, AnAbandonedExportKeepsTheOldFileAndLeavesNothingElse)
{
    for (ExportFormat format : kOwnFormats) {
        QTemporaryDir dir;
        const auto& info = exportFormatInfo(format);
        const QString name = dir.filePath("checks." + info.extension);
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        {
            auto sink = makeExporter(format, name);
            // The sink is destroyed at the end of this block without end, which abandons the
            // export.
            run(*sink, 2);
        }
        EXPECT_EQ(exporttest::readAll(name), "old") << info.cliName.toStdString();
        // The old file is the only entry, so any temporary file made during the run must be
        // removed when the sink is destroyed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"checks." + info.extension})
            << info.cliName.toStdString();
    }
}

TEST(ExportFailure, AFinishedExportReplacesTheOldFile)
{
    for (ExportFormat format : kOwnFormats) {
        QTemporaryDir dir;
        const auto& info = exportFormatInfo(format);
        const QString name = dir.filePath("checks." + info.extension);
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        auto sink = makeExporter(format, name);
        run(*sink, 1);
        sink->end();
        const QByteArray written = exporttest::readAll(name);
        // A finished export has more than the three bytes "old", and the folder holds exactly one
        // entry, so no temporary file remains beside it.
        EXPECT_GT(written.size(), 3) << info.cliName.toStdString();
        EXPECT_NE(written, "old");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
    }
}
