// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Adds elements (insert, paste). Undo removes them again by id.

#include "report/definition.h"

#include <QUndoCommand>

#include <vector>

namespace designer {

class DesignDocument;

class AddElementsCommand : public QUndoCommand {
public:
    // The elements must carry ids taken from the document.
    AddElementsCommand(DesignDocument* document, std::vector<report::Element> elements,
                       const QString& text);

    void redo() override;
    void undo() override;

private:
    DesignDocument* doc_;
    std::vector<report::Element> added_;
};

} // namespace designer
