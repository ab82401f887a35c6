// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes the report's settings: page setup (but the zoom), bands and dataset.

#include "report/definition.h"

#include <QUndoCommand>

namespace designer {

class DesignDocument;

class ChangeReportCommand : public QUndoCommand {
public:
    // Commands with the same non-zero merge key merge into one step (dragging a band's edge).
    ChangeReportCommand(DesignDocument* document, const report::Definition& after, const QString& text,
                        int mergeKey = 0);

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    struct Settings {
        report::PageSetup page;
        std::array<report::Band, 5> bands;
        report::Dataset dataset;
        bool operator==(const Settings&) const = default;
    };
    void apply(const Settings& settings);

    DesignDocument* doc_;
    Settings oldSettings_;
    Settings newSettings_;
    int key_;
};

} // namespace designer
