// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

// Keeps a second copy of the program from running: a lock file named after
// the executable's file name, held for the life of the process. A lock left
// behind by a copy that crashed does not count.
class SingleInstance {
public:
    // folder: where the lock lives; empty means the user's runtime folder.
    explicit SingleInstance(const QString& executableName, const QString& folder = {});

    // True when this copy is the only one (and now holds the lock).
    bool tryLock();
    QString lockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace platform
