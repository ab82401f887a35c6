// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/preview_actions.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace printing {

namespace {

QString nativeName(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// A list of files for a message: each on its own line, at most `shown` of them and a count of
// the rest.
QString fileList(const QStringList& files, int shown = 12)
{
    // Example: 15 files with shown 12 give twelve paths, one per line, and then "... and 3 more".
    QStringList lines;
    for (int i = 0; i < files.size() && i < shown; ++i)
        lines << nativeName(files[i]);
    if (files.size() > shown)
        lines << QStringLiteral("... and %1 more").arg(files.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool PreviewActions::printAdvancesCheckNumber(bool pageRange, int toPage, int pageCount)
{
    // Examples with 5 pages: no range gives true; range 3 to 5 gives true; range 1 to 3 gives
    // false; a toPage of 0 counts as no range end and gives true.
    return !pageRange || toPage <= 0 || toPage >= pageCount;
}

PreviewActions::ExportTarget PreviewActions::exportTarget(const QString& chosenFileName, int formatIndex)
{
    const auto& formats = report::exportFormats();
    // The list index is clamped, so -1 picks the first listed format and an index past the end
    // picks the last. The list therefore needs at least one format. A recognised extension in the
    // typed name overrides the list choice.
    const report::ExportFormat listed = formats[size_t(std::clamp(formatIndex, 0, int(formats.size()) - 1))].format;
    const report::ExportFormat format = report::exportFormatFromFileName(chosenFileName).value_or(listed);
    // The returned file name carries the chosen format's extension.
    return {format, report::withExportExtension(chosenFileName, format)};
}

bool PreviewActions::needsPageCount(report::ExportFormat format)
{
    return format == report::ExportFormat::Wmf;
}

PreviewActions::ExportPlan PreviewActions::planExport(const ExportTarget& target, int pageCount)
{
    ExportPlan plan;
    // replaced is checked against the disk at planning time. A file that appears between planning
    // and writing is not in it.
    plan.files = report::exportFileNames(target.format, target.fileName, pageCount);
    for (const QString& file : std::as_const(plan.files))
        if (QFileInfo::exists(file))
            plan.replaced << file;
    plan.stale = report::staleExportFiles(target.format, target.fileName, pageCount);
    return plan;
}

QString PreviewActions::ExportPlan::question() const
{
    // An empty question tells the caller that no confirmation is needed.
    if (replaced.isEmpty() && stale.isEmpty())
        return {};
    QStringList parts;
    if (!replaced.isEmpty())
        parts << QStringLiteral("These files already exist and will be replaced:\n%1").arg(fileList(replaced));
    if (!stale.isEmpty())
        parts << QStringLiteral("These files of an earlier export will be removed:\n%1").arg(fileList(stale));
    parts << QStringLiteral("Do you want to go on?");
    // With both lists non-empty, the question has three paragraphs separated by blank lines:
    // replaced files, removed files, then the closing question.
    return parts.join(QStringLiteral("\n\n"));
}

QString PreviewActions::ExportPlan::doneMessage(const QString& fileName, const QString& notice) const
{
    // A single file is named by its full native path. Several files are named by the first full
    // path and only the bare name of the last, e.g. "... 3 files, \"C:\\out\\a1.wmf\" to
    // \"a3.wmf\"".
    QString text = files.size() <= 1
        ? QStringLiteral("The checks were exported to \"%1\".").arg(nativeName(fileName))
        : QStringLiteral("The checks were exported to %1 files, \"%2\" to \"%3\".")
              .arg(files.size())
              .arg(nativeName(files.first()), QFileInfo(files.last()).fileName());
    if (!notice.isEmpty())
        text += QStringLiteral("\n\n") + notice;
    return text + QStringLiteral("\n\nOpen the folder that holds it?");
}

} // namespace printing
