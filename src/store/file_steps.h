// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace store {

// The file operations of the work that changes a data folder as a whole (a restore, the first
// start). Each operation first calls the step hook, so that a test can stop the process at any
// chosen step and prove that the next start puts the folder right. Failures throw StoreError
// naming the file.
namespace FileSteps {
using Hook = std::function<void(const QString& step)>;
// Called before every operation below; none by default.
void setHook(Hook hook);

// Renames `from` to `to`, replacing `to` in one step.
void rename(const QString& from, const QString& to);
// Copies a file; an existing `to` is replaced.
void copy(const QString& from, const QString& to);
// Removes a file; a file that is not there is no failure.
void remove(const QString& path);
// Removes a folder with everything in it; a missing folder is no failure.
void removeFolder(const QString& path);
// Writes bytes to path through a temporary file renamed into place, both flushed to disk, so
// that path holds the old bytes or the new ones.
void writeFile(const QString& path, const QByteArray& bytes);
// Flushes a file or a folder's entries to disk.
void sync(const QString& path);

// True when something is at path: a file, a folder, or a link (even one that leads nowhere).
bool existsOrLink(const QString& path);

} // namespace FileSteps

} // namespace store
