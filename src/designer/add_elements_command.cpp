// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/add_elements_command.h"

#include "designer/design_document.h"

namespace designer {

// The elements are moved in, and the command keeps them for every redo.
AddElementsCommand::AddElementsCommand(DesignDocument* document, std::vector<report::Element> elements,
                                       const QString& text)
    : QUndoCommand(text), doc_(document), added_(std::move(elements))
{
}

void AddElementsCommand::redo()
{
    std::vector<std::pair<int, report::Element>> indexed;
    // Redo appends after the existing elements. With 5 elements in the document and 2 added, the
    // indices are 5 and 6.
    int index = int(doc_->definition().elements.size());
    for (const report::Element& e : added_)
        indexed.emplace_back(index++, e);
    doc_->insertElements(indexed);
}

void AddElementsCommand::undo()
{
    // Undo finds the elements by id and not by index, so it still works if their indices have
    // changed.
    std::vector<int> ids;
    for (const report::Element& e : added_)
        ids.push_back(e.id);
    doc_->removeElements(ids);
}

} // namespace designer
