// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/export_file.h"

#include "report/report_error.h"

#include <QDir>
#include <QFileInfo>

namespace report {

ExportFile::ExportFile(const QString& fileName) : name_(fileName) {}

void ExportFile::open()
{
    // Each open stages a fresh temporary file beside the target; every write goes to that
    // temporary path, never to the target, until commit.
    staged_.emplace(name_);
    file_.setFileName(staged_->tempPath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(file_.errorString());
}

void ExportFile::write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail(file_.errorString());
}

void ExportFile::commit()
{
    // A failed flush, or an error left by an earlier write, throws before the staged file can
    // replace the target.
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        fail(file_.errorString());
    file_.close();
    if (staged_)
        staged_->commit();
    staged_.reset();
}

void ExportFile::fail(const QString& reason)
{
    // Closing the file and dropping the staged file before throwing leaves the target as it was;
    // the message names the absolute target path.
    file_.close();
    staged_.reset();
    throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(name_).absoluteFilePath()), reason));
}

} // namespace report
