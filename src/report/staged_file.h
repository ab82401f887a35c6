// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file that is written under a temporary name in the target's folder and renamed into place on
// commit(). For outputs written by path (a library that opens the file itself, or several files that
// must all appear together). Until commit() the target is untouched; the destructor removes the
// temporary file of an uncommitted output.

#include <QString>

namespace report {

class StagedFile {
public:
    // Creates the temporary file; throws ExportError when the folder cannot be written.
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& tempPath() const { return temp_; }
    const QString& target() const { return targetName_; }

    // Replaces the target with the temporary file; throws ExportError on failure.
    void commit();
    void discard();

private:
    QString targetName_;
    QString temp_;
};

} // namespace report
