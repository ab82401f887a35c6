// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_data_page.h"

#include "checkdata/check_data_model.h"
#include "checkdata/check_record_dialog.h"
#include "checkdata/check_records.h"
#include "checkdata/import_wizard.h"
#include "checkdata/pick_list_dialog.h"
#include "checkdata/search_dialog.h"
#include "platform/error_box.h"
#include "platform/fit_grid_columns.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_host.h"
#include "platform/page_keys.h"
#include "platform/settings.h"
#include "printing/page_buttons.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include <exception>

namespace checkdata {

namespace {

// Appended to the no-selection messages of copy and delete.
const QString kSelectMany = QStringLiteral("You can hold Ctrl and click to select multiple checks.");

checkdata::PickLines toPickLines(const QStringList& lines)
{
    // Takes the first four lines; value() gives an empty string for any missing one, so a shorter
    // list still fills all four.
    return {lines.value(0), lines.value(1), lines.value(2), lines.value(3)};
}

QStringList fromPickLines(const checkdata::PickLines& lines)
{
    return QStringList(lines.begin(), lines.end());
}

// Icon-only button: the theme icon when the platform theme has one, else the style's standard
// pixmap; the text is given as a hint.
QPushButton* toolButton(const QString& name, const QString& hint, const QString& themeIcon,
                        QStyle::StandardPixmap fallback, QWidget* parent)
{
    auto* b = new QPushButton(QIcon::fromTheme(themeIcon, parent->style()->standardIcon(fallback)), QString(), parent);
    b->setObjectName(name);
    platform::Hint::set(b, hint);
    b->setIconSize(QSize(20, 20));
    return b;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Enter on the list edits the current record, as a double-click does; Space marks or unmarks
// the selected records for printing; Delete deletes them, with the tool bar's question.
class EnterFilter : public QObject {
public:
    // Parented to the page, so the filter is deleted with it.
    EnterFilter(TfrmData* page) : QObject(page), page_(page) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            // Plain means no modifier other than the keypad flag, so Delete on the numeric keypad
            // still counts while Shift+Space or Ctrl+Delete pass through.
            const bool plain = (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            // Return and Enter are taken whatever the modifiers.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                page_->gridDataDblClick();
                // Returning true consumes the key, so the table view does not act on it as well.
                return true;
            }
            if (key == Qt::Key_Space && plain) {
                page_->togglePrintSelected();
                return true;
            }
            if (key == Qt::Key_Delete && plain) {
                page_->btnDeleteClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmData* page_;
};

} // namespace

// locale_ is the default locale at construction and is passed to the model and the record dialogs
// for dates and amounts.
TfrmData::TfrmData(platform::PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), locale_(QLocale())
{
    setObjectName(QStringLiteral("frmData"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Check Data"));

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // Back and Next sit in their own button group ahead of the record tools; Help gets a second
    // group after them.
    auto* nav = new printing::PageButtons(bar);
    using Kind = printing::PageButtons::Kind;
    QPushButton* btnBack = nav->add(Kind::Back, QStringLiteral("btnBack"), QStringLiteral("Previous Step | Previous Step"));
    QPushButton* btnNext = nav->add(Kind::Next, QStringLiteral("btnNext"), QStringLiteral("Next Step|Next Step"));
    barLayout->addWidget(nav);
    barLayout->addWidget(separator(bar));
    QPushButton* btnAdd = toolButton(QStringLiteral("btnAdd"), QStringLiteral("New Check Data"), QStringLiteral("list-add"),
                                     QStyle::SP_FileDialogNewFolder, bar);
    QPushButton* btnDelete = toolButton(QStringLiteral("btnDelete"), QStringLiteral("Delete Check Data"),
                                        QStringLiteral("list-remove"), QStyle::SP_TrashIcon, bar);
    QPushButton* btnCopy = toolButton(QStringLiteral("btnCopy"), QStringLiteral("Copy Check Data"),
                                      QStringLiteral("edit-copy"), QStyle::SP_FileDialogContentsView, bar);
    QPushButton* btnSearch = toolButton(QStringLiteral("btnSearch"), QStringLiteral("Search"), QStringLiteral("edit-find"),
                                        QStyle::SP_FileDialogDetailedView, bar);
    for (QPushButton* b : {btnAdd, btnDelete, btnCopy, btnSearch})
        barLayout->addWidget(b);
    barLayout->addWidget(separator(bar));
    auto* helpBar = new printing::PageButtons(bar);
    QPushButton* btnHelp = helpBar->add(Kind::Help, QStringLiteral("btnHelp"), QStringLiteral("Open Help|Open Help"));
    barLayout->addWidget(helpBar);
    barLayout->addStretch(1);

    // The model reads the host's database; it is made before the view so the view can be given it
    // straight away.
    model_ = new checkdata::CheckDataModel(host_.database(), locale_, this);
    gridData_ = new QTableView(this);
    gridData_->setObjectName(QStringLiteral("gridData"));
    gridData_->setModel(model_);
    gridData_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridData_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No cell is edited in place: a record changes through TfrmDataDlg, opened by double-click or
    // Enter.
    gridData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridData_->setWordWrap(true);
    gridData_->verticalHeader()->hide();
    gridData_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridData_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    gridData_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter is on the view itself, so Enter, Space and Delete are caught only while the list
    // has focus.
    gridData_->installEventFilter(new EnterFilter(this));
    // The list's cells and titles at 9 points; Qt scales points to the monitor's resolution.
    QFont listFont = gridData_->font();
    listFont.setPointSize(9);
    gridData_->setFont(listFont);
    gridData_->horizontalHeader()->setFont(listFont);
    // Given CheckDataModel's percent shares for the seven columns.
    platform::FitGridColumns(gridData_, checkdata::CheckDataModel::columnShares());

    PopupMenu1_ = new QMenu(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a named menu action bound to a page slot and returns it, so a caller that needs the
    // action later can keep it.
    auto item = [&](const QString& name, const QString& caption, void (TfrmData::*slot)()) {
        QAction* a = PopupMenu1_->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The menu's Delete goes through btnDeleteClick and the tool button straight to miDeleteClick;
    // both end in the same question.
    item(QStringLiteral("miDeleteData"), QStringLiteral("Delete"), &TfrmData::btnDeleteClick);
    PopupMenu1_->addSeparator();
    miCheckPrintSelected_ = item(QStringLiteral("miCheckPrintSelected"), QStringLiteral("Check Print for Selected"),
                                &TfrmData::miCheckPrintSelectedClick);
    item(QStringLiteral("miUncheckPrintSelected"), QStringLiteral("Uncheck Print for Selected"),
         &TfrmData::miUncheckPrintSelectedClick);
    PopupMenu1_->addSeparator();
    item(QStringLiteral("miCheckPrintonAll"), QStringLiteral("Check Print on All"), &TfrmData::miCheckPrintAllClick);
    item(QStringLiteral("miUncheckPrintonAll"), QStringLiteral("Uncheck Print on All"), &TfrmData::miUncheckPrintAllClick);
    PopupMenu1_->addSeparator();
    item(QStringLiteral("miImportCheckData"), QStringLiteral("Import Check Data"), &TfrmData::ImportData1Click);
    item(QStringLiteral("miExportCheckData"), QStringLiteral("Export Check Data"), &TfrmData::ExportCheckData1Click);

    connect(gridData_, &QWidget::customContextMenuRequested, this, &TfrmData::PopupMenu1Popup);
    connect(gridData_, &QAbstractItemView::doubleClicked, this, &TfrmData::gridDataDblClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmData::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmData::btnNextClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmData::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmData::miDeleteClick);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmData::btnCopyClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmData::btnSearchClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmData::btnHelpClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(gridData_, 1);
    // Enter on the list edits its record (above); elsewhere on the page it is Next.
    platform::PageKeys::install(this, btnNext, gridData_);

    // The first row becomes current but not selected, so Enter has a record to open while Delete
    // and Copy still need a selection.
    if (model_->rowCount() > 0)
        gridData_->selectionModel()->setCurrentIndex(model_->index(0, checkdata::CheckDataModel::CheckNo),
                                                    QItemSelectionModel::NoUpdate);
}

// Only fully selected rows count; sorting by row number returns the ids in list order whatever
// order the user clicked them.
QStringList TfrmData::selectedIds() const
{
    QList<int> rows;
    for (const QModelIndex& i : gridData_->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList ids;
    for (int r : rows)
        ids << model_->dataId(r);
    return ids;
}

QString TfrmData::currentId() const
{
    // With no current index the row is -1, and dataId gives an empty text.
    return model_->dataId(gridData_->currentIndex().row());
}

// Finds the row by key, since row numbers shift on every reload; with select false only the
// current index moves and the selection is left alone.
void TfrmData::makeCurrent(const QString& dataId, bool select)
{
    const int row = model_->rowOf(dataId);
    if (row < 0)
        return;
    const QModelIndex index = model_->index(row, checkdata::CheckDataModel::CheckNo);
    gridData_->selectionModel()->setCurrentIndex(
        index, select ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    gridData_->scrollTo(index);
}

void TfrmData::reloadList()
{
    // The current record is kept by key across the reload, as its row number may change.
    const QString current = currentId();
    model_->reload();
    if (!current.isEmpty())
        makeCurrent(current);
    // Falls back to the first row, in the Check No column, when the old current record is gone or
    // none was set.
    if (!gridData_->currentIndex().isValid() && model_->rowCount() > 0)
        gridData_->selectionModel()->setCurrentIndex(model_->index(0, 1), QItemSelectionModel::NoUpdate);
}

// Runs a command and shows any std::exception in the host's message box; the error is not passed
// on, so callers go on after it.
void TfrmData::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        platform::showError(host_.messageBox(), e);
    }
}

int TfrmData::showDialog(TfrmDataDlg& dialog)
{
    // The pick lines fill the dialog's boxes only; the record is saved with the rest of it on Ok.
    connect(&dialog, &TfrmDataDlg::payeePickRequested, &dialog, [this, &dialog](const QStringList& lines) {
        checkdata::PickLines picked = toPickLines(lines);
        // The boxes change only when pickPayee returns true; otherwise they keep what they held.
        if (checkdata::pickPayee(host_.database(), host_.messageBox(), picked, &dialog))
            dialog.setPayeeLines(fromPickLines(picked));
    });
    // Like the payee connection above, this one uses the dialog as context, so both end when the
    // local dialog is destroyed.
    connect(&dialog, &TfrmDataDlg::memoPickRequested, &dialog, [this, &dialog](const QStringList& lines) {
        checkdata::PickLines picked = toPickLines(lines);
        if (checkdata::pickMemo(host_.database(), host_.messageBox(), picked, &dialog))
            dialog.setMemoLines(fromPickLines(picked));
    });
    // runDialog_, when set, replaces the modal exec and must return a QDialog result code.
    return runDialog_ ? runDialog_(dialog) : dialog.exec();
}

void TfrmData::btnAddClick()
{
    guarded([this] {
        TfrmDataDlg dialog(host_.messageBox(), locale_, host_.hostWidget());
        // The dialog starts from a new record from NewRecord; nothing is saved unless the dialog
        // is accepted.
        dialog.setRecord(checkdata::NewRecord(host_.database()));
        if (showDialog(dialog) != QDialog::Accepted)
            return;
        const QVariantMap record = dialog.record();
        // Saved with the dialog's number of checks; the reload comes before makeCurrent, as the
        // new key has no row until then.
        checkdata::SaveRecord(host_.database(), record, dialog.numberOfChecks());
        model_->reload();
        makeCurrent(record.value(QStringLiteral("DataID")).toString());
    });
}

void TfrmData::gridDataDblClick()
{
    guarded([this] {
        const QString id = currentId();
        if (id.isEmpty())
            return;
        // The record is read again from the table rather than from the list, and a key no longer
        // stored makes the double-click do nothing.
        const QVariantMap stored = checkdata::FindRecord(host_.database(), id);
        if (stored.isEmpty())
            return;
        TfrmDataDlg dialog(host_.messageBox(), locale_, host_.hostWidget());
        dialog.setRecord(stored);
        if (showDialog(dialog) != QDialog::Accepted)
            return;
        // SaveRecord is called here without a number of checks, unlike the add path.
        checkdata::SaveRecord(host_.database(), dialog.record());
        model_->reload();
        makeCurrent(id);
    });
}

void TfrmData::btnCopyClick()
{
    // An empty list ends quietly; a list with rows but no selection gets the message.
    if (model_->rowCount() == 0)
        return;
    const QStringList ids = selectedIds();
    if (ids.isEmpty()) {
        host_.messageBox().error(QStringLiteral("No checks selected to copy.\n") + kSelectMany);
        return;
    }
    guarded([&] {
        // The keys CopyRecords returns pick the row to show; the last one becomes current.
        const QStringList copies = checkdata::CopyRecords(host_.database(), ids);
        reloadList();
        if (!copies.isEmpty())
            makeCurrent(copies.last());
    });
}

void TfrmData::miDeleteClick()
{
    if (model_->rowCount() == 0)
        return;
    const QStringList ids = selectedIds();
    if (ids.isEmpty()) {
        host_.messageBox().error(QStringLiteral("No checks selected to delete.\n") + kSelectMany);
        return;
    }
    // The question says what goes, and how many.
    const QString question = ids.size() == 1
        ? QStringLiteral("Delete the selected check record?\n\nIt is deleted for good.")
        : QStringLiteral("Delete the %1 selected check records?\n\nThey are deleted for good.").arg(ids.size());
    // With three selected the question reads "Delete the 3 selected check records?"; No leaves
    // everything as it was.
    if (!host_.messageBox().confirm(question))
        return;
    guarded([&] {
        checkdata::DeleteRecords(host_.database(), ids);
        gridData_->clearSelection();
        reloadList();
    });
}

void TfrmData::btnDeleteClick()
{
    // The list's menu deletes as the tool bar does, with the same question.
    miDeleteClick();
}

void TfrmData::setPrintSelected(bool print)
{
    const QStringList ids = selectedIds();
    if (model_->rowCount() == 0 || ids.isEmpty())
        return;
    guarded([&] {
        checkdata::SetPrint(host_.database(), ids, print);
        // The selected rows are taken before the reload and selected again by position afterwards,
        // so the same rows stay selected once the ticks change.
        const QModelIndexList selected = gridData_->selectionModel()->selectedRows();
        reloadList();
        for (const QModelIndex& i : selected)
            gridData_->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
}

void TfrmData::togglePrintSelected()
{
    const QModelIndexList rows = gridData_->selectionModel()->selectedRows(checkdata::CheckDataModel::Print);
    if (rows.isEmpty())
        return;
    // Toggle rule: if every selected row is ticked they are all cleared, otherwise every one is
    // ticked; three selected with two ticked ends with all three ticked.
    const bool allMarked = std::all_of(rows.begin(), rows.end(), [](const QModelIndex& i) {
        return i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    });
    setPrintSelected(!allMarked);
}

void TfrmData::setPrintAll(bool print)
{
    if (model_->rowCount() == 0)
        return;
    guarded([&] {
        checkdata::SetPrintAll(host_.database(), print);
        reloadList();
    });
}

void TfrmData::miCheckPrintSelectedClick() { setPrintSelected(true); }
void TfrmData::miUncheckPrintSelectedClick() { setPrintSelected(false); }
void TfrmData::miCheckPrintAllClick() { setPrintAll(true); }
void TfrmData::miUncheckPrintAllClick() { setPrintAll(false); }

void TfrmData::PopupMenu1Popup(const QPoint& pos)
{
    // Only Check Print for Selected is switched off on an empty list; the other actions stay
    // enabled.
    miCheckPrintSelected_->setEnabled(model_->rowCount() > 0);
    // pos is in the viewport's coordinates, so it is mapped to the screen before the menu opens.
    PopupMenu1_->popup(gridData_->viewport()->mapToGlobal(pos));
}

void TfrmData::btnSearchClick()
{
    // Searching an empty table is refused with a hint instead of opening the search.
    if (model_->rowCount() == 0) {
        host_.messageBox().error(QStringLiteral("There are no check record to search.\n"
                                                "Use the plus button to add check records."));
        return;
    }
    QString chosen;
    guarded([&] {
        // chosen stays empty when the search throws or returns no key, and then the current row
        // does not move.
        chosen = checkdata::searchCheckData(host_.database(), currentId(), host_.hostWidget());
    });
    if (!chosen.isEmpty())
        makeCurrent(chosen);
}

void TfrmData::ImportData1Click()
{
    TfrmImport::Execute(host_.database(), host_.messageBox(), host_.hostWidget());
    // Read the list again whatever the wizard did: it may have imported records.
    reloadList();
}

void TfrmData::ExportCheckData1Click()
{
    const QString group = QStringLiteral("General");
    const QString key = QStringLiteral("Export Data Folder");
    // The save dialog opens in the folder remembered under this group and key; the chosen file is
    // handed back to rememberFolder only after the export succeeded.
    const QString folder = platform::Settings::startFolder(group, key);
    int filterIndex = 0;
    QString name;
    // askSaveName_, when set, replaces the file dialog and reports the filter index itself.
    if (askSaveName_) {
        name = askSaveName_(folder, filterIndex);
    } else {
        const QStringList filters = {QStringLiteral("CSV Files (*.csv)"), QStringLiteral("Text Files (*.txt)")};
        QString selected;
        name = QFileDialog::getSaveFileName(host_.hostWidget(), QStringLiteral("Export Check Data"), folder,
                                            filters.join(QStringLiteral(";;")), &selected);
        // indexOf gives -1 when no filter text came back, so the index is held at 0, the CSV
        // filter.
        filterIndex = std::max<int>(0, int(filters.indexOf(selected)));
    }
    if (name.isEmpty())
        return;
    guarded([&] {
        // ExportFileName is given the typed name and the filter index to build the file that is
        // written.
        const QString file = checkdata::ExportFileName(name, filterIndex);
        checkdata::exportCheckData(host_.database(), file, locale_);
        platform::Settings::rememberFolder(group, key, file);
        // After the export the last row in the list becomes current.
        if (model_->rowCount() > 0)
            makeCurrent(model_->dataId(model_->rowCount() - 1));
        host_.messageBox().information(
            QStringLiteral("The check records were exported to \"%1\".").arg(QDir::toNativeSeparators(file)));
    });
}

void TfrmData::btnNextClick()
{
    // Next and Back hand the move to another page over to the host.
    host_.ShowTypeOfCheck();
}

void TfrmData::btnBackClick()
{
    host_.ShowBlankorData();
}

void TfrmData::btnHelpClick()
{
    // Help opens this page's own topic.
    host_.showHelp(kHelpTopic);
}

} // namespace checkdata
