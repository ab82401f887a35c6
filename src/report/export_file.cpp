#include "report/export_file.h"

#include "report/report_error.h"
#include "store/output_target.h"

#include <QDir>

namespace report {

ExportFile::ExportFile(const QString& fileName) : name(fileName), file(fileName) {}

void ExportFile::open()
{
    if (const QString refusal = store::OutputTarget::refusal(name); !refusal.isEmpty())
        throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(name), refusal));
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
}

void ExportFile::write(const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
}

void ExportFile::commit()
{
    if (!file.commit())
        fail(file.errorString());
}

void ExportFile::fail(const QString& reason)
{
    file.cancelWriting();
    throw ExportError(QStringLiteral("Cannot write the file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(name), reason));
}

} // namespace report
