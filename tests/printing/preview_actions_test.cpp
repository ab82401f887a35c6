// SPDX-License-Identifier: GPL-3.0-or-later
// What the preview decides when the user prints or exports, without a window.

#include "printing/preview_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

namespace PreviewActions = printing::PreviewActions;

TEST(PreviewActions, OnlyARunToTheLastPageAdvancesTheCheckNumber)
{
    const struct {
        bool range;
        int toPage;
        int pages;
        bool advances;
    } cases[] = {
        {false, 0, 5, true},  // every page
        {true, 5, 5, true},   // a range to the last page
        {true, 9, 5, true},   // past it
        {true, 0, 5, true},   // a range without an end
        {true, 4, 5, false},  // a range that stops short: which numbers went out is open
        {true, 1, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewActions::printAdvancesCheckNumber(c.range, c.toPage, c.pages), c.advances)
            << c.range << " " << c.toPage << " of " << c.pages;
}

TEST(PreviewActions, TheExtensionOfTheNamePicksTheFormatOverTheList)
{
    const auto& formats = report::exportFormats();
    const int pdfIndex = int(std::find_if(formats.begin(), formats.end(), [](const auto& f) {
                                 return f.format == report::ExportFormat::Pdf;
                             }) - formats.begin());
    const auto named = PreviewActions::exportTarget(QStringLiteral("/x/checks.csv"), pdfIndex);
    EXPECT_EQ(named.format, report::ExportFormat::Csv);
    EXPECT_EQ(named.fileName, QStringLiteral("/x/checks.csv"));
    const auto listed = PreviewActions::exportTarget(QStringLiteral("/x/checks"), pdfIndex);
    EXPECT_EQ(listed.format, report::ExportFormat::Pdf);
    EXPECT_EQ(listed.fileName, QStringLiteral("/x/checks.pdf"));
    // An index outside the list is taken as its nearest entry, never read past it.
    EXPECT_NO_THROW(PreviewActions::exportTarget(QStringLiteral("/x/checks"), 999));
    EXPECT_NO_THROW(PreviewActions::exportTarget(QStringLiteral("/x/checks"), -1));
}

// An export asks once before it replaces or removes anything, and names every file it touches.
TEST(PreviewActions, AnExportAsksBeforeItReplacesOrRemovesFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto touch = [&dir](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const PreviewActions::ExportTarget pdf{report::ExportFormat::Pdf, dir.filePath(QStringLiteral("checks.pdf"))};
    PreviewActions::ExportPlan plan = PreviewActions::planExport(pdf, 3);
    EXPECT_EQ(plan.files, QStringList{pdf.fileName});
    EXPECT_TRUE(plan.question().isEmpty());
    EXPECT_TRUE(plan.doneMessage(pdf.fileName, {}).contains(QDir::toNativeSeparators(pdf.fileName)));

    touch(QStringLiteral("checks.pdf"));
    plan = PreviewActions::planExport(pdf, 3);
    EXPECT_EQ(plan.replaced, QStringList{pdf.fileName});
    EXPECT_TRUE(plan.question().contains(QStringLiteral("will be replaced")));

    // A file per page: a second export of fewer pages removes the pages of the first.
    const PreviewActions::ExportTarget wmf{report::ExportFormat::Wmf, dir.filePath(QStringLiteral("checks.wmf"))};
    EXPECT_TRUE(PreviewActions::needsPageCount(wmf.format));
    EXPECT_FALSE(PreviewActions::needsPageCount(pdf.format));
    const QStringList first = PreviewActions::planExport(wmf, 20).files;
    ASSERT_EQ(first.size(), 20);
    for (const QString& file : first)
        touch(QFileInfo(file).fileName());
    plan = PreviewActions::planExport(wmf, 2);
    EXPECT_EQ(plan.files.size(), 2);
    EXPECT_EQ(plan.replaced, plan.files);
    EXPECT_EQ(plan.stale.size(), 18);
    const QString question = plan.question();
    EXPECT_TRUE(question.contains(QStringLiteral("will be removed")));
    EXPECT_TRUE(question.contains(QStringLiteral("... and 6 more"))) << question.toStdString();
    EXPECT_TRUE(plan.doneMessage(wmf.fileName, QStringLiteral("A notice.")).contains(QStringLiteral("2 files")));
    EXPECT_TRUE(plan.doneMessage(wmf.fileName, QStringLiteral("A notice.")).contains(QStringLiteral("A notice.")));
}

} // namespace
