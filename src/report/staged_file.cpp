#include "report/staged_file.h"

#include "report/report_error.h"
#include "store/output_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace report {

namespace {

QString cannotWrite(const QString& target, const QString& reason)
{
    return QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(target), reason);
}

} // namespace

StagedFile::StagedFile(const QString& target) : targetName(target)
{
    if (const QString refusal = store::OutputTarget::refusal(target); !refusal.isEmpty())
        throw ExportError(cannotWrite(target, refusal));
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                        + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        throw ExportError(cannotWrite(target, file.errorString()));
    // A temporary file is private to its owner; the export is an ordinary document.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                        | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    temp = file.fileName();
}

StagedFile::~StagedFile()
{
    discard();
}

StagedFile::StagedFile(StagedFile&& other) noexcept : targetName(std::move(other.targetName)), temp(std::move(other.temp))
{
    other.temp.clear();
}

void StagedFile::commit()
{
    if (temp.isEmpty())
        return;
    // rename() replaces an existing target in one step, so readers see the old or the new file.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(targetName).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        throw ExportError(cannotWrite(targetName, reason));
    }
    temp.clear();
}

void StagedFile::discard()
{
    if (!temp.isEmpty()) {
        QFile::remove(temp);
        temp.clear();
    }
}

} // namespace report
