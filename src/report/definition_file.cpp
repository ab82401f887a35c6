// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/definition_file.h"

#include "store/output_target.h"

#include "report/report_error.h"

#include <QFile>
#include <QFileInfo>

namespace report {

namespace {

template <typename Read>
Definition readOrEmpty(Read read, bool* ok, QString* error)
{
    try {
        Definition definition = read();
        if (ok)
            *ok = true;
        return definition;
    } catch (const ReportError& e) {
        if (ok)
            *ok = false;
        if (error)
            *error = e.message();
        return Definition();
    }
}

} // namespace

Definition readDefinitionFile(const QString& fileName, bool* ok, QString* error)
{
    return readOrEmpty([&] { return Definition::load(fileName); }, ok, error);
}

Definition readDefinitionBlob(const QByteArray& blob, bool* ok, QString* error)
{
    return readOrEmpty([&] { return Definition::fromJson(blob); }, ok, error);
}

bool writeDefinitionFile(const Definition& definition, const QString& fileName, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Nothing is kept as a backup, nor written, where no output may go.
    if (const QString refusal = store::OutputTarget::refusal(fileName); !refusal.isEmpty())
        return fail(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, refusal));
    const QFileInfo info(fileName);
    if (info.exists() && info.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) != 0) {
        // The old file becomes the backup: an older backup of the same name goes first.
        const QString backup = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".BAK");
        if (QFile::exists(backup) && !QFile::remove(backup))
            return fail(QStringLiteral("Cannot replace the backup \"%1\".").arg(backup));
        if (!QFile::rename(fileName, backup))
            return fail(QStringLiteral("Cannot keep \"%1\" as the backup \"%2\".").arg(fileName, backup));
    }
    try {
        definition.save(fileName);
    } catch (const ReportError& e) {
        return fail(e.message());
    }
    return true;
}

} // namespace report
