// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/design_editor.h"

#include "designer/add_elements_command.h"
#include "designer/change_elements_command.h"
#include "designer/change_report_command.h"
#include "designer/design_document.h"
#include "designer/element_moves.h"
#include "designer/remove_elements_command.h"

#include <QRegularExpression>
#include <QUndoStack>

#include <algorithm>

namespace designer {

using report::Definition;
using report::Element;

namespace {

bool sameReportSettings(const Definition& a, const Definition& b)
{
    // Both page setups are copied and their zooms zeroed, so a difference in zoom alone never
    // counts as a settings change.
    report::PageSetup pa = a.page, pb = b.page;
    pa.zoom = pb.zoom = 0;
    return pa == pb && a.bands == b.bands && a.dataset == b.dataset;
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

DesignEditor::DesignEditor(QObject* parent)
    : QObject(parent), document_(new DesignDocument(this)), undoStack_(new QUndoStack(this))
{
    // Once the stack holds this many commands, pushing another drops the oldest.
    undoStack_->setUndoLimit(kUndoLimit);
    // A removal, an element change or a settings change can delete or hide a selected element;
    // each of them trims the selection to what is still shown.
    connect(document_, &DesignDocument::elementsRemoved, this, &DesignEditor::keepShownSelection);
    connect(document_, &DesignDocument::elementsChanged, this, &DesignEditor::keepShownSelection);
    connect(document_, &DesignDocument::reportSettingsChanged, this, &DesignEditor::keepShownSelection);
}

DesignEditor::~DesignEditor()
{
    // Commands refer to the document: they go first, and nobody hears the stack empty itself.
    undoStack_->blockSignals(true);
    undoStack_->clear();
}

const Definition& DesignEditor::definition() const
{
    return document_->definition();
}

void DesignEditor::load(const Definition& definition)
{
    // The history goes before the reset: its commands hold element values of the definition being
    // replaced.
    undoStack_->clear();
    selection_.clear();
    selectedOther_.clear();
    // Drops any drag in progress with its original values and its merge key.
    endDrag();
    nudgeKey_ = 0;
    document_->reset(definition);
}

void DesignEditor::setZoom(int percent)
{
    document_->setZoom(percent);
}

// ---- Selection ------------------------------------------------------------------------------

void DesignEditor::setSelection(std::vector<int> ids, const QString& other)
{
    // Compared before assigning; an identical call still normalizes selectedOther_ but emits
    // nothing.
    const bool same = ids == selection_ && other == selectedOther_;
    selection_ = std::move(ids);
    // The report or a band counts as selected only when no element is; with elements selected the
    // other name is dropped.
    selectedOther_ = selection_.empty() ? other : QString();
    if (same)
        return;
    // Any real change of the selection ends the current run of arrow keys, so the next press
    // starts a new undo step.
    nudgeKey_ = 0;
    emit selectionChanged();
}

void DesignEditor::selectAll()
{
    std::vector<int> ids;
    // Elements of a band that is switched off are not shown and so are not selected.
    for (const Element& e : definition().elements)
        if (definition().band(e.band).enabled)
            ids.push_back(e.id);
    // Sorted by id, so the result does not depend on the order of the element list.
    std::sort(ids.begin(), ids.end());
    setSelection(ids);
}

std::vector<Element> DesignEditor::selectedElementValues() const
{
    std::vector<Element> out;
    for (const Element& e : definition().elements)
        if (contains(selection_, e.id))
            out.push_back(e);
    return out;
}

QRectF DesignEditor::sceneRectOf(int id) const
{
    const Element* e = definition().findElementById(id);
    // An unknown id gives an empty rectangle.
    return e ? geometry().sceneRect(*e) : QRectF();
}

void DesignEditor::keepShownSelection()
{
    const Definition& def = definition();
    std::vector<int> kept;
    // Keeps the picking order and drops ids whose element is gone or whose band was switched off.
    for (int id : selection_)
        if (const Element* e = def.findElementById(id); e && def.band(e->band).enabled)
            kept.push_back(id);
    QString other = selectedOther_;
    // A selected band that was switched off is dropped too; "Report" and names that are no band
    // stay.
    if (auto band = bandFromObjectName(other); band && !def.band(*band).enabled)
        other.clear();
    // Only a difference calls setSelection, so selectionChanged fires only when something was
    // actually dropped.
    if (kept != selection_ || other != selectedOther_)
        setSelection(kept, other);
}

// ---- Edits ----------------------------------------------------------------------------------

void DesignEditor::changeElements(const std::vector<Element>& after, const QString& text, int mergeKey)
{
    std::vector<Element> before;
    for (const Element& e : after) {
        const Element* current = definition().findElementById(e.id);
        // If any id is gone, the whole change is dropped rather than applied in part.
        if (!current)
            return;
        before.push_back(*current);
    }
    // An edit that leaves every element as it is makes no undo step.
    if (before == after)
        return;
    // QUndoStack::push runs the command's redo at once, so the document changes here.
    undoStack_->push(new ChangeElementsCommand(document_, before, after, text, mergeKey));
}

bool DesignEditor::changeReport(const Definition& after, const QString& text, int mergeKey)
{
    // Nothing is pushed when the page setup, bands and dataset all match; zoom differences are
    // ignored.
    if (sameReportSettings(after, definition()))
        return false;
    undoStack_->push(new ChangeReportCommand(document_, after, text, mergeKey));
    return true;
}

Element DesignEditor::newElement(report::ElementKind kind, report::BandKind band, const QRectF& inches) const
{
    Element e;
    e.kind = kind;
    e.band = band;
    e.geometry = inches;
    // The name is the kind's base name made unique in the definition; a label starts out showing
    // its own name.
    e.name = definition().uniqueName(kindBaseName(kind));
    if (kind == report::ElementKind::Label)
        e.text = e.name;
    // Place it above what is already there.
    for (const Element& other : definition().elements)
        e.z = std::max(e.z, other.z + 1);
    return e;
}

std::vector<int> DesignEditor::addElements(std::vector<Element> elements, const QString& text)
{
    std::vector<int> ids;
    for (Element& e : elements) {
        // Ids are taken before the command exists, so the caller gets them at once; an undone add
        // never gives them back.
        e.id = document_->takeElementId();
        ids.push_back(e.id);
    }
    undoStack_->push(new AddElementsCommand(document_, std::move(elements), text));
    return ids;
}

void DesignEditor::paste(const Definition& clip)
{
    if (clip.elements.empty())
        return;
    const Definition& def = definition();
    // Used only to pick a shown band for elements whose band is switched off.
    const PageGeometry geo(def);
    // The names in use, the pasted ones included as they are given.
    Definition names;
    for (const Element& e : def.elements) {
        Element n;
        n.name = e.name;
        names.elements.push_back(n);
    }
    // A name is taken by an element, by the report's object name in any letter case, or by a
    // band's object name.
    auto isTaken = [&](const QString& name) {
        return names.findElement(name) || name.compare(kReportObjectName, Qt::CaseInsensitive) == 0
               || bandFromObjectName(name);
    };
    // A paste lands where the elements were; onto copies of themselves it moves two grid steps on.
    const double step = 2 * def.page.gridSize;
    double offset = 0;
    // True when any pasted element, shifted by off on both axes, would sit exactly on an element
    // of its own band.
    auto collides = [&](double off) {
        for (const Element& p : clip.elements)
            for (const Element& e : def.elements)
                if (e.band == p.band && e.geometry == p.geometry.translated(off, off))
                    return true;
        return false;
    };
    // With grid size g: the first paste onto the originals collides at 0 and lands at 2g; a second
    // one collides at 0 and 2g and lands at 4g. At most 100 steps are tried.
    for (int guard = 0; guard < 100 && collides(offset); ++guard)
        offset += step;

    std::vector<Element> added;
    // The pasted elements get z values one by one above the highest in use, keeping their order in
    // the clip.
    int topZ = 0;
    for (const Element& e : def.elements)
        topZ = std::max(topZ, e.z);
    for (Element e : clip.elements) {
        if (isTaken(e.name)) {
            // "Payee" and "Payee3" both become the first free "Payee<n>". No object name of the
            // report or a band ends in a digit, so the numbered names never meet those.
            QString base = e.name;
            // Strips trailing digits: "Payee3" becomes "Payee".
            base.remove(QRegularExpression(QStringLiteral("\\d+$")));
            // A name of digits only has no base left, so the kind's base name is used.
            if (base.isEmpty())
                base = kindBaseName(e.kind);
            e.name = names.uniqueName(base);
        }
        // The chosen name is recorded, so a later element of the same paste cannot take it.
        Element n;
        n.name = e.name;
        names.elements.push_back(n);
        // Detail when that band is shown, else the first shown band, and Detail when no band is
        // shown.
        if (!def.band(e.band).enabled)
            e.band = geo.band(report::BandKind::Detail) ? report::BandKind::Detail
                     : geo.bands().empty()              ? report::BandKind::Detail
                                                        : geo.bands().front().kind;
        e.geometry.translate(offset, offset);
        e.z = ++topZ;
        added.push_back(e);
    }
    // One "Paste" undo step, and the pasted elements become the selection.
    setSelection(addElements(std::move(added), tr("Paste")));
}

void DesignEditor::removeSelection(const QString& text)
{
    if (selection_.empty())
        return;
    // The ids are copied and the selection cleared before the command runs, so the selection never
    // names removed elements.
    std::vector<int> ids = selection_;
    setSelection({});
    undoStack_->push(new RemoveElementsCommand(document_, ids, text));
}

// ---- Mouse drags ----------------------------------------------------------------------------

void DesignEditor::beginMove(int anchorId)
{
    // The selection is snapshot at the start; every dragBy computes from these originals, so
    // deltas are total from the press and never accumulate.
    drag_ = Drag::Move;
    anchorId_ = anchorId;
    original_ = selectedElementValues();
    // A fresh merge key per drag makes all of its steps merge into one undo step.
    dragKey_ = takeMergeKey();
}

void DesignEditor::beginResize(int id, int handle)
{
    drag_ = Drag::Resize;
    anchorId_ = id;
    handle_ = handle;
    original_.clear();
    // An unknown id leaves original_ empty, and dragBy then changes nothing.
    if (const Element* e = definition().findElementById(id))
        original_ = {*e};
    dragKey_ = takeMergeKey();
}

void DesignEditor::beginBandResize(report::BandKind band)
{
    drag_ = Drag::BandResize;
    band_ = band;
    // The height at the start; each dragBy applies its total delta to this value.
    bandStart_ = definition().band(band).height;
    original_.clear();
    dragKey_ = takeMergeKey();
}

void DesignEditor::dragBy(const QPointF& delta, bool gridOff)
{
    const Definition& def = definition();
    switch (drag_) {
    case Drag::Move: {
        // Snaps to the grid when the page asks for it and Alt is not held.
        const std::vector<Element> after =
            ElementMoves::moved(def, original_, anchorId_, delta, def.page.snapToGrid && !gridOff);
        // An empty result means there is nothing to move.
        if (!after.empty())
            changeElements(after, tr("Move"), dragKey_);
        break;
    }
    case Drag::Resize:
        if (!original_.empty())
            changeElements({ElementMoves::resized(def, original_.front(), handle_, delta)}, tr("Resize"), dragKey_);
        break;
    case Drag::BandResize: {
        // A band that is not shown is not resized.
        if (!geometry().band(band_))
            return;
        // Only one band height differs from the current definition; if it comes out unchanged,
        // changeReport pushes nothing.
        Definition after = def;
        after.band(band_).height = ElementMoves::bandHeight(def, bandStart_, delta.y());
        changeReport(after, tr("Band height"), dragKey_);
        break;
    }
    case Drag::None:
        break;
    }
}

void DesignEditor::endDrag()
{
    // The merge key is dropped, so the next drag or edit cannot merge into this one.
    drag_ = Drag::None;
    original_.clear();
    dragKey_ = 0;
}

// ---- Keys -----------------------------------------------------------------------------------

bool DesignEditor::nudge(int dx, int dy, bool resize)
{
    const std::vector<Element> before = selectedElementValues();
    if (before.empty())
        return false;
    const std::vector<Element> after = ElementMoves::nudged(definition(), before, dx, dy, resize);
    if (after == before)
        return false;
    // The key is kept across presses until the selection changes or a press switches between
    // moving and resizing; e.g. Right, Right, Shift+Right make two undo steps.
    if (nudgeKey_ == 0 || nudgeResize_ != resize) {
        nudgeKey_ = takeMergeKey();
        nudgeResize_ = resize;
    }
    changeElements(after, resize ? tr("Resize") : tr("Move"), nudgeKey_);
    return true;
}

} // namespace designer
