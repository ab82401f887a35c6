// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Removes elements (delete, cut). Undo puts them back at their places in the list.

#include "report/definition.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

namespace designer {

class DesignDocument;

class RemoveElementsCommand : public QUndoCommand {
public:
    RemoveElementsCommand(DesignDocument* document, std::vector<int> ids, const QString& text);

    void redo() override;
    void undo() override;

private:
    DesignDocument* doc_;
    std::vector<int> ids_;
    std::vector<std::pair<int, report::Element>> removed_;
};

} // namespace designer
