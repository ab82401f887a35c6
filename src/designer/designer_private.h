// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inside of ReportDesigner, shared by the widget and its design area. Not part of the interface.

#include "designer/designer_widget.h"
#include "designer/page_geometry.h"

#include <QPointer>

#include <map>
#include <vector>

class QGraphicsScene;
class QUndoStack;

namespace designer {

class ElementItem;
class PaperItem;
class SelectionItem;

struct ReportDesigner::Private {
    explicit Private(ReportDesigner* owner) : q(owner) {}

    ReportDesigner* q;
    DesignDocument* document = nullptr;
    QUndoStack* undoStack = nullptr;
    QGraphicsScene* scene = nullptr;
    DesignView* view = nullptr;
    Ruler* ruler = nullptr;
    PaperItem* paper = nullptr;
    SelectionItem* selectionMarks = nullptr;
    std::map<int, ElementItem*> items;  // by element id

    std::vector<int> selection;  // element ids, in the order they were picked
    QString selectedOther;       // "Report" or a band's name, when that is what is selected
    QString announcedName;       // the name selectionChanged last reported
    Mode mode = Mode::Select;
    bool changed = false;
    bool zoomOnly = false;  // a zoom change is no edit: it leaves the changed flag alone
    ReportDesigner::DialogRunner runDialog;
    QStringList fields;
    int nextMergeKey = 1;

    const report::Definition& def() const;
    PageGeometry geometry() const { return PageGeometry(def()); }

    // The scene follows the definition: items are made, updated and dropped by element id.
    void syncScene(bool reset);
    void syncSelectionMarks();
    void updateRuler();

    void setSelection(std::vector<int> ids, const QString& other = {});
    std::vector<report::Element> selectedElementValues() const;
    QRectF sceneRectOf(int id) const;

    // Pushes one undo step that changes these elements; merge keys above 0 merge into one step.
    void pushChange(const std::vector<report::Element>& after, const QString& text, int mergeKey = 0);
    // Adds an element of `kind` at `inches` (relative to `band`), with its property dialog first.
    void insertElement(report::ElementKind kind, report::BandKind band, const QRectF& inches);
    bool runPropertyDialog(report::Element& element);

    void emitPosition(const QPointF& scenePoint);
    void emitSelectionInfo();
    double toUnit(double inches) const;
};

} // namespace designer
