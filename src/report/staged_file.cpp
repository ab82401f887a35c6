// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/staged_file.h"

#include "report/report_error.h"
#include "store/output_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace report {

namespace {

QString cannotWrite(const QString& target, const QString& reason)
{
    return QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(target), reason);
}

} // namespace

StagedFile::StagedFile(const QString& target)
{
    if (const QString refusal = store::OutputTarget::refusal(target); !refusal.isEmpty())
        throw ExportError(cannotWrite(QFileInfo(target).absoluteFilePath(), refusal));
    targetName_ = store::OutputTarget::resolve(target);
    store::OutputTarget::removeStale(targetName_);
    const QString temp = store::OutputTarget::tempPathFor(targetName_);
    // Made new (never an existing file or link); an ordinary document's permissions.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw ExportError(cannotWrite(targetName_, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    temp_ = temp;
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
    // The target may have changed while the output was written.
    if (const QString refusal = store::OutputTarget::refusal(targetName_); !refusal.isEmpty()) {
        discard();
        throw ExportError(cannotWrite(targetName_, refusal));
    }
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
