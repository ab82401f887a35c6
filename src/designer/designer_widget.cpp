// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/designer_widget.h"

#include "designer/add_elements_command.h"
#include "designer/change_elements_command.h"
#include "designer/change_report_command.h"
#include "designer/datasets_dialog.h"
#include "designer/design_document.h"
#include "designer/design_view.h"
#include "designer/designer_private.h"
#include "designer/element_item.h"
#include "designer/expression_dialog.h"
#include "designer/image_dialog.h"
#include "designer/label_dialog.h"
#include "designer/paper_item.h"
#include "designer/remove_elements_command.h"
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
#include <QRegularExpression>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace designer {

using report::Definition;
using report::Element;
using report::ElementKind;

namespace {

// Elements on the clipboard: a report definition holding just them, so any designer reads them.
const QString kClipboardMimeType = QStringLiteral("application/x-quillmere-report-elements");

QString kindBaseName(ElementKind kind)
{
    QString base = report::elementKindName(kind);
    base[0] = base[0].toUpper();
    return base;
}

bool sameReportSettings(const Definition& a, const Definition& b)
{
    report::PageSetup pa = a.page, pb = b.page;
    pa.zoom = pb.zoom = 0;
    return pa == pb && a.bands == b.bands && a.dataset == b.dataset;
}

} // namespace

// ---- Private -------------------------------------------------------------------------------

const Definition& ReportDesigner::Private::def() const
{
    return document->definition();
}

double ReportDesigner::Private::toUnit(double inches) const
{
    return def().page.unit == report::MeasureUnit::Millimetres ? inches * 25.4 : inches;
}

QRectF ReportDesigner::Private::sceneRectOf(int id) const
{
    const Element* e = def().findElementById(id);
    return e ? geometry().sceneRect(*e) : QRectF();
}

void ReportDesigner::Private::syncScene(bool reset)
{
    const Definition& d = def();
    const PageGeometry geo(d);
    paper->syncWithDefinition(d);
    scene->setSceneRect(geo.sceneRect().adjusted(-24, -24, 24, 24));

    std::set<int> present;
    for (const Element& e : d.elements) {
        present.insert(e.id);
        const QRectF rect = geo.sceneRect(e);
        auto it = items.find(e.id);
        if (it == items.end()) {
            auto* item = new ElementItem(e, rect);
            scene->addItem(item);
            it = items.emplace(e.id, item).first;
        } else {
            it->second->syncWithElement(e, rect);
        }
        // Elements of a band that is switched off do not print, so they are not shown either.
        it->second->setVisible(d.band(e.band).enabled);
    }
    for (auto it = items.begin(); it != items.end();) {
        if (!present.count(it->first)) {
            delete it->second;
            it = items.erase(it);
        } else {
            ++it;
        }
    }

    const double scale = d.page.zoom / 100.0;
    if (view->transform().m11() != scale)
        view->setTransform(QTransform::fromScale(scale, scale));

    std::vector<int> kept;
    if (!reset)
        for (int id : selection)
            if (items.count(id) && items[id]->isVisible())
                kept.push_back(id);
    QString other = reset ? QString() : selectedOther;
    if (auto band = bandFromObjectName(other); band && !d.band(*band).enabled)
        other.clear();
    if (kept != selection || other != selectedOther)
        setSelection(kept, other);
    syncSelectionMarks();
    updateRuler();
    // A renamed element is still the selected one, under its new name.
    if (q->selectedName() != announcedName) {
        announcedName = q->selectedName();
        emit q->selectionChanged(announcedName);
    }
}

void ReportDesigner::Private::syncSelectionMarks()
{
    std::vector<QRectF> rects;
    for (int id : selection)
        rects.push_back(sceneRectOf(id));
    QRectF other;
    if (selectedOther == kReportObjectName)
        other = geometry().paper();
    else if (auto kind = bandFromObjectName(selectedOther))
        if (auto band = geometry().band(*kind))
            other = band->rect;
    selectionMarks->syncWithSelection(rects, other, def().page.zoom / 100.0);
}

void ReportDesigner::Private::updateRuler()
{
    if (!ruler || !view)
        return;
    const QPoint paperLeft = view->mapFromScene(QPointF(0, 0));
    const QPoint inRuler = view->viewport()->mapTo(q, paperLeft) - ruler->pos();
    ruler->setScale(inRuler.x(), kUnitsPerInch * def().page.zoom / 100.0, def().page.unit);
}

void ReportDesigner::Private::setSelection(std::vector<int> ids, const QString& other)
{
    const bool same = ids == selection && other == selectedOther;
    selection = std::move(ids);
    selectedOther = selection.empty() ? other : QString();
    if (same)
        return;
    syncSelectionMarks();
    emitSelectionInfo();
    announcedName = q->selectedName();
    emit q->selectionChanged(announcedName);
}

std::vector<Element> ReportDesigner::Private::selectedElementValues() const
{
    std::vector<Element> out;
    for (const Element& e : def().elements)
        if (std::find(selection.begin(), selection.end(), e.id) != selection.end())
            out.push_back(e);
    return out;
}

void ReportDesigner::Private::pushChange(const std::vector<Element>& after, const QString& text, int mergeKey)
{
    std::vector<Element> before;
    for (const Element& e : after) {
        const Element* current = def().findElementById(e.id);
        if (!current)
            return;
        before.push_back(*current);
    }
    if (before == after)
        return;
    undoStack->push(new ChangeElementsCommand(document, before, after, text, mergeKey));
}

bool ReportDesigner::Private::runPropertyDialog(Element& element)
{
    std::unique_ptr<ElementDialog> dialog;
    switch (element.kind) {
    case ElementKind::Label: dialog = std::make_unique<LabelDialog>(element, def(), q); break;
    case ElementKind::Expression:
        dialog = std::make_unique<ExpressionDialog>(element, def(), fields, q);
        break;
    case ElementKind::Shape: dialog = std::make_unique<ShapeDialog>(element, def(), q); break;
    case ElementKind::Image: dialog = std::make_unique<ImageDialog>(element, def(), q); break;
    }
    if (!runDialog(*dialog))
        return false;
    element = dialog->element();
    return true;
}

void ReportDesigner::Private::insertElement(ElementKind kind, report::BandKind band, const QRectF& inches)
{
    Element e;
    e.kind = kind;
    e.band = band;
    e.geometry = inches;
    e.name = def().uniqueName(kindBaseName(kind));
    if (kind == ElementKind::Label)
        e.text = e.name;
    // Place it above what is already there.
    for (const Element& other : def().elements)
        e.z = std::max(e.z, other.z + 1);
    // Cancel in the new element's dialog takes the insertion back: nothing is added, and the
    // mode returns to Select as after an insertion.
    if (!runPropertyDialog(e)) {
        q->setMode(Mode::Select);
        return;
    }
    e.id = document->takeElementId();
    undoStack->push(new AddElementsCommand(document, {e}, ReportDesigner::tr("Insert %1").arg(e.name)));
    q->setMode(Mode::Select);
    setSelection({e.id});
}

void ReportDesigner::Private::emitPosition(const QPointF& p)
{
    const QPointF paperOrigin = geometry().paper().topLeft();
    emit q->positionChanged(toUnit(PageGeometry::toInches(p.x() - paperOrigin.x())),
                            toUnit(PageGeometry::toInches(p.y() - paperOrigin.y())));
}

void ReportDesigner::Private::emitSelectionInfo()
{
    const QString unit = q->unitSuffix();
    auto length = [&](double inches) {
        return QString::number(toUnit(inches), 'f', def().page.unit == report::MeasureUnit::Millimetres ? 1 : 3);
    };
    QString text;
    if (selection.size() == 1) {
        if (const Element* e = def().findElementById(selection.front())) {
            const QRectF r = geometry().sceneRect(*e);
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
    setObjectName(QStringLiteral("reportDesigner"));
    report::loadMicrFont();
    d->document = new DesignDocument(this);
    d->undoStack = new QUndoStack(this);
    d->undoStack->setUndoLimit(3);
    d->scene = new QGraphicsScene(this);
    d->paper = new PaperItem;
    d->scene->addItem(d->paper);
    d->selectionMarks = new SelectionItem;
    d->scene->addItem(d->selectionMarks);
    d->ruler = new Ruler(this);
    d->view = new DesignView(this, d->scene);
    d->runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->ruler);
    layout->addWidget(d->view, 1);
    setFocusProxy(d->view);

    connect(d->document, &DesignDocument::changed, this, [this](bool reset) {
        d->syncScene(reset);
        if (!reset && !d->zoomOnly)
            SetHasChanged(true);
        emit definitionChanged();
    });
    connect(d->view, &DesignView::scrolled, this, [this] { d->updateRuler(); });
    refreshFieldList();
    newReport();
}

ReportDesigner::~ReportDesigner()
{
    // Commands refer to the document, and the view reports to `d`: both go while `d` is alive.
    // Nobody hears the stack empty itself: whoever listens to it may be halfway through its own
    // destruction (the page that holds this designer deletes it as a child).
    d->undoStack->blockSignals(true);
    d->undoStack->clear();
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
    d->undoStack->clear();
    d->selection.clear();
    d->selectedOther.clear();
    d->document->reset(definition);
    SetHasChanged(false);
    emit zoomChanged(zoom());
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
    SetHasChanged(false);
    return true;
}

bool ReportDesigner::HasChanged() const
{
    return d->changed;
}

void ReportDesigner::SetHasChanged(bool changed)
{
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
    d->view->viewport()->setCursor(mode == Mode::Select ? Qt::ArrowCursor : Qt::CrossCursor);
    if (d->mode == mode)
        return;
    d->mode = mode;
    if (mode != Mode::Select)
        d->setSelection({});
    emit modeChanged(mode);
}

int ReportDesigner::zoom() const
{
    return d->def().page.zoom;
}

bool ReportDesigner::setZoom(int percent)
{
    if (percent < 1 || percent > 300)
        return false;
    if (percent == zoom())
        return true;
    // The zoom is saved with the definition but is no edit of the layout: no undo step, and the
    // changed flag stays: looking closer is no reason to ask "Save changes?".
    // What the user looks at stays in the middle of the design area.
    const QPointF centre = d->view->mapToScene(d->view->viewport()->rect().center());
    d->zoomOnly = true;
    d->document->setZoom(percent);
    d->zoomOnly = false;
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
    return d->undoStack;
}

void ReportDesigner::undo()
{
    d->undoStack->undo();
}

void ReportDesigner::redo()
{
    d->undoStack->redo();
}

void ReportDesigner::copy()
{
    Definition clip;
    clip.elements = d->selectedElementValues();
    if (clip.elements.empty())
        return;
    const QByteArray json = clip.toJson();
    auto* mime = new QMimeData;
    mime->setData(kClipboardMimeType, json);
    mime->setText(QString::fromUtf8(json));
    QApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::cut()
{
    if (d->selection.empty())
        return;
    copy();
    std::vector<int> ids = d->selection;
    d->setSelection({});
    d->undoStack->push(new RemoveElementsCommand(d->document, ids, tr("Cut")));
}

bool ReportDesigner::canPaste() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return mime && (mime->hasFormat(kClipboardMimeType)
                    || mime->text().contains(QLatin1String("\"quillmere-report\"")));
}

void ReportDesigner::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const QByteArray json = mime->hasFormat(kClipboardMimeType) ? mime->data(kClipboardMimeType)
                                                               : mime->text().toUtf8();
    Definition clip;
    try {
        clip = Definition::fromJson(json);
    } catch (const report::ReportError&) {
        return;  // not elements of a report: nothing to paste
    }
    if (clip.elements.empty())
        return;

    const Definition& def = d->def();
    const PageGeometry geo(def);
    std::set<QString> taken;
    for (const Element& e : def.elements)
        taken.insert(e.name.toLower());
    auto isTaken = [&](const QString& name) {
        return taken.count(name.toLower()) || name.compare(kReportObjectName, Qt::CaseInsensitive) == 0
               || bandFromObjectName(name);
    };
    // A paste lands where the elements were; onto copies of themselves it moves two grid steps on.
    const double step = 2 * def.page.gridSize;
    double offset = 0;
    auto collides = [&](double off) {
        for (const Element& p : clip.elements)
            for (const Element& e : def.elements)
                if (e.band == p.band && e.geometry == p.geometry.translated(off, off))
                    return true;
        return false;
    };
    for (int guard = 0; guard < 100 && collides(offset); ++guard)
        offset += step;

    std::vector<Element> added;
    int topZ = 0;
    for (const Element& e : def.elements)
        topZ = std::max(topZ, e.z);
    for (Element e : clip.elements) {
        if (isTaken(e.name)) {
            QString base = e.name;
            base.remove(QRegularExpression(QStringLiteral("\\d+$")));
            if (base.isEmpty())
                base = kindBaseName(e.kind);
            for (int n = 1;; ++n)
                if (!isTaken(base + QString::number(n))) {
                    e.name = base + QString::number(n);
                    break;
                }
        }
        taken.insert(e.name.toLower());
        if (!def.band(e.band).enabled)
            e.band = geo.band(report::BandKind::Detail) ? report::BandKind::Detail
                     : geo.bands().empty()              ? report::BandKind::Detail
                                                        : geo.bands().front().kind;
        e.geometry.translate(offset, offset);
        e.z = ++topZ;
        e.id = d->document->takeElementId();
        added.push_back(e);
    }
    d->undoStack->push(new AddElementsCommand(d->document, added, tr("Paste")));
    std::vector<int> ids;
    for (const Element& e : added)
        ids.push_back(e.id);
    d->setSelection(ids);
}

void ReportDesigner::deleteSelection()
{
    if (d->selection.empty())
        return;
    std::vector<int> ids = d->selection;
    d->setSelection({});
    d->undoStack->push(new RemoveElementsCommand(d->document, ids, tr("Delete")));
}

QStringList ReportDesigner::elementNames() const
{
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
    if (name.compare(kReportObjectName, Qt::CaseInsensitive) == 0) {
        d->setSelection({}, kReportObjectName);
        return true;
    }
    if (auto kind = bandFromObjectName(name)) {
        const auto band = d->geometry().band(*kind);
        if (!band)
            return false;
        d->setSelection({}, bandObjectName(*kind));
        d->view->ensureVisible(band->rect, 10, 10);
        return true;
    }
    const Element* e = d->def().findElement(name);
    if (!e || !d->def().band(e->band).enabled)
        return false;
    d->setSelection({e->id});
    d->view->ensureVisible(d->sceneRectOf(e->id), 20, 20);
    return true;
}

QString ReportDesigner::selectedName() const
{
    if (d->selection.size() == 1) {
        const Element* e = d->def().findElementById(d->selection.front());
        return e ? e->name : QString();
    }
    return d->selection.empty() ? d->selectedOther : QString();
}

QStringList ReportDesigner::selectedElements() const
{
    QStringList names;
    for (const Element& e : d->selectedElementValues())
        names << e.name;
    return names;
}

void ReportDesigner::clearSelection()
{
    d->setSelection({});
}

bool ReportDesigner::editProperties(const QString& name)
{
    if (name.compare(kReportObjectName, Qt::CaseInsensitive) == 0 || bandFromObjectName(name))
        return editReportOptions();
    const Element* found = d->def().findElement(name);
    if (!found)
        return false;
    Element e = *found;
    if (!d->runPropertyDialog(e))
        return false;
    d->pushChange({e}, tr("Properties of %1").arg(e.name));
    d->emitSelectionInfo();
    return true;
}

bool ReportDesigner::editReportOptions()
{
    ReportOptionsDialog dialog(d->def(), this);
    if (!d->runDialog(dialog))
        return false;
    const Definition after = dialog.definition();
    if (!sameReportSettings(after, d->def()))
        d->undoStack->push(new ChangeReportCommand(d->document, after, tr("Report options")));
    return true;
}

bool ReportDesigner::editDatasets()
{
    DatasetsDialog dialog(d->def().dataset, d->fields, this);
    const bool accepted = d->runDialog(dialog);
    if (accepted) {
        Definition after = d->def();
        after.dataset = dialog.dataset();
        if (!sameReportSettings(after, d->def()))
            d->undoStack->push(new ChangeReportCommand(d->document, after, tr("Database settings")));
    }
    refreshFieldList();
    return accepted;
}

void ReportDesigner::refreshFieldList()
{
    d->fields.clear();
    for (const report::CheckColumn& c : report::checkColumns())
        d->fields << c.name;
}

QStringList ReportDesigner::fieldNames() const
{
    return d->fields;
}

void ReportDesigner::setDialogRunner(DialogRunner runner)
{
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
    return d->def().page.unit == report::MeasureUnit::Millimetres ? QStringLiteral("mm") : QStringLiteral("in");
}

} // namespace designer
