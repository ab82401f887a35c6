#include "designer/change_report_command.h"

#include "designer/design_document.h"

namespace designer {

ChangeReportCommand::ChangeReportCommand(DesignDocument* document, const report::Definition& after,
                                         const QString& text, int mergeKey)
    : QUndoCommand(text), doc(document), key(mergeKey)
{
    const report::Definition& before = document->definition();
    oldSettings = {before.page, before.bands, before.dataset};
    newSettings = {after.page, after.bands, after.dataset};
}

void ChangeReportCommand::redo()
{
    apply(newSettings);
}

void ChangeReportCommand::undo()
{
    apply(oldSettings);
}

int ChangeReportCommand::id() const
{
    return key != 0 ? MergeId : -1;
}

bool ChangeReportCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const ChangeReportCommand*>(other);
    if (next->key != key)
        return false;
    newSettings = next->newSettings;
    setObsolete(newSettings == oldSettings);
    return true;
}

void ChangeReportCommand::apply(const Settings& settings)
{
    doc->setReportSettings(settings.page, settings.bands, settings.dataset);
}

} // namespace designer
