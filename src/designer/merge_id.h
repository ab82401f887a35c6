// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ids by which the undo stack merges a command into the one before it (QUndoCommand::id()):
// one list for every command of the designer, so that no two kinds of command share an id.

namespace designer {

enum class MergeId {
    None = -1,  // never merges
    ChangeElements = 1,
    ChangeReport = 2,
};

} // namespace designer
