// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Metafile export: one placeable Windows metafile per page. The first page keeps the chosen name,
// later pages get "_2", "_3", ... before the extension. Every file is written under a temporary name
// and all of them take their names together at the end, so a failed export leaves none behind; files
// numbered past the last page, left by an earlier and longer export, are removed then. Each text
// line is written in the Windows code page that holds it (several when one does not); characters
// that no code page holds become '?' and notice() says how many.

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

    QString notice() const override;

    // The metafile of one page; adds the characters written as '?' to `replaced`.
    static QByteArray pageMetafile(const Page& page, int* replaced = nullptr);

private:
    void writePage(const QByteArray& metafile);

    QString fileName_;
    DocumentInfo document_;
    std::vector<StagedFile> files_;
    int replaced_ = 0;
};

} // namespace report
