#include "designer/add_elements_command.h"

#include "designer/design_document.h"

namespace designer {

AddElementsCommand::AddElementsCommand(DesignDocument* document, std::vector<report::Element> elements,
                                       const QString& text)
    : QUndoCommand(text), doc(document), added(std::move(elements))
{
}

void AddElementsCommand::redo()
{
    std::vector<std::pair<int, report::Element>> indexed;
    int index = int(doc->definition().elements.size());
    for (const report::Element& e : added)
        indexed.emplace_back(index++, e);
    doc->insertElements(indexed);
}

void AddElementsCommand::undo()
{
    std::vector<int> ids;
    for (const report::Element& e : added)
        ids.push_back(e.id);
    doc->removeElements(ids);
}

} // namespace designer
