// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

// Where the program may write a file the user named (exports, check template files, backups).
namespace OutputTarget {

// Why path must not be written, or an empty text when it may: a target that exists and is
// not a regular file (a folder, a device, a pipe; also behind a symbolic link), and any file
// of a data folder (a table file, the main database file or a side file of the engine, in a
// folder that holds table files), are refused.
QString refusal(const QString& path);

} // namespace OutputTarget

} // namespace store
