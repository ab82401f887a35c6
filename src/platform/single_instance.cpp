// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

SingleInstance::SingleInstance(const QString& executableName, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(executableName + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Never stale by age: a copy may run for days. A lock whose process is
    // gone is still recognised as stale and taken over.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::tryLock()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

} // namespace platform
