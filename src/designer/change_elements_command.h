// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes elements in place (move, resize, property dialogs). Commands that share a non-zero merge
// key and the same elements merge into one undo step: a mouse drag pushes one command per move and
// the user undoes the whole drag at once.

#include "report/definition.h"

#include <QUndoCommand>

#include <vector>

namespace designer {

class DesignDocument;

class ChangeElementsCommand : public QUndoCommand {
public:
    // `before` and `after` hold the same elements (by id) in the same order.
    ChangeElementsCommand(DesignDocument* document, std::vector<report::Element> before,
                          std::vector<report::Element> after, const QString& text, int mergeKey = 0);

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    DesignDocument* doc_;
    std::vector<report::Element> oldValues_;
    std::vector<report::Element> newValues_;
    int key_;
};

} // namespace designer
