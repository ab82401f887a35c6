// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/change_report_command.h"

#include "designer/design_document.h"
#include "designer/merge_id.h"

namespace designer {

// The current settings are taken from the document here, so the command must be built before the
// document is changed.
ChangeReportCommand::ChangeReportCommand(DesignDocument* document, const report::Definition& after,
                                         const QString& text, int mergeKey)
    : QUndoCommand(text), doc_(document), key_(mergeKey)
{
    const report::Definition& before = document->definition();
    oldSettings_ = {before.page, before.bands, before.dataset};
    newSettings_ = {after.page, after.bands, after.dataset};
}

void ChangeReportCommand::redo()
{
    apply(newSettings_);
}

void ChangeReportCommand::undo()
{
    apply(oldSettings_);
}

int ChangeReportCommand::id() const
{
    return int(key_ != 0 ? MergeId::ChangeReport : MergeId::None);
}

bool ChangeReportCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const ChangeReportCommand*>(other);
    // Unlike element changes, commands here merge on the key alone. The newest settings are kept,
    // and a merged change that returns to the start is obsolete.
    if (next->key_ != key_)
        return false;
    newSettings_ = next->newSettings_;
    setObsolete(newSettings_ == oldSettings_);
    return true;
}

// Page setup, bands and dataset are always applied together in one call.
void ChangeReportCommand::apply(const Settings& settings)
{
    doc_->setReportSettings(settings.page, settings.bands, settings.dataset);
}

} // namespace designer
