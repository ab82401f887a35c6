// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

// A data folder belongs to its user alone: the tables hold the user's accounts, and without a
// start-up password their key is the program's own. Folders of it are 0700, files 0600.
namespace PrivateFiles {

// Gives the folder mode 0700 and everything inside it (sub-folders too) 0700 or 0600. Symbolic
// links are left as they are, and so is what they point at. A folder that does not exist is left
// alone; a mode that cannot be set (a file system without modes) is not an error.
void apply(const QString& folder);

// Makes the folder with its missing parents; the folders made here are 0700. False when it
// cannot be made.
bool makeFolder(const QString& folder);

} // namespace PrivateFiles

} // namespace store
