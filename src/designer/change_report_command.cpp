#include "designer/change_report_command.h"

#include "designer/design_document.h"

namespace designer {

ChangeReportCommand::ChangeReportCommand(DesignDocument* document, const report::Definition& after,
                                         const QString& text)
    : QUndoCommand(text), doc(document)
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

void ChangeReportCommand::apply(const Settings& settings)
{
    doc->setReportSettings(settings.page, settings.bands, settings.dataset);
}

} // namespace designer
