// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/definition_file.h"

#include "store/output_target.h"

#include "report/report_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace report {

// Passes straight to Definition::load, so whatever it throws reaches the caller unchanged.
Definition readDefinitionFile(const QString& fileName)
{
    return Definition::load(fileName);
}

Definition readDefinitionBlob(const QByteArray& blob)
{
    try {
        return Definition::fromJson(blob);
    } catch (const ReportError& e) {
        // The original message and detail are joined with a newline into the new detail, or the
        // message alone when there is no detail, so the cause is kept under the user-facing
        // sentence.
        const QString detail = e.detail().isEmpty() ? e.message() : e.message() + u'\n' + e.detail();
        throw ReportError(QStringLiteral("The stored check template cannot be read."), detail);
    }
}

void writeDefinitionFile(const Definition& definition, const QString& fileName)
{
    // Nothing is kept as a backup, nor written, where no output may go.
    if (const QString refusal = store::OutputTarget::refusal(fileName); !refusal.isEmpty())
        throw ReportError(QStringLiteral("The check template cannot be written to \"%1\".")
                              .arg(QDir::toNativeSeparators(fileName)),
                          refusal);
    const QFileInfo info(fileName);
    // A ".bak" file (any case) would get a backup name differing from its own at most in case, so
    // such a file is overwritten without a backup.
    if (info.exists() && info.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) != 0) {
        // The old file becomes the backup: an older backup of the same name goes first.
        const QString backup = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".BAK");
        if (QFile::exists(backup) && !QFile::remove(backup))
            throw ReportError(QStringLiteral("The older backup \"%1\" cannot be replaced, so the check template was "
                                             "not written.")
                                  .arg(QDir::toNativeSeparators(backup)));
        // If the rename fails, the original stays in place and nothing is written; once it
        // succeeds, a failing save leaves the old content only in the backup.
        if (!QFile::rename(fileName, backup))
            throw ReportError(QStringLiteral("\"%1\" cannot be kept as the backup \"%2\", so the check template was "
                                             "not written.")
                                  .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(backup)));
    }
    definition.save(fileName);
}

} // namespace report
