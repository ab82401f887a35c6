// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/change_elements_command.h"

#include "designer/design_document.h"
#include "designer/merge_id.h"

namespace designer {

// `before` and `after` are moved in. Redo and undo each replace the elements with one of these
// full snapshots.
ChangeElementsCommand::ChangeElementsCommand(DesignDocument* document, std::vector<report::Element> before,
                                             std::vector<report::Element> after, const QString& text,
                                             int mergeKey)
    : QUndoCommand(text), doc_(document), oldValues_(std::move(before)), newValues_(std::move(after)),
      key_(mergeKey)
{
}

void ChangeElementsCommand::redo()
{
    doc_->replaceElements(newValues_);
}

void ChangeElementsCommand::undo()
{
    doc_->replaceElements(oldValues_);
}

int ChangeElementsCommand::id() const
{
    // Only commands with a non-zero key report a merge id, so keyless commands stay separate
    // steps.
    return int(key_ != 0 ? MergeId::ChangeElements : MergeId::None);
}

bool ChangeElementsCommand::mergeWith(const QUndoCommand* other)
{
    // QUndoStack calls mergeWith only for a command with the same id, which makes this cast hold.
    const auto* next = static_cast<const ChangeElementsCommand*>(other);
    // A merge needs the same key and the same element ids in the same order; otherwise the drag is
    // treated as a new step.
    if (next->key_ != key_ || next->newValues_.size() != newValues_.size())
        return false;
    for (size_t i = 0; i < newValues_.size(); ++i)
        if (next->newValues_[i].id != newValues_[i].id)
            return false;
    // The older `before` values are kept and only the newest `after` is taken. If the change ends
    // where it began, the step is obsolete and the stack drops it.
    newValues_ = next->newValues_;
    setObsolete(newValues_ == oldValues_);
    return true;
}

} // namespace designer
