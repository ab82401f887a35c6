// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdf_export.h"

#include "report/painter.h"
#include "report/report_error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// Example: 11 × 8.5 in becomes an 8.5 × 11 page size that orientationOf marks Landscape;
// ExactMatch keeps the size exact rather than rounding it to a near standard one.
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

PdfExporter::PdfExporter(const QString& fileName) : file_(fileName) {}

PdfExporter::~PdfExporter()
{
    // An unfinished export is dropped: the painter ends on the temporary file, which is never
    // committed.
    if (painter_ && painter_->isActive())
        painter_->end();
}

void PdfExporter::begin(const DocumentInfo& documentInfo)
{
    info_ = documentInfo;
    pages_ = 0;
}

void PdfExporter::addPage(const Page& page)
{
    // A page without a size of its own takes the document's.
    const QSizeF size = page.size.isEmpty() ? info_.pageSize : page.size;
    // Created lazily on the first page, whose size sets the initial layout.
    if (!writer_) {
        file_.open();
        writer_ = std::make_unique<QPdfWriter>(file_.device());
        writer_->setResolution(resolution_);
        writer_->setTitle(info_.title);
        writer_->setCreator(QStringLiteral("Quillmere %1").arg(QStringLiteral(QUILLMERE_VERSION)));
        writer_->setPageLayout(QPageLayout(pageSizeOf(size), orientationOf(size), QMarginsF()));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get()))
            throw ExportError(QStringLiteral("Cannot write the file \"%1\"").arg(file_.fileName()));
    } else {
        const QPageLayout wanted(pageSizeOf(size), orientationOf(size), QMarginsF());
        // Later pages change the layout only when it differs, before newPage() starts the page.
        if (!writer_->pageLayout().isEquivalentTo(wanted))
            writer_->setPageLayout(wanted);
        if (!writer_->newPage())
            throw ExportError(QStringLiteral("Cannot write the file \"%1\"").arg(file_.fileName()));
    }
    // The writer's resolution is the painter's units per inch.
    paintPage(*painter_, page, resolution_, resolution_);
    ++pages_;
}

void PdfExporter::end()
{
    // With no pages the painter was never created, so this must throw before it is used.
    if (pages_ == 0)
        throw ExportError(QStringLiteral("The report has no pages to export"));
    // Ending the painter finishes the PDF in the file, so it has to come before the commit.
    painter_->end();
    file_.commit();
}

} // namespace report
