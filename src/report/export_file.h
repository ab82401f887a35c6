// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output file of a streaming exporter. Everything written goes to a temporary file beside the
// target, which replaces the target only on commit(); an export that fails or is abandoned leaves
// the folder as it was.

#include "report/staged_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace report {

class ExportFile {
public:
    explicit ExportFile(const QString& fileName);

    // Throws ExportError when the file may not or cannot be created.
    void open();
    void write(const QByteArray& bytes);
    void write(const QString& text) { write(text.toUtf8()); }
    // Throws ExportError when the file could not be written completely.
    void commit();

    QIODevice* device() { return &file_; }
    const QString& fileName() const { return name_; }

private:
    [[noreturn]] void fail(const QString& reason);

    QString name_;
    std::optional<StagedFile> staged_;
    QFile file_;
};

} // namespace report
