#pragma once
// Metafile export: one placeable Windows metafile per page. The first page keeps the chosen name,
// later pages get "_2", "_3", ... before the extension. Every file is written under a temporary name
// and all of them take their names together at the end, so a failed export leaves none behind.

#include "report/page.h"
#include "report/staged_file.h"

#include <vector>

namespace report {

class WmfExporter : public PageSink {
public:
    explicit WmfExporter(const QString& fileName);

    void begin(const DocumentInfo& info) override;
    void addPage(const Page& page) override;
    void end() override;

    // The metafile of one page.
    static QByteArray pageMetafile(const Page& page);

private:
    void writePage(const QByteArray& metafile);

    QString fileName;
    DocumentInfo document;
    std::vector<StagedFile> files;
};

} // namespace report
