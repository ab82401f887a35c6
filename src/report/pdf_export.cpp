#include "report/pdf_export.h"

#include "report/painter.h"
#include "report/report_error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

QPageSize pageSizeOf(const QSizeF& inches)
{
    // QPageSize wants the portrait size; the orientation goes on the layout.
    const QSizeF portrait = inches.width() > inches.height() ? inches.transposed() : inches;
    return QPageSize(portrait, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation orientationOf(const QSizeF& inches)
{
    return inches.width() > inches.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

PdfExporter::PdfExporter(const QString& fileName) : file(fileName) {}

PdfExporter::~PdfExporter()
{
    // An unfinished export is dropped: the painter ends on the temporary file, which is never
    // committed.
    if (painter && painter->isActive())
        painter->end();
}

void PdfExporter::begin(const DocumentInfo& documentInfo)
{
    info = documentInfo;
    pages = 0;
}

void PdfExporter::addPage(const Page& page)
{
    const QSizeF size = page.size.isEmpty() ? info.pageSize : page.size;
    if (!writer) {
        file.open();
        writer = std::make_unique<QPdfWriter>(file.device());
        writer->setResolution(resolution);
        writer->setTitle(info.title);
        writer->setCreator(QStringLiteral("Quillmere %1").arg(QStringLiteral(QUILLMERE_VERSION)));
        writer->setPageLayout(QPageLayout(pageSizeOf(size), orientationOf(size), QMarginsF()));
        painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get()))
            throw ExportError(QStringLiteral("Cannot write the file \"%1\"").arg(file.fileName()));
    } else {
        const QPageLayout wanted(pageSizeOf(size), orientationOf(size), QMarginsF());
        if (!writer->pageLayout().isEquivalentTo(wanted))
            writer->setPageLayout(wanted);
        if (!writer->newPage())
            throw ExportError(QStringLiteral("Cannot write the file \"%1\"").arg(file.fileName()));
    }
    paintPage(*painter, page, resolution, resolution);
    ++pages;
}

void PdfExporter::end()
{
    if (pages == 0)
        throw ExportError(QStringLiteral("The report has no pages to export"));
    painter->end();
    file.commit();
}

} // namespace report
