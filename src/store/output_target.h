// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace store {

// Where the program may write a file the user named (exports, check template files, backups).
// Every writer asks here first, before it changes anything, and writes the file it is given by
// resolve(): a temporary file beside it (tempPathFor()) renamed over it when complete.
namespace OutputTarget {

// The file that path stands for: path itself, or the file its symbolic links lead to, followed
// link by link (a link that leads nowhere yet gives the file it names). Absolute.
QString resolve(const QString& path);

// Why path must not be written, or an empty text when it may. Refused (also behind symbolic
// links): a target that exists and is not a regular file (a folder, a device, a pipe, a socket),
// a read-only file, a target in a folder that does not exist, any file of a data folder (a table
// file, the main database file and the engine's side files, the key records), and anything in a
// data folder's work folders (its temp folder, a restore's or the first start's staging).
QString refusal(const QString& path);

// refusal() as a StoreError ("Cannot write the file ...: reason"); returns resolve(path).
QString require(const QString& path);

// A fresh name for the temporary file that becomes target (a resolved path), beside it. The name
// carries this process's id, so that removeStale() can tell a temporary file whose writer died.
QString tempPathFor(const QString& target);

// Removes what writers of target that were killed left beside it: temporary files named by
// tempPathFor() whose process is gone.
void removeStale(const QString& target);

// require(path), then writes bytes to a temporary file beside the file it names and renames it
// over that file. Returns the file written; throws StoreError naming it.
QString writeFile(const QString& path, const QByteArray& bytes);

} // namespace OutputTarget

} // namespace store
