// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/remove_elements_command.h"

#include "designer/design_document.h"

namespace designer {

// Removes elements by id through DesignDocument as an undoable command. redo() keeps the list of
// index-and-element pairs that removeElements() returns, and undo() hands that same list to
// insertElements(). Undo therefore depends on a redo having run first.
RemoveElementsCommand::RemoveElementsCommand(DesignDocument* document, std::vector<int> elementIds,
                                             const QString& text)
    : QUndoCommand(text), doc_(document), ids_(std::move(elementIds))
{
}

void RemoveElementsCommand::redo()
{
    removed_ = doc_->removeElements(ids_);
}

void RemoveElementsCommand::undo()
{
    doc_->insertElements(removed_);
}

} // namespace designer
