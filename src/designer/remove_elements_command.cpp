#include "designer/remove_elements_command.h"

#include "designer/design_document.h"

namespace designer {

RemoveElementsCommand::RemoveElementsCommand(DesignDocument* document, std::vector<int> elementIds,
                                             const QString& text)
    : QUndoCommand(text), doc(document), ids(std::move(elementIds))
{
}

void RemoveElementsCommand::redo()
{
    removed = doc->removeElements(ids);
}

void RemoveElementsCommand::undo()
{
    doc->insertElements(removed);
}

} // namespace designer
