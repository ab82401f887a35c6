// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The designer's editing below the windows: the document, its undo stack and the selection, and
// every edit that the mouse, the keys, the clipboard and the dialogs make, each through an undo
// command. The design area and the designer widget call these; tests drive them without a window.

#include "designer/page_geometry.h"
#include "report/definition.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QUndoStack;

namespace designer {

class DesignDocument;

class DesignEditor : public QObject {
    Q_OBJECT

public:
    // Undo steps kept; an older step is forgotten.
    static constexpr int kUndoLimit = 3;

    explicit DesignEditor(QObject* parent = nullptr);
    ~DesignEditor() override;

    DesignDocument* document() const { return document_; }
    QUndoStack* undoStack() const { return undoStack_; }
    const report::Definition& definition() const;
    PageGeometry geometry() const { return PageGeometry(definition()); }

    // Replaces the definition; the undo history and the selection are cleared (silently).
    void load(const report::Definition& definition);
    // The zoom is saved with the definition but is no edit: no undo step.
    void setZoom(int percent);

    // ---- Selection ------------------------------------------------------------------------
    // Element ids in the order they were picked.
    const std::vector<int>& selection() const { return selection_; }
    // "Report" or a band's object name when that is what is selected (only with no element).
    const QString& selectedOther() const { return selectedOther_; }
    void setSelection(std::vector<int> ids, const QString& other = {});
    // Every element that is shown: those of the bands that are switched on, in id order.
    void selectAll();
    // The selected elements in definition order.
    std::vector<report::Element> selectedElementValues() const;
    QRectF sceneRectOf(int id) const;

    // ---- Edits ----------------------------------------------------------------------------
    // Each edit is one undo step; one that changes nothing leaves none. Steps with the same
    // non-zero merge key and the same elements merge into one.
    int takeMergeKey() { return nextMergeKey_++; }
    void changeElements(const std::vector<report::Element>& after, const QString& text, int mergeKey = 0);
    // Page setup (but the zoom), bands and dataset as in `after`; false when they are as they are.
    bool changeReport(const report::Definition& after, const QString& text, int mergeKey = 0);

    // A new element of `kind` at `inches` (relative to `band`), named and placed above the others,
    // not yet added.
    report::Element newElement(report::ElementKind kind, report::BandKind band, const QRectF& inches) const;
    // Gives the elements ids and adds them as one step; returns the ids.
    std::vector<int> addElements(std::vector<report::Element> elements, const QString& text);
    // Adds the elements of `clip` (copied from any designer) as one step and selects them. Names
    // already taken get a number; elements of a band that is off go to the detail band; a paste
    // onto copies of itself moves two grid steps down and right.
    void paste(const report::Definition& clip);
    // Removes the selected elements as one step.
    void removeSelection(const QString& text);

    // A mouse drag: begin, any number of dragBy (scene units from where it began), end. All the
    // steps of one drag make one undo step.
    void beginMove(int anchorId);  // drags the selection by the element under the mouse
    void beginResize(int id, int handle);
    void beginBandResize(report::BandKind band);
    // `gridOff`: the grid is ignored for this step of a move (Alt held).
    void dragBy(const QPointF& sceneDelta, bool gridOff = false);
    void endDrag();

    // An arrow key: moves (or grows) the selection by dx, dy scene units. The presses of one run on
    // the same selection make one undo step, as one drag does. False when nothing changed.
    bool nudge(int dx, int dy, bool resize);

signals:
    void selectionChanged();

private:
    enum class Drag { None, Move, Resize, BandResize };

    // Drops from the selection what is gone or no longer shown.
    void keepShownSelection();

    DesignDocument* document_;
    QUndoStack* undoStack_;
    std::vector<int> selection_;
    QString selectedOther_;
    int nextMergeKey_ = 1;

    Drag drag_ = Drag::None;
    std::vector<report::Element> original_;
    int anchorId_ = 0;
    int handle_ = -1;
    report::BandKind band_ = report::BandKind::Detail;
    double bandStart_ = 0;
    int dragKey_ = 0;

    int nudgeKey_ = 0;  // the merge key of the current run of arrow keys
    bool nudgeResize_ = false;
};

} // namespace designer
