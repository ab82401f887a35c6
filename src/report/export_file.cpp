// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/export_file.h"

#include "report/report_error.h"
#include "store/output_target.h"

#include <QDir>

namespace report {

ExportFile::ExportFile(const QString& fileName) : name_(fileName), file_(fileName) {}

void ExportFile::open()
{
    if (const QString refusal = store::OutputTarget::refusal(name_); !refusal.isEmpty())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(name_), refusal));
    if (!file_.open(QIODevice::WriteOnly))
        fail(file_.errorString());
}

void ExportFile::write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail(file_.errorString());
}

void ExportFile::commit()
{
    if (!file_.commit())
        fail(file_.errorString());
}

void ExportFile::fail(const QString& reason)
{
    file_.cancelWriting();
    throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(name_), reason));
}

} // namespace report
