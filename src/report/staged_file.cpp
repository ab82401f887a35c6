// SPDX-License-Identifier: GPL-3.0-or-later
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

StagedFile::StagedFile(const QString& target) : targetName_(target)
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
    temp_ = file.fileName();
}

StagedFile::~StagedFile()
{
    discard();
}

StagedFile::StagedFile(StagedFile&& other) noexcept : targetName_(std::move(other.targetName_)), temp_(std::move(other.temp_))
{
    other.temp_.clear();
}

void StagedFile::commit()
{
    if (temp_.isEmpty())
        return;
    // rename() replaces an existing target in one step, so readers see the old or the new file.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(targetName_).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        throw ExportError(cannotWrite(targetName_, reason));
    }
    temp_.clear();
}

void StagedFile::discard()
{
    if (!temp_.isEmpty()) {
        QFile::remove(temp_);
        temp_.clear();
    }
}

} // namespace report
