// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output file of a streaming exporter. Everything written goes to a temporary file beside the
// target, which replaces the target only on commit(); an export that fails or is abandoned leaves
// the folder as it was.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace report {

class ExportFile {
public:
    explicit ExportFile(const QString& fileName);

    // Throws ExportError when the file cannot be created.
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
    QSaveFile file_;
};

} // namespace report
