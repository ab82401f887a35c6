// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_files_dialog.h"

#include "platform/page_keys.h"
#include "templates/template_grid.h"
#include "templates/template_list_model.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace templates {

namespace {

// Both template dialogs serve the template list and share its help topic.
constexpr int kHelpTopic = 14;

} // namespace

// Reads both lists before the dialog shows, so a store::StoreError from reload() leaves no dialog
// behind.
TfrmTemplateFiles::TfrmTemplateFiles(store::Database& db, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTemplateFiles"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(caption);
    resize(420, 360);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));

    // Builds one tab: a page holding a configured table view on the model, with its first row
    // selected and this dialog filtering its viewport's events. It returns the view so the caller
    // can keep it.
    auto makeList = [this](const char* name, TemplateListModel* model, const QString& tabCaption,
                           const char* tabName) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QString::fromLatin1(tabName));
        auto* view = new QTableView(page);
        view->setObjectName(QString::fromLatin1(name));
        view->setModel(model);
        TemplateGrid::configure(view);
        // On an empty list this selects nothing, and selectedTemplate() then gives an entry with
        // empty fields.
        TemplateGrid::selectRow(view, 0);
        // On the empty part of a list too, so the viewport rather than doubleClicked.
        view->viewport()->installEventFilter(this);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(view);
        tabs_->addTab(page, tabCaption);
        return view;
    };

    // false lists the user's templates and true the built-in ones; both models are children of the
    // dialog and end with it.
    templates_ = new TemplateListModel(db, false, this);
    update_ = new TemplateListModel(db, true, this);
    // The models are filled before makeList, because selectRow(view, 0) only selects a row the
    // model already has.
    templates_->reload();
    update_->reload();
    gridTemplates_ = makeList("gridTemplates", templates_, QStringLiteral("Existing Templates"), "tsExistingTemplates");
    gridUpdate_ = makeList("gridUpdate", update_, QStringLiteral("Built-In Templates"), "tsBuiltInTemplates");
    // Index 0 is "Existing Templates", which builtInActive() reads as not built-in.
    tabs_->setCurrentIndex(0);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // OK accepts through btnOKClick; the button box's own accepted signal is not connected.
    connect(ok, &QPushButton::clicked, this, &TfrmTemplateFiles::btnOKClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    // The arrow keys pick a template at once; Enter takes it.
    platform::focusWhenShown(this, gridTemplates_);
}

bool TfrmTemplateFiles::builtInActive() const
{
    // Index 1 is the "Built-In Templates" tab because makeList added it second.
    return tabs_->currentIndex() == 1;
}

TemplateEntry TfrmTemplateFiles::selectedTemplate() const
{
    // The view and its model are both chosen by the active tab; a current row of -1 makes entry()
    // return empty fields.
    QTableView* view = builtInActive() ? gridUpdate_ : gridTemplates_;
    const TemplateListModel* model = builtInActive() ? update_ : templates_;
    return model->entry(TemplateGrid::currentRow(view));
}

void TfrmTemplateFiles::btnOKClick()
{
    accept();
}

void TfrmTemplateFiles::gridDblClick()
{
    accept();
}

// A left double-click on either list's viewport accepts the dialog, whether or not a row lies
// under the mouse. The null checks matter because makeList installs the filter before its returned
// view is stored.
bool TfrmTemplateFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && ((gridTemplates_ && watched == gridTemplates_->viewport())
            || (gridUpdate_ && watched == gridUpdate_->viewport()))) {
        gridDblClick();
        // Returning true consumes the double-click, so the view does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace templates
