#include "designer/change_elements_command.h"

#include "designer/design_document.h"

namespace designer {

ChangeElementsCommand::ChangeElementsCommand(DesignDocument* document, std::vector<report::Element> before,
                                             std::vector<report::Element> after, const QString& text,
                                             int mergeKey)
    : QUndoCommand(text), doc(document), oldValues(std::move(before)), newValues(std::move(after)),
      key(mergeKey)
{
}

void ChangeElementsCommand::redo()
{
    doc->replaceElements(newValues);
}

void ChangeElementsCommand::undo()
{
    doc->replaceElements(oldValues);
}

int ChangeElementsCommand::id() const
{
    return key != 0 ? MergeId : -1;
}

bool ChangeElementsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const ChangeElementsCommand*>(other);
    if (next->key != key || next->newValues.size() != newValues.size())
        return false;
    for (size_t i = 0; i < newValues.size(); ++i)
        if (next->newValues[i].id != newValues[i].id)
            return false;
    newValues = next->newValues;
    setObsolete(newValues == oldValues);
    return true;
}

} // namespace designer
