// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/designer_page.h"

#include "designer/designer_widget.h"
#include "platform/error_box.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "report/template_check.h"
#include "store/table_rows.h"
#include "templates/elements_combo_box.h"
#include "templates/template_commands.h"
#include "templates/tool_icons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace templates {

namespace {

constexpr int kHelpTopic = 15;
const QString kTemplate = QStringLiteral("template");
const QString kTemplateID = QStringLiteral("TemplateID");

using Glyph = ToolIcons::Glyph;

} // namespace

// The order here matters: the toolbar and status bar are built before any connect, because the
// lambdas and the infoChanged connection use info_, elements_, x_, y_ and zoom_, which those
// builders create, and PageKeys looks up btnNext by name. loadTemplate runs last so that it finds
// every widget and connection in place.
TfrmDesigner::TfrmDesigner(platform::PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("frmDesigner"));
    // The same kHelpTopic is passed to host_.showHelp by btnHelpClick, so the help tag on the page
    // and the Help button open the same topic.
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Edit Check Template"));

    designer_ = new designer::ReportDesigner(this);
    designer_->setObjectName(QStringLiteral("QRepDesigner1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    layout->addWidget(designer_, 1);
    layout->addWidget(buildStatusBar());
    // The design area keeps Enter for the selected element's properties.
    platform::PageKeys::install(this, findChild<QToolButton*>(QStringLiteral("btnNext")), designer_->designArea());

    // This keeps the mode buttons in step when the designer changes mode on its own. setChecked
    // does not emit idClicked, so this does not call setMode again. A mode with no button gives a
    // null button, which is skipped.
    connect(designer_, &designer::ReportDesigner::modeChanged, this, [this](designer::Mode mode) {
        if (QAbstractButton* button = modeButtons_->button(int(mode)))
            button->setChecked(true);
    });
    // A selection change shows the new name in the element chooser and re-checks Cut and Copy,
    // which need a selected element.
    connect(designer_, &designer::ReportDesigner::selectionChanged, this, [this](const QString& name) {
        elements_->showSelected(name);
        updateClipboardButtons();
    });
    connect(designer_, &designer::ReportDesigner::infoChanged, info_, &QLabel::setText);
    // Coordinates use the designer's current unit. Millimetres get one decimal and every other
    // unit gets three, so 12.34 mm shows as "X: 12.3 mm" and 0.4851 in shows as "X: 0.485 in".
    connect(designer_, &designer::ReportDesigner::positionChanged, this, [this](double x, double y) {
        const QString unit = designer_->unitSuffix();
        const int decimals = unit == QLatin1String("mm") ? 1 : 3;
        x_->setText(QStringLiteral("X: %1 %2").arg(x, 0, 'f', decimals).arg(unit));
        y_->setText(QStringLiteral("Y: %1 %2").arg(y, 0, 'f', decimals).arg(unit));
    });
    connect(designer_, &designer::ReportDesigner::zoomChanged, this,
            [this](int percent) { zoom_->setText(QStringLiteral("%1%").arg(percent)); });
    // A change to the system clipboard can make Paste possible or impossible, even while nothing
    // on this page changes.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmDesigner::updateClipboardButtons);
    // Save, Undo and Redo depend on both the changed flag and the undo position, so both signals
    // lead to the same update.
    connect(designer_, &designer::ReportDesigner::hasChangedChanged, this, &TfrmDesigner::updateSaveButtons);
    connect(designer_->undoStack(), &QUndoStack::indexChanged, this, &TfrmDesigner::updateSaveButtons);

    // The source is called each time the list drops down, so the names always match the design as
    // it is at that moment.
    elements_->setNameSource([this] { return designer_->elementNames(); });
    connect(elements_, &ElementsComboBox::elementChosen, this, [this](const QString& name) {
        designer_->selectElement(name);
        // Focus goes back to the design area so that keys act on the element just chosen, not on
        // the combo box.
        designer_->designArea()->setFocus();
    });

    loadTemplate();
}

TfrmDesigner::~TfrmDesigner() = default;

// This factory only constructs the page; the page loads its template inside the constructor.
QWidget* TfrmDesigner::create(platform::PageHost& host, QWidget* parent)
{
    return new TfrmDesigner(host, parent);
}

QWidget* TfrmDesigner::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolbarPanel"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Each button gets a Latin-1 object name. findChild uses these names to find btnNext, and
    // loadTemplate uses them to decide which buttons stay enabled.
    auto addButton = [this, bar](const char* name, const QString& text, Glyph glyph, const QString& hint) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setIcon(ToolIcons::icon(glyph));
        button->setAutoRaise(true);
        platform::Hint::set(button, hint);
        bar->addWidget(button);
        return button;
    };
    // The slot can be a member-function pointer or a lambda. It is connected with this page as
    // context, so the connection ends when the page is destroyed. The [&] capture is only safe
    // because addCommand is called inside buildToolbar.
    auto addCommand = [&](const char* name, const QString& text, Glyph glyph, const QString& hint,
                          auto slot) {
        QToolButton* button = addButton(name, text, glyph, hint);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };

    // Back and Next show their text beside the icon; all other buttons are icon-only.
    addCommand("btnBack", QStringLiteral("Back"), Glyph::Back, QStringLiteral("Previous Step | Previous Step"),
               &TfrmDesigner::btnBackClick)
        ->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addCommand("btnNext", QStringLiteral("Next"), Glyph::Next, QStringLiteral("Next Step|Next Step"),
               &TfrmDesigner::btnNextClick)
        ->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();
    // save_, cut_, copy_, paste_, undo_ and redo_ are kept because updateSaveButtons and
    // updateClipboardButtons enable them later.
    save_ = addCommand("btnSave", QStringLiteral("Save"), Glyph::Save,
                       QStringLiteral("Save|Save the design to the template (Ctrl+S)"), &TfrmDesigner::btnSaveClick);
    save_->setShortcut(QKeySequence::Save);
    bar->addSeparator();

    // Each mode button's id is its designer::Mode value cast to int. This lets button(int(mode))
    // in the constructor and the static_cast in the idClicked handler convert both ways. The
    // exclusive group lets only one mode be checked at a time.
    modeButtons_ = new QButtonGroup(this);
    modeButtons_->setExclusive(true);
    struct ModeButton {
        const char* name;
        const char* text;
        Glyph glyph;
        const char* hint;
        designer::Mode mode;
    };
    const ModeButton modes[] = {
        {"btnNormal", "Select", Glyph::Select, "Select", designer::Mode::Select},
        {"LabelSpeedButton", "Label", Glyph::Label, "Add New Label", designer::Mode::InsertLabel},
        {"ExpressionSpeedButton", "Expression", Glyph::Expression, "Add New Expression",
         designer::Mode::InsertExpression},
        {"btnShape", "Shape", Glyph::Shape, "Add New Shape", designer::Mode::InsertShape},
        {"btnImage", "Image", Glyph::Image, "Add New Image", designer::Mode::InsertImage},
    };
    for (const ModeButton& m : modes) {
        QToolButton* button = addButton(m.name, QString::fromLatin1(m.text), m.glyph, QString::fromLatin1(m.hint));
        button->setCheckable(true);
        modeButtons_->addButton(button, int(m.mode));
    }
    // Select starts checked, which assumes the designer starts in Select mode until modeChanged
    // says otherwise.
    modeButtons_->button(int(designer::Mode::Select))->setChecked(true);
    connect(modeButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { designer_->setMode(static_cast<designer::Mode>(id)); });
    bar->addSeparator();

    addCommand("btnZoomIn", QStringLiteral("Zoom In"), Glyph::ZoomIn, QStringLiteral("Zoom In"),
               &TfrmDesigner::btnZoomInClick);
    addCommand("btnZoomOut", QStringLiteral("Zoom Out"), Glyph::ZoomOut, QStringLiteral("Zoom Out"),
               &TfrmDesigner::btnZoomOutClick);
    bar->addSeparator();
    addCommand("OptionsSpeedButton", QStringLiteral("Options"), Glyph::Options,
               QStringLiteral("Report Layout Options"), &TfrmDesigner::OptionsSpeedButtonClick);
    addCommand("DatabaseSpeedButton", QStringLiteral("Database"), Glyph::Database,
               QStringLiteral("Report Database Settings"), &TfrmDesigner::DatabaseSpeedButtonClick);
    bar->addSeparator();
    cut_ = addCommand("btnCut", QStringLiteral("Cut"), Glyph::Cut, QStringLiteral("Cut Element to Clipboard"),
                      [this] { designer_->cut(); });
    copy_ = addCommand("btnCopy", QStringLiteral("Copy"), Glyph::Copy, QStringLiteral("Copy Element to Clipboard"),
                       [this] { designer_->copy(); });
    paste_ = addCommand("btnPaste", QStringLiteral("Paste"), Glyph::Paste,
                        QStringLiteral("Paste Element from Clipboard"), [this] { designer_->paste(); });
    undo_ = addCommand("btnUndo", QStringLiteral("Undo"), Glyph::Undo, QStringLiteral("Undo|Undo the last edit (Ctrl+Z)"),
                       [this] { designer_->undo(); });
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = addCommand("btnRedo", QStringLiteral("Redo"), Glyph::Redo,
                       QStringLiteral("Redo|Redo the edit just undone (Ctrl+Shift+Z)"), [this] { designer_->redo(); });
    redo_->setShortcut(QKeySequence::Redo);
    bar->addSeparator();
    addCommand("btnHelp", QStringLiteral("Help"), Glyph::Help, QStringLiteral("Open Help|Open Help"),
               &TfrmDesigner::btnHelpClick);
    return bar;
}

QWidget* TfrmDesigner::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusPanel"));
    bar->setSizeGripEnabled(false);

    // Stretch factor 1 gives the info label the spare width; the chooser and the coordinate and
    // zoom labels are permanent widgets on the right.
    info_ = new QLabel(bar);
    info_->setObjectName(QStringLiteral("lblInfo"));
    info_->setMinimumWidth(200);
    bar->addWidget(info_, 1);

    elements_ = new ElementsComboBox(bar);
    platform::Hint::set(elements_, QStringLiteral("Elements|Choose an element of the report to select it"));
    bar->addPermanentWidget(elements_);

    auto addLabel = [bar](const char* name, int width) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(width);
        label->setFrameShape(QFrame::StyledPanel);
        bar->addPermanentWidget(label);
        return label;
    };
    x_ = addLabel("lblX", 90);
    y_ = addLabel("lblY", 90);
    zoom_ = addLabel("lblZoom", 48);
    zoom_->setAlignment(Qt::AlignCenter);
    return bar;
}

// When CurrentTemplateID matches no row, templateToDesign falls back to the first template. When
// the table is empty it returns nothing, templateId_ stays empty, and the page switches to its
// read-only state further down.
void TfrmDesigner::loadTemplate()
{
    store::Database& db = host_.database();
    // A key that names no template opens the first one, and saving goes there.
    const auto row = TemplateCommands::templateToDesign(db, host_.CurrentTemplateID());
    // The selection is cleared first so that nothing selected in the previous design stays
    // selected after the new one loads.
    designer_->clearSelection();
    if (row) {
        templateId_ = row->value(kTemplateID).toString();
        templateName_ = row->value(QStringLiteral("TemplateName")).toString();
        // A definition the designer cannot read leaves its empty report.
        designer_->loadFromBlob(row->value(QStringLiteral("Template")).toByteArray());
    }
    // Every design is shown in inches. For example, a template stored in millimetres is switched
    // here, and after that its coordinates show three decimals. Because SetHasChanged(false) comes
    // after this, the switch does not count as an unsaved edit; the stored blob keeps its old unit
    // until the user saves.
    if (designer_->definition().page.unit != report::MeasureUnit::Inches) {
        report::Definition definition = designer_->definition();
        definition.page.unit = report::MeasureUnit::Inches;
        designer_->setDefinition(definition);
    }
    designer_->SetHasChanged(false);
    zoom_->setText(QStringLiteral("%1%").arg(designer_->zoom()));
    // Each load checks the expressions, so the user hears about problems before editing rather
    // than only when printing.
    reportTemplateProblems(QStringLiteral("The template \"%1\" has expressions that cannot print:").arg(templateName_));
    elements_->showSelected(designer_->selectedName());
    // This early return also skips updateClipboardButtons and updateSaveButtons. Both of those
    // return at once when the id is empty, so no later signal can turn the disabled buttons back
    // on.
    if (templateId_.isEmpty()) {
        // Edits here could be stored nowhere; rather than take them and drop them, the page
        // offers none and says where to go.
        designer_->setEnabled(false);
        // Only the buttons named btnBack, btnNext and btnHelp stay enabled, so the user can still
        // move between pages and open help.
        for (QToolButton* b : findChildren<QToolButton*>()) {
            const QString name = b->objectName();
            if (name != QLatin1String("btnBack") && name != QLatin1String("btnNext")
                && name != QLatin1String("btnHelp"))
                b->setEnabled(false);
        }
        elements_->setEnabled(false);
        info_->setText(QStringLiteral("There is no check template to edit. Go Back and add one."));
        return;
    }
    updateClipboardButtons();
    updateSaveButtons();
}

void TfrmDesigner::updateSaveButtons()
{
    if (templateId_.isEmpty())
        return;
    // Save is enabled only while the designer reports unsaved changes; Undo and Redo follow the
    // undo stack.
    save_->setEnabled(designer_->HasChanged());
    undo_->setEnabled(designer_->undoStack()->canUndo());
    redo_->setEnabled(designer_->undoStack()->canRedo());
}

void TfrmDesigner::updateClipboardButtons()
{
    if (templateId_.isEmpty())
        return;
    const bool selected = !designer_->selectedElements().isEmpty();
    cut_->setEnabled(selected);
    copy_->setEnabled(selected);
    paste_->setEnabled(designer_->canPaste());
}

// This returns true when there is nothing to save, when the page has no template, or when the user
// answers No. Yes returns whatever the save returned. Any other answer, such as Cancel or Esc,
// returns false.
bool TfrmDesigner::saveIfWanted()
{
    if (!designer_->HasChanged() || templateId_.isEmpty())
        return true;
    switch (host_.messageBox().ask(QStringLiteral("Save changes?"))) {
    case platform::MessageBox::Button::Yes: return btnSaveClick();
    case platform::MessageBox::Button::No: return true;
    default: return false;  // Cancel: stay with the edits
    }
}

// Only the Template column of the row keyed by templateId_ is written; the name and paper type
// stay as they are. Any std::exception is shown to the user and turns into false, and HasChanged
// stays true, so a close that follows still refuses.
bool TfrmDesigner::btnSaveClick()
{
    if (templateId_.isEmpty())
        return false;
    try {
        store::TableRows::update(host_.database(), kTemplate, kTemplateID, templateId_,
                                 {{QStringLiteral("Template"), designer_->saveToBlob()}});
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
        return false;
    }
    // The changed flag is cleared only after the write succeeded, which makes Save disabled again
    // through hasChangedChanged.
    designer_->SetHasChanged(false);
    info_->setText(QStringLiteral("Saved."));
    // The check runs again after saving because the user may have added expressions that cannot
    // print since the design was loaded.
    reportTemplateProblems(QStringLiteral("The template was saved, but it has expressions that cannot print:"));
    return true;
}

void TfrmDesigner::reportTemplateProblems(const QString& heading)
{
    const std::vector<report::TemplateProblem> problems = report::checkTemplate(designer_->definition());
    if (problems.empty())
        return;
    // The message is the heading, a blank line, the list of problems, and a closing note that each
    // problem prints as "#ERR".
    host_.messageBox().warning(heading + QStringLiteral("\n\n") + report::describeTemplateProblems(problems)
                               + QStringLiteral("\n\nEach prints as \"#ERR\" until it is mended."));
}

// Ignoring the event keeps the page open with the user's edits. This happens on Cancel and also
// when the save that Yes started fails.
void TfrmDesigner::closeEvent(QCloseEvent* event)
{
    // A design that could not be stored keeps the page open rather than being lost.
    if (saveIfWanted())
        event->accept();
    else
        event->ignore();
}

void TfrmDesigner::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, and after that every resize drops the current selection.
    QWidget::resizeEvent(event);
    designer_->clearSelection();
}

void TfrmDesigner::btnBackClick()
{
    // The host decides what Back and Next show; these handlers only pass the request on.
    host_.ShowTypeOfCheck();
}

void TfrmDesigner::btnNextClick()
{
    host_.ShowCheckOptions();
}

void TfrmDesigner::btnZoomInClick()
{
    // The designer applies the new zoom and reports it through zoomChanged, which updates zoom_.
    designer_->zoomIn();
}

void TfrmDesigner::btnZoomOutClick()
{
    designer_->zoomOut();
}

void TfrmDesigner::OptionsSpeedButtonClick()
{
    designer_->editReportOptions();
}

void TfrmDesigner::DatabaseSpeedButtonClick()
{
    // The designer refreshes its field list after the dialog.
    designer_->editDatasets();
}

void TfrmDesigner::btnHelpClick()
{
    host_.showHelp(kHelpTopic);
}

} // namespace templates
