// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/designer_widget.h"

#include "designer/datasets_dialog.h"
#include "designer/design_document.h"
#include "designer/design_editor.h"
#include "designer/design_view.h"
#include "designer/element_item.h"
#include "designer/expression_dialog.h"
#include "designer/image_dialog.h"
#include "designer/label_dialog.h"
#include "designer/paper_item.h"
#include "designer/report_options_dialog.h"
#include "designer/ruler.h"
#include "designer/selection_item.h"
#include "designer/shape_dialog.h"
#include "report/check_columns.h"
#include "report/definition_file.h"
#include "report/micr_font.h"
#include "report/report_error.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QMimeData>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace designer {

using report::Definition;
using report::Element;
using report::ElementKind;

namespace {

// Elements on the clipboard: a report definition holding just them, so any designer reads them.
const QString kClipboardMimeType = QStringLiteral("application/x-quillmere-report-elements");

} // namespace

// ---- Private -------------------------------------------------------------------------------

// The widget's parts. The scene follows the editor's document: each change updates the items it
// names, by element id.
struct ReportDesigner::Private {
    explicit Private(ReportDesigner* owner) : q(owner) {}

    ReportDesigner* q;
    DesignEditor* editor = nullptr;
    QGraphicsScene* scene = nullptr;
    DesignView* view = nullptr;
    Ruler* ruler = nullptr;
    PaperItem* paper = nullptr;
    SelectionItem* selectionMarks = nullptr;
    std::map<int, ElementItem*> items;  // by element id

    QString announcedName;  // the name selectionChanged last reported
    Mode mode = Mode::Select;
    bool changed = false;
    ReportDesigner::DialogRunner runDialog;
    QStringList fields;

    const Definition& def() const { return editor->definition(); }
    PageGeometry geometry() const { return editor->geometry(); }

    // What the document's signals bring to the scene.
    void resetScene();
    void syncPage();
    void syncElements(const std::vector<int>& ids, const PageGeometry& geo);
    void syncElement(const Element& element, const PageGeometry& geo);
    void dropElements(const std::vector<int>& ids);
    void applyZoom();  // the view's scale only
    void syncZoom();
    // After every edit of the definition (not a load, not the zoom).
    void edited();
    void syncSelectionMarks();
    void updateRuler();
    void selectionChanged();
    // A renamed element is still the selected one, under its new name.
    void announceRename();

    void insertElement(ElementKind kind, report::BandKind band, const QRectF& inches);
    bool runPropertyDialog(Element& element);

    void emitPosition(const QPointF& scenePoint);
    void emitSelectionInfo();
    double toUnit(double inches) const;
};

// Converts inches to the report's unit at 25.4 mm per inch; any other unit leaves the value in
// inches. For example, 2 inches becomes 50.8 in a millimetre report and stays 2 otherwise.
double ReportDesigner::Private::toUnit(double inches) const
{
    return def().page.unit == report::MeasureUnit::Millimetres ? inches * 25.4 : inches;
}

// Rebuilds the scene after the whole definition was replaced. Items whose id no longer exists are
// deleted first, and syncPage then creates or updates one item for each element that remains.
void ReportDesigner::Private::resetScene()
{
    std::set<int> present;
    for (const Element& e : def().elements)
        present.insert(e.id);
    std::vector<int> gone;
    for (const auto& [id, item] : items)
        if (!present.count(id))
            gone.push_back(id);
    // Dropping by id leaves items for ids that still exist in place, so those are updated rather
    // than recreated.
    dropElements(gone);
    // The scale must be set before syncPage, because updateRuler maps scene points through the
    // view's transform.
    applyZoom();
    syncPage();
    // Emits selectionChanged only if the selected name now differs from the last one reported.
    announceRename();
    emit q->definitionChanged();
}

void ReportDesigner::Private::syncPage()
{
    const Definition& d = def();
    const PageGeometry geo(d);
    paper->syncWithDefinition(d);
    // The scene is 24 scene units larger than the page on every side, so the view can scroll
    // slightly past the paper's edges.
    scene->setSceneRect(geo.sceneRect().adjusted(-24, -24, 24, 24));
    // The bands moved or were switched: every element may sit elsewhere or be hidden.
    for (const Element& e : d.elements)
        syncElement(e, geo);
    syncSelectionMarks();
    updateRuler();
}

void ReportDesigner::Private::syncElements(const std::vector<int>& ids, const PageGeometry& geo)
{
    // Ids that are no longer in the definition are skipped without a warning.
    for (int id : ids)
        if (const Element* e = def().findElementById(id))
            syncElement(*e, geo);
}

void ReportDesigner::Private::syncElement(const Element& e, const PageGeometry& geo)
{
    // The rectangle depends on the band's place on the page, so the same element moves when a band
    // above it grows.
    const QRectF rect = geo.sceneRect(e);
    auto it = items.find(e.id);
    // The first sync of an id creates its item and adds it to the scene. Later syncs reuse that
    // item, so each id has at most one item.
    if (it == items.end()) {
        auto* item = new ElementItem(e, rect);
        scene->addItem(item);
        it = items.emplace(e.id, item).first;
    } else {
        it->second->syncWithElement(e, rect);
    }
    // Elements of a band that is switched off do not print, so they are not shown either.
    it->second->setVisible(def().band(e.band).enabled);
}

void ReportDesigner::Private::dropElements(const std::vector<int>& ids)
{
    for (int id : ids)
        if (auto it = items.find(id); it != items.end()) {
            // Deleting a QGraphicsItem also removes it from its scene. Ids without an item are
            // ignored.
            delete it->second;
            items.erase(it);
        }
}

void ReportDesigner::Private::applyZoom()
{
    // The zoom percent becomes a uniform scale, so 150 becomes 1.5. The transform is replaced only
    // when its horizontal scale differs, which keeps repeated syncs from resetting the view
    // needlessly.
    const double scale = def().page.zoom / 100.0;
    if (view->transform().m11() != scale)
        view->setTransform(QTransform::fromScale(scale, scale));
}

void ReportDesigner::Private::syncZoom()
{
    applyZoom();
    syncSelectionMarks();
    updateRuler();
}

void ReportDesigner::Private::edited()
{
    // SetHasChanged emits hasChangedChanged only when the flag actually flips, so a run of edits
    // emits it just once.
    q->SetHasChanged(true);
    emit q->definitionChanged();
}

void ReportDesigner::Private::announceRename()
{
    if (q->selectedName() != announcedName) {
        announcedName = q->selectedName();
        emit q->selectionChanged(announcedName);
    }
}

void ReportDesigner::Private::syncSelectionMarks()
{
    std::vector<QRectF> rects;
    for (int id : editor->selection())
        rects.push_back(editor->sceneRectOf(id));
    const QString& selectedOther = editor->selectedOther();
    QRectF other;
    if (selectedOther == kReportObjectName)
        other = geometry().paper();
    else if (auto kind = bandFromObjectName(selectedOther))
        if (auto band = geometry().band(*kind))
            other = band->rect;
    // The zoom is passed along so the marks can be drawn at a constant size on screen.
    selectionMarks->syncWithSelection(rects, other, def().page.zoom / 100.0);
}

void ReportDesigner::Private::updateRuler()
{
    // Guards the calls made while the parts are being built or after the destructor has set view
    // to null.
    if (!ruler || !view)
        return;
    // The scene origin is mapped into viewport pixels, then into this widget's coordinates, then
    // made relative to the ruler. The result is the pixel x where the ruler's zero lies.
    const QPoint paperLeft = view->mapFromScene(QPointF(0, 0));
    const QPoint inRuler = view->viewport()->mapTo(q, paperLeft) - ruler->pos();
    // Pixels per inch at the current zoom. At 50 percent this is half of kUnitsPerInch.
    ruler->setScale(inRuler.x(), kUnitsPerInch * def().page.zoom / 100.0, def().page.unit);
}

// Unlike announceRename, this always emits selectionChanged, even when the name is unchanged,
// because the set of selected elements may still have changed.
void ReportDesigner::Private::selectionChanged()
{
    syncSelectionMarks();
    emitSelectionInfo();
    announcedName = q->selectedName();
    emit q->selectionChanged(announcedName);
}

bool ReportDesigner::Private::runPropertyDialog(Element& element)
{
    // One dialog class is chosen per element kind. The expression dialog also gets the field list,
    // so it can offer the dataset's columns.
    std::unique_ptr<ElementDialog> dialog;
    switch (element.kind) {
    case ElementKind::Label: dialog = std::make_unique<LabelDialog>(element, def(), q); break;
    case ElementKind::Expression:
        dialog = std::make_unique<ExpressionDialog>(element, def(), fields, q);
        break;
    case ElementKind::Shape: dialog = std::make_unique<ShapeDialog>(element, def(), q); break;
    case ElementKind::Image: dialog = std::make_unique<ImageDialog>(element, def(), q); break;
    }
    // Goes through runDialog so an installed test runner can fill in and accept the dialog.
    if (!runDialog(*dialog))
        return false;
    // The caller's element is overwritten only on acceptance; after a cancel it keeps its values.
    element = dialog->element();
    return true;
}

void ReportDesigner::Private::insertElement(ElementKind kind, report::BandKind band, const QRectF& inches)
{
    // The editor builds the new element from the kind, band and rectangle, and the property dialog
    // then edits it before anything is added.
    Element e = editor->newElement(kind, band, inches);
    // Cancel in the new element's dialog takes the insertion back: nothing is added, and the
    // mode returns to Select as after an insertion.
    if (!runPropertyDialog(e)) {
        q->setMode(Mode::Select);
        return;
    }
    // The element is added as one undo step, labelled with its name.
    const std::vector<int> ids = editor->addElements({e}, ReportDesigner::tr("Insert %1").arg(e.name));
    q->setMode(Mode::Select);
    // The new element becomes the sole selection, which shows its marks and info.
    editor->setSelection(ids);
}

void ReportDesigner::Private::emitPosition(const QPointF& p)
{
    // Positions are reported from the paper's top-left corner, not from the scene origin.
    const QPointF paperOrigin = geometry().paper().topLeft();
    emit q->positionChanged(toUnit(PageGeometry::toInches(p.x() - paperOrigin.x())),
                            toUnit(PageGeometry::toInches(p.y() - paperOrigin.y())));
}

void ReportDesigner::Private::emitSelectionInfo()
{
    // Produces the info text for the current selection. The text is empty when nothing is
    // selected, and infoChanged is still emitted so the panel is cleared.
    const QString unit = q->unitSuffix();
    auto length = [&](double inches) {
        // Millimetres are shown with 1 decimal and inches with 3. A width of 2.5 in shows as
        // 2.500, and 63.5 mm shows as 63.5.
        return QString::number(toUnit(inches), 'f', def().page.unit == report::MeasureUnit::Millimetres ? 1 : 3);
    };
    const std::vector<int>& selection = editor->selection();
    const QString& selectedOther = editor->selectedOther();
    QString text;
    if (selection.size() == 1) {
        if (const Element* e = def().findElementById(selection.front())) {
            const QRectF r = geometry().sceneRect(*e);
            // With exactly one element selected, the position readout jumps to that element's
            // top-left corner.
            emitPosition(r.topLeft());
            text = QStringLiteral("%1 (%2)  %3 x %4 %5")
                       .arg(e->name, kindBaseName(e->kind), length(e->geometry.width()),
                            length(e->geometry.height()), unit);
        }
    } else if (selection.size() > 1) {
        text = ReportDesigner::tr("%1 elements selected").arg(selection.size());
    } else if (auto kind = bandFromObjectName(selectedOther)) {
        text = ReportDesigner::tr("%1 band, %2 %3 high")
                   .arg(PaperItem::bandCaption(*kind), length(def().band(*kind).height), unit);
    } else if (selectedOther == kReportObjectName) {
        const QSizeF s = def().page.pageSize();
        text = ReportDesigner::tr("Report, %1 x %2 %3").arg(length(s.width()), length(s.height()), unit);
    }
    emit q->infoChanged(text);
}

// ---- ReportDesigner ------------------------------------------------------------------------

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    // Registers the MICR font at construction, before any item is drawn.
    setObjectName(QStringLiteral("reportDesigner"));
    report::loadMicrFont();
    d->editor = new DesignEditor(this);
    d->scene = new QGraphicsScene(this);
    // The paper is added before the selection marks. Qt stacks items of equal Z value in the order
    // they were added.
    d->paper = new PaperItem;
    d->scene->addItem(d->paper);
    d->selectionMarks = new SelectionItem;
    d->scene->addItem(d->selectionMarks);
    // The ruler exists before the view; updateRuler checks both pointers because of this.
    d->ruler = new Ruler(this);
    d->view = new DesignView(d->editor, this, d->scene);
    // The default runner shows the dialog modally and reports whether it was accepted.
    d->runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->ruler);
    layout->addWidget(d->view, 1);
    // Keyboard focus given to the designer goes on to the design area, where the key handling
    // lives.
    setFocusProxy(d->view);

    const DesignDocument* document = d->editor->document();
    // Connected before the first load at the end of the constructor, so whatever the document
    // signals during that load reaches the scene.
    connect(document, &DesignDocument::definitionReset, this, [this] { d->resetScene(); });
    connect(document, &DesignDocument::elementsAdded, this, [this](const std::vector<int>& ids) {
        d->syncElements(ids, d->geometry());
        d->syncSelectionMarks();
        // Each document signal below calls edited(), so changes arriving through undo and redo
        // also set the changed flag.
        d->edited();
    });
    connect(document, &DesignDocument::elementsRemoved, this, [this](const std::vector<int>& ids) {
        d->dropElements(ids);
        d->syncSelectionMarks();
        d->edited();
    });
    connect(document, &DesignDocument::elementsChanged, this, [this](const std::vector<int>& ids) {
        d->syncElements(ids, d->geometry());
        d->syncSelectionMarks();
        // A change can rename the selected element, and the host's chooser needs to follow the new
        // name.
        d->announceRename();
        d->edited();
    });
    connect(document, &DesignDocument::reportSettingsChanged, this, [this] {
        d->syncPage();
        d->announceRename();
        d->edited();
    });
    // Looking closer is no edit: the changed flag stays.
    connect(document, &DesignDocument::zoomChanged, this, [this] {
        d->syncZoom();
        emit definitionChanged();
    });
    connect(d->editor, &DesignEditor::selectionChanged, this, [this] { d->selectionChanged(); });
    connect(d->view, &DesignView::scrolled, this, [this] { d->updateRuler(); });
    connect(d->view, &DesignView::pointerMoved, this, [this](const QPointF& p) {
        d->emitPosition(p);
        // The ruler marker follows the pointer: the scene x is scaled by the current zoom and
        // offset by the ruler's zero.
        d->ruler->setMarker(d->ruler->origin() + p.x() * d->view->transform().m11());
    });
    connect(d->view, &DesignView::insertRequested, this,
            [this](ElementKind kind, report::BandKind band, const QRectF& inches) { d->insertElement(kind, band, inches); });
    connect(d->view, &DesignView::editFinished, this, [this] { d->emitSelectionInfo(); });
    // Fields are read before newReport so that dialogs opened later find them ready.
    refreshFieldList();
    newReport();
}

ReportDesigner::~ReportDesigner()
{
    // The editor's commands and the view's reports need `d`: all go while it is alive. The editor
    // empties its undo stack unheard: whoever listens to it may be halfway through its own
    // destruction (the page that holds this designer deletes it as a child).
    delete d->editor;
    // The pointers are set to null so that calls reaching Private after this point find no part to
    // use.
    d->editor = nullptr;
    delete d->view;
    d->view = nullptr;
    delete d->scene;
    d->scene = nullptr;
}

const Definition& ReportDesigner::definition() const
{
    return d->def();
}

void ReportDesigner::setDefinition(const Definition& definition)
{
    d->editor->load(definition);
    // Whatever the load signalled, the freshly loaded definition counts as unchanged.
    SetHasChanged(false);
    emit zoomChanged(zoom());
    // The last reported name is cleared and an empty name is emitted, so the host drops any
    // selection it showed.
    d->announcedName.clear();
    emit selectionChanged(QString());
    d->emitSelectionInfo();
}

void ReportDesigner::newReport()
{
    setDefinition(Definition());
}

bool ReportDesigner::loadFromBlob(const QByteArray& blob, QString* error)
{
    // What cannot be read leaves the designer's empty report.
    try {
        setDefinition(report::readDefinitionBlob(blob));
        return true;
    } catch (const report::ReportError& e) {
        setDefinition(Definition());
        if (error)
            *error = e.message();
        return false;
    }
}

bool ReportDesigner::loadFromFile(const QString& fileName, QString* error)
{
    try {
        setDefinition(report::readDefinitionFile(fileName));
        return true;
    } catch (const report::ReportError& e) {
        setDefinition(Definition());
        if (error)
            *error = e.message();
        return false;
    }
}

QByteArray ReportDesigner::saveToBlob() const
{
    // Serializes the current definition. The changed flag stays as it is.
    return d->def().toJson();
}

bool ReportDesigner::saveToFile(const QString& fileName, QString* error)
{
    try {
        report::writeDefinitionFile(d->def(), fileName);
    } catch (const report::ReportError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // The flag is cleared only after the write succeeded; a failed save leaves it set.
    SetHasChanged(false);
    return true;
}

bool ReportDesigner::HasChanged() const
{
    return d->changed;
}

void ReportDesigner::SetHasChanged(bool changed)
{
    // Emitting only on a real change keeps hosts from receiving duplicate notifications.
    if (d->changed == changed)
        return;
    d->changed = changed;
    emit hasChangedChanged(changed);
}

Mode ReportDesigner::mode() const
{
    return d->mode;
}

void ReportDesigner::setMode(Mode mode)
{
    // The cursor is set even when the mode is unchanged, so calling setMode again restores the
    // right cursor.
    d->view->viewport()->setCursor(mode == Mode::Select ? Qt::ArrowCursor : Qt::CrossCursor);
    if (d->mode == mode)
        return;
    d->mode = mode;
    // Entering an insert mode clears the selection.
    if (mode != Mode::Select)
        d->editor->setSelection({});
    emit modeChanged(mode);
}

int ReportDesigner::zoom() const
{
    return d->def().page.zoom;
}

bool ReportDesigner::setZoom(int percent)
{
    // Percents outside 1 to 300 are refused. For example, zoomIn at 295 asks for 305, gets false,
    // and the zoom stays at 295.
    if (percent < 1 || percent > 300)
        return false;
    // Asking for the current zoom succeeds without emitting any signal.
    if (percent == zoom())
        return true;
    // The zoom is saved with the definition but is no edit of the layout: no undo step, and the
    // changed flag stays: looking closer is no reason to ask "Save changes?".
    // What the user looks at stays in the middle of the design area.
    const QPointF centre = d->view->mapToScene(d->view->viewport()->rect().center());
    d->editor->setZoom(percent);
    d->view->centerOn(centre);
    d->syncSelectionMarks();
    emit zoomChanged(percent);
    return true;
}

void ReportDesigner::zoomIn()
{
    setZoom(zoom() + 10);
}

void ReportDesigner::zoomOut()
{
    setZoom(zoom() - 10);
}

QUndoStack* ReportDesigner::undoStack() const
{
    return d->editor->undoStack();
}

void ReportDesigner::undo()
{
    d->editor->undoStack()->undo();
}

void ReportDesigner::redo()
{
    d->editor->undoStack()->redo();
}

void ReportDesigner::copy()
{
    Definition clip;
    // The clipboard holds a definition carrying only the selected elements' values. With nothing
    // selected, the clipboard is left untouched.
    clip.elements = d->editor->selectedElementValues();
    if (clip.elements.empty())
        return;
    const QByteArray json = clip.toJson();
    auto* mime = new QMimeData;
    mime->setData(kClipboardMimeType, json);
    // The same JSON is also stored as plain text, which is what canPaste and paste fall back to.
    mime->setText(QString::fromUtf8(json));
    // The clipboard takes ownership of the MIME data object.
    QApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::cut()
{
    // Returning early here keeps an empty cut from overwriting the clipboard.
    if (d->editor->selection().empty())
        return;
    // The elements are copied before they are removed, while they are still selected.
    copy();
    d->editor->removeSelection(tr("Cut"));
}

bool ReportDesigner::canPaste() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Pasting is offered for the designer's own format, or for plain text that contains the quoted
    // report marker.
    return mime && (mime->hasFormat(kClipboardMimeType)
                    || mime->text().contains(QLatin1String("\"quillmere-report\"")));
}

void ReportDesigner::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // The designer's own format is preferred over plain text when both are present.
    const QByteArray json = mime->hasFormat(kClipboardMimeType) ? mime->data(kClipboardMimeType)
                                                               : mime->text().toUtf8();
    Definition clip;
    try {
        clip = Definition::fromJson(json);
    } catch (const report::ReportError&) {
        return;  // not elements of a report: nothing to paste
    }
    // Only text that parses as a definition gets here; anything else is ignored without an error.
    d->editor->paste(clip);
}

void ReportDesigner::deleteSelection()
{
    d->editor->removeSelection(tr("Delete"));
}

QStringList ReportDesigner::elementNames() const
{
    // The report comes first, then the bands the geometry lists, then the elements in definition
    // order.
    QStringList names{kReportObjectName};
    const PageGeometry geo = d->geometry();
    for (const auto& band : geo.bands())
        names << bandObjectName(band.kind);
    // Elements of a band that is switched off are not on the page.
    for (const Element& e : d->def().elements)
        if (d->def().band(e.band).enabled)
            names << e.name;
    return names;
}

bool ReportDesigner::selectElement(const QString& name)
{
    // The report's name matches without regard to case.
    if (name.compare(kReportObjectName, Qt::CaseInsensitive) == 0) {
        d->editor->setSelection({}, kReportObjectName);
        return true;
    }
    if (auto kind = bandFromObjectName(name)) {
        const auto band = d->geometry().band(*kind);
        // A band the geometry does not list cannot be selected.
        if (!band)
            return false;
        d->editor->setSelection({}, bandObjectName(*kind));
        // Scrolls so the band is in view, with a 10 pixel margin.
        d->view->ensureVisible(band->rect, 10, 10);
        return true;
    }
    const Element* e = d->def().findElement(name);
    // Elements in a switched-off band are hidden, so they cannot be selected by name.
    if (!e || !d->def().band(e->band).enabled)
        return false;
    d->editor->setSelection({e->id});
    d->view->ensureVisible(d->editor->sceneRectOf(e->id), 20, 20);
    return true;
}

QString ReportDesigner::selectedName() const
{
    const std::vector<int>& selection = d->editor->selection();
    if (selection.size() == 1) {
        const Element* e = d->def().findElementById(selection.front());
        // An id with no matching element gives an empty name.
        return e ? e->name : QString();
    }
    // With no element selected this is the report's or a band's name, or empty; a selection of
    // several elements gives an empty name.
    return selection.empty() ? d->editor->selectedOther() : QString();
}

QStringList ReportDesigner::selectedElements() const
{
    QStringList names;
    for (const Element& e : d->editor->selectedElementValues())
        names << e.name;
    return names;
}

void ReportDesigner::clearSelection()
{
    d->editor->setSelection({});
}

bool ReportDesigner::editProperties(const QString& name)
{
    // The report and every band share one dialog: the report options.
    if (name.compare(kReportObjectName, Qt::CaseInsensitive) == 0 || bandFromObjectName(name))
        return editReportOptions();
    const Element* found = d->def().findElement(name);
    if (!found)
        return false;
    // The dialog edits a copy, so the definition changes only through the editor's undo step.
    Element e = *found;
    if (!d->runPropertyDialog(e))
        return false;
    d->editor->changeElements({e}, tr("Properties of %1").arg(e.name));
    // The info text is refreshed after the change, so sizes edited in the dialog show up in the
    // panel.
    d->emitSelectionInfo();
    return true;
}

bool ReportDesigner::editReportOptions()
{
    ReportOptionsDialog dialog(d->def(), this);
    if (!d->runDialog(dialog))
        return false;
    // The dialog returns a whole definition, which replaces the report settings as one undo step.
    d->editor->changeReport(dialog.definition(), tr("Report options"));
    return true;
}

bool ReportDesigner::editDatasets()
{
    DatasetsDialog dialog(d->def().dataset, d->fields, this);
    const bool accepted = d->runDialog(dialog);
    if (accepted) {
        // Only the dataset of a copy is replaced, so the rest of the report stays as it is.
        Definition after = d->def();
        after.dataset = dialog.dataset();
        d->editor->changeReport(after, tr("Database settings"));
    }
    // The field list is re-read even after a cancel.
    refreshFieldList();
    return accepted;
}

void ReportDesigner::refreshFieldList()
{
    d->fields.clear();
    // The field names come from the check columns, in their order.
    for (const report::CheckColumn& c : report::checkColumns())
        d->fields << c.name;
}

QStringList ReportDesigner::fieldNames() const
{
    return d->fields;
}

void ReportDesigner::setDialogRunner(DialogRunner runner)
{
    // Passing an empty runner restores the default exec-based runner.
    d->runDialog = runner ? std::move(runner) : DialogRunner([](QDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    });
}

QGraphicsView* ReportDesigner::designArea() const
{
    return d->view;
}

QWidget* ReportDesigner::ruler() const
{
    return d->ruler;
}

QString ReportDesigner::unitSuffix() const
{
    // Any unit other than millimetres is reported as inches, matching toUnit.
    return d->def().page.unit == report::MeasureUnit::Millimetres ? QStringLiteral("mm") : QStringLiteral("in");
}

} // namespace designer
