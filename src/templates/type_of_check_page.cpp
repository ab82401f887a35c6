// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/type_of_check_page.h"

#include "platform/error_box.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "store/store_error.h"
#include "templates/template_commands.h"
#include "templates/template_dialogs.h"
#include "templates/template_grid.h"
#include "templates/template_list_model.h"
#include "templates/tool_icons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace templates {

namespace {

// One topic number serves both the page's help context and the Help button, so F1 help and the
// button open the same page.
constexpr int kHelpTopic = 14;

} // namespace

// The build order matters: the grid must exist before buildMenu adds shortcut actions to it, and
// buildToolbar must create btnTemplates before buildMenu looks it up by name to attach the menu.
TfrmTypeOfCheck::TfrmTypeOfCheck(platform::PageHost& host, QWidget* parent, std::shared_ptr<TemplateDialogs> dialogs)
    : QWidget(parent), host_(host), dialogs_(std::move(dialogs))
{
    // Passing null runs the real widget dialogs on the host's message box; any other
    // TemplateDialogs can answer the page's questions in their place.
    if (!dialogs_)
        dialogs_ = std::make_shared<WidgetTemplateDialogs>(host_.messageBox());
    setObjectName(QStringLiteral("frmTypeOfCheck"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Select Check Template"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar is built here but added to the layout later, so that btnTemplates and btnNext
    // already exist when buildMenu and PageKeys::install search for them.
    QToolBar* toolbar = buildToolbar();

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 10, 12, 12);
    auto* info = new QLabel(QStringLiteral("Choose the check template to print with, then click Next or double-click "
                                           "it to adjust its layout. Right-click the list for more template commands."),
                            body);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->setWordWrap(true);
    bodyLayout->addWidget(info);

    model_ = new TemplateListModel(host_.database(), false, this);
    gridSelectCheckTemplate_ = new QTableView(body);
    gridSelectCheckTemplate_->setObjectName(QStringLiteral("gridSelectCheckTemplate"));
    gridSelectCheckTemplate_->setModel(model_);
    // The filter goes on the viewport because a table view's mouse events reach its viewport, not
    // the view; eventFilter turns a left double-click there into Next.
    TemplateGrid::configure(gridSelectCheckTemplate_);
    gridSelectCheckTemplate_->setContextMenuPolicy(Qt::CustomContextMenu);
    gridSelectCheckTemplate_->viewport()->installEventFilter(this);
    bodyLayout->addWidget(gridSelectCheckTemplate_);

    layout->addWidget(toolbar);
    layout->addWidget(body, 1);

    // This runs after the grid exists, because the Delete and F2 actions are added to the grid
    // itself so that their keys work there.
    buildMenu();
    // For a scroll area such as QTableView, the requested position is in viewport coordinates, so
    // it is mapped from the viewport to place the popup under the cursor.
    connect(gridSelectCheckTemplate_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        menu_->popup(gridSelectCheckTemplate_->viewport()->mapToGlobal(pos));
    });

    // The page opens on the current template; errors go to the host, which shows them.
    model_->reload();
    // std::max turns a negative row from rowOfKey into 0, so an unknown current key opens the page
    // on the first row. For example, -1 becomes 0.
    TemplateGrid::selectRow(gridSelectCheckTemplate_, std::max(0, model_->rowOfKey(host_.CurrentTemplateID())));
    // The Next button is found by the object name buildToolbar gave it. If that name changes,
    // findChild returns null here.
    platform::PageKeys::install(this, findChild<QToolButton*>(QStringLiteral("btnNext")), gridSelectCheckTemplate_);
}

TfrmTypeOfCheck::~TfrmTypeOfCheck() = default;

// A page made this way runs the real dialogs, because dialogs is left at its null default.
QWidget* TfrmTypeOfCheck::create(platform::PageHost& host, QWidget* parent)
{
    return new TfrmTypeOfCheck(host, parent);
}

QToolBar* TfrmTypeOfCheck::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolbarPanel"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Each button connects clicked to one page slot given as a member pointer. The returned button
    // is not used by any caller here.
    auto addButton = [this, bar](const char* name, const QString& text, const QIcon& icon, const QString& hint,
                                 void (TfrmTypeOfCheck::*slot)()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        platform::Hint::set(button, hint);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
        return button;
    };
    addButton("btnBack", QStringLiteral("Back"), ToolIcons::icon(ToolIcons::Glyph::Back),
              QStringLiteral("Previous Step|Previous Step"), &TfrmTypeOfCheck::btnBackClick);
    addButton("btnNext", QStringLiteral("Next"), ToolIcons::icon(ToolIcons::Glyph::Next),
              QStringLiteral("Next Step|Next Step"), &TfrmTypeOfCheck::btnNextClick);
    bar->addSeparator();
    // The Templates button has no slot of its own. With InstantPopup, a click opens the menu that
    // buildMenu attaches to it.
    auto* templatesButton = new QToolButton(bar);
    templatesButton->setObjectName(QStringLiteral("btnTemplates"));
    templatesButton->setText(QStringLiteral("Templates"));
    templatesButton->setIcon(ToolIcons::icon(ToolIcons::Glyph::Options));
    templatesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    templatesButton->setPopupMode(QToolButton::InstantPopup);
    templatesButton->setAutoRaise(true);
    platform::Hint::set(templatesButton, QStringLiteral("Templates|New, rename, delete, import and export templates"));
    bar->addWidget(templatesButton);
    bar->addSeparator();
    addButton("btnHelp", QStringLiteral("Help"), ToolIcons::icon(ToolIcons::Glyph::Help),
              QStringLiteral("Open Help|Open Help"), &TfrmTypeOfCheck::btnHelpClick);
    return bar;
}

void TfrmTypeOfCheck::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    // Only actions given a shortcut are added to the grid. The others are reached through the menu
    // alone.
    auto add = [this](const char* name, const QString& text, void (TfrmTypeOfCheck::*slot)(),
                      const QKeySequence& shortcut = {}) {
        QAction* action = menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        if (!shortcut.isEmpty()) {
            // The keys work on the list itself, not only while the menu is open.
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            gridSelectCheckTemplate_->addAction(action);
        }
    };
    add("miNewTemplate", QStringLiteral("New Template"), &TfrmTypeOfCheck::miNewTemplateClick);
    add("miDeleteTemplate", QStringLiteral("Delete Template"), &TfrmTypeOfCheck::miDeleteTemplateClick,
        QKeySequence(Qt::Key_Delete));
    menu_->addSeparator();
    add("miEditTemplateName", QStringLiteral("Edit Template Name"), &TfrmTypeOfCheck::miEditTemplateNameClick,
        QKeySequence(Qt::Key_F2));
    menu_->addSeparator();
    add("miImportFromFile", QStringLiteral("Import from File"), &TfrmTypeOfCheck::miImportFromFileClick);
    add("miExportToFile", QStringLiteral("Export to File"), &TfrmTypeOfCheck::miExportToFileClick);
    menu_->addSeparator();
    add("miSetTemplatesBacktoDefault", QStringLiteral("Set Templates Back to Default"),
        &TfrmTypeOfCheck::miSetTemplatesBacktoDefaultClick);
    menu_->addSeparator();
    add("miAddMissingDefaultTemplates", QStringLiteral("Add Missing Default Templates"),
        &TfrmTypeOfCheck::miAddMissingDefaultTemplatesClick);
    // If no btnTemplates child is found, the menu can still be opened by right-clicking the list.
    if (auto* button = findChild<QToolButton*>(QStringLiteral("btnTemplates")))
        button->setMenu(menu_);
}

// Only std::exception failures are caught and shown. Anything else passes on. Either way work
// stops at the throw, so callers set flags inside work to learn whether it finished.
template <typename Work>
void TfrmTypeOfCheck::guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
    }
}

QString TfrmTypeOfCheck::selectedTemplateID() const
{
    // The key comes from the model entry at the grid's current row.
    return model_->entry(TemplateGrid::currentRow(gridSelectCheckTemplate_)).id;
}

void TfrmTypeOfCheck::reopen(const QString& selectKey)
{
    model_->reload();
    TemplateGrid::selectRow(gridSelectCheckTemplate_, std::max(0, model_->rowOfKey(selectKey)));
}

// The row is clamped to the new last row. For example, after deleting row 5 of six rows, five
// remain and min(5, 4) selects row 4.
void TfrmTypeOfCheck::reopenAtRow(int row)
{
    model_->reload();
    TemplateGrid::selectRow(gridSelectCheckTemplate_, std::min(row, model_->rowCount() - 1));
}

// The database is written before the host learns the key, so a throw from storeChosenTemplate
// leaves the host's current template unchanged.
void TfrmTypeOfCheck::storeSelection()
{
    const QString key = selectedTemplateID();
    TemplateCommands::storeChosenTemplate(host_.database(), key);
    host_.setCurrentTemplateID(key);
}

// ShowDesigner is called outside guarded, only once the selection is stored, so a failed store
// keeps the user on this page.
void TfrmTypeOfCheck::btnNextClick()
{
    bool stored = false;
    guarded([&] {
        storeSelection();
        stored = true;
    });
    if (stored)
        host_.ShowDesigner();
}

// configBlank, read after the store, picks which previous page Back returns to.
void TfrmTypeOfCheck::btnBackClick()
{
    bool stored = false;
    bool blank = false;
    guarded([&] {
        storeSelection();
        blank = TemplateCommands::configBlank(host_.database());
        stored = true;
    });
    if (!stored)
        return;
    if (blank)
        host_.ShowBlankorData();
    else
        host_.ShowData();
}

void TfrmTypeOfCheck::btnHelpClick()
{
    host_.showHelp(kHelpTopic);
}

void TfrmTypeOfCheck::gridSelectCheckTemplateDblClick()
{
    btnNextClick();
}

void TfrmTypeOfCheck::miEditTemplateNameClick()
{
    guarded([&] {
        // The whole entry is read before the dialog runs. The dialog starts with the current name,
        // and the id stays fixed for the rename.
        const TemplateEntry selected = model_->entry(TemplateGrid::currentRow(gridSelectCheckTemplate_));
        const std::optional<QString> name = dialogs_->templateName(host_.hostWidget(), selected.name);
        if (!name)
            return;
        TemplateCommands::rename(host_.database(), selected.id, *name);
        // Reopening by id keeps the renamed template current even if its row moves after the
        // reload.
        reopen(selected.id);
    });
}

void TfrmTypeOfCheck::miNewTemplateClick()
{
    guarded([&] {
        const auto pick = dialogs_->pickTemplate(host_.hostWidget(), host_.database(),
                                                 QStringLiteral("Pick template for new check template"));
        if (!pick)
            return;
        const std::optional<QString> name = dialogs_->templateName(host_.hostWidget(), pick->entry.name);
        if (!name)
            return;
        // Whether the pick is built in decides which command copies it. Both take the picked id
        // and the new name.
        const QString key = pick->builtIn
            ? TemplateCommands::newFromBuiltIn(host_.database(), pick->entry.id, *name)
            : TemplateCommands::newFromExisting(host_.database(), pick->entry.id, *name);
        // An empty key falls back to the current row's id, which is read before reopen reloads the
        // model.
        reopen(key.isEmpty() ? selectedTemplateID() : key);
    });
}

void TfrmTypeOfCheck::miDeleteTemplateClick()
{
    guarded([&] {
        // An empty list has no row to delete, so nothing happens and no question is asked.
        if (model_->rowCount() == 0)
            return;
        // The row is taken before the delete, so the selection stays at the same position
        // afterwards.
        const int row = TemplateGrid::currentRow(gridSelectCheckTemplate_);
        const QString key = selectedTemplateID();
        const std::optional<TemplateEntry> entry = TemplateCommands::find(host_.database(), key);
        // If the key is not found in the database, nothing is asked or deleted.
        if (!entry)
            return;
        if (!host_.messageBox().confirm(QStringLiteral("Are you sure you want to delete this check template?\n\n"
                                                       "The template \"%1\" and its design are deleted for good.")
                                            .arg(entry->name)))
            return;
        TemplateCommands::remove(host_.database(), key);
        reopenAtRow(row);
    });
}

void TfrmTypeOfCheck::miImportFromFileClick()
{
    guarded([&] {
        // The file dialog opens in the stored import folder. An empty name means the dialog was
        // cancelled.
        const QString file = dialogs_->openTemplateFile(host_.hostWidget(), TemplateCommands::importTemplateFolder());
        if (file.isEmpty())
            return;
        // The folder is stored from the chosen file, so the next import or export starts there.
        TemplateCommands::setImportTemplateFolder(file);
        importTemplateFile(file);
    });
}

void TfrmTypeOfCheck::importTemplateFile(const QString& file)
{
    // This has its own guard because offerImport calls it without one. When it is called from the
    // import menu, failures are caught here and so are shown once.
    guarded([&] {
        // Read the file before asking for a name: a file that is no template adds nothing, and
        // the name box starts with the name the template carries.
        const QString proposed = TemplateCommands::proposedName(file);
        // Cancel or Esc in the name dialog imports nothing.
        const std::optional<QString> name = dialogs_->templateName(host_.hostWidget(), proposed);
        if (!name)
            return;
        const TransferResult result = TemplateCommands::importFile(host_.database(), file, *name);
        // The imported template becomes the current row.
        reopen(result.templateId);
    });
}

void TfrmTypeOfCheck::offerImport(const QString& file)
{
    // The question shows the path with the platform's separators. No means nothing is read.
    if (!host_.messageBox().confirm(QStringLiteral("Import the check template file \"%1\" into the template list?")
                                        .arg(QDir::toNativeSeparators(file))))
        return;
    importTemplateFile(file);
}

void TfrmTypeOfCheck::miExportToFileClick()
{
    guarded([&] {
        // Exporting needs a current row, so an empty list does nothing.
        if (model_->rowCount() == 0)
            return;
        const QString key = selectedTemplateID();
        // If canExport is false, the command returns without a message and without asking for a
        // file.
        if (!TemplateCommands::canExport(host_.database(), key))
            return;
        const QString file = dialogs_->saveTemplateFile(host_.hostWidget(), TemplateCommands::importTemplateFolder());
        if (file.isEmpty())
            return;
        TemplateCommands::setImportTemplateFolder(file);
        // The host's current template is set before the file is written, so it holds this key even
        // if exportFile then throws.
        host_.setCurrentTemplateID(key);
        TemplateCommands::exportFile(host_.database(), key, file);
        host_.messageBox().information(
            QStringLiteral("The check template was exported to \"%1\".").arg(QDir::toNativeSeparators(file)));
    });
}

void TfrmTypeOfCheck::miSetTemplatesBacktoDefaultClick()
{
    guarded([&] {
        // The question names the default templates whose changes would be lost.
        const QStringList changed = TemplateCommands::changedDefaults(host_.database());
        // The part naming changed templates is added only when changedDefaults returns any.
        // Otherwise the question is just the first and last sentences.
        QString question = QStringLiteral("This will add new templates that do not exist and overwrite default "
                                          "templates with updated versions.");
        if (!changed.isEmpty())
            question += QStringLiteral("\n\nYour changes to these templates (their names and designs) are lost: %1.")
                            .arg(changed.join(QStringLiteral(", ")));
        question += QStringLiteral("\n\nClick Yes to continue and No to cancel.");
        if (!host_.messageBox().confirm(question))
            return;
        TemplateCommands::setBackToDefaults(host_.database());
        // After the reset the first row becomes current. "Done." is shown only when
        // setBackToDefaults did not throw.
        reopenAtRow(0);
        host_.messageBox().information(QStringLiteral("Done."));
    });
}

void TfrmTypeOfCheck::miAddMissingDefaultTemplatesClick()
{
    guarded([&] {
        TemplateCommands::addMissingDefaults(host_.database());
        // Show the added templates at once, keeping the current row.
        reopen(selectedTemplateID());
    });
}

bool TfrmTypeOfCheck::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left double-click on the grid's viewport is taken. Returning true consumes it, so the
    // view does not act on it as well. All other events go to QWidget's handling.
    if (gridSelectCheckTemplate_ && watched == gridSelectCheckTemplate_->viewport()
        && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        gridSelectCheckTemplateDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace templates
