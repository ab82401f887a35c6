#pragma once
// Changes the report's settings: page setup (but the zoom), bands and dataset.

#include "report/definition.h"

#include <QUndoCommand>

namespace designer {

class DesignDocument;

class ChangeReportCommand : public QUndoCommand {
public:
    ChangeReportCommand(DesignDocument* document, const report::Definition& after, const QString& text);

    void redo() override;
    void undo() override;

private:
    struct Settings {
        report::PageSetup page;
        std::array<report::Band, 5> bands;
        report::Dataset dataset;
    };
    void apply(const Settings& settings);

    DesignDocument* doc;
    Settings oldSettings;
    Settings newSettings;
};

} // namespace designer
