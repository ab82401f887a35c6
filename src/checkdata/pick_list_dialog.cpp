// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/pick_list_dialog.h"

#include "checkdata/pick_entry_dialog.h"
#include "checkdata/pick_list_model.h"
#include "platform/error_box.h"
#include "platform/fit_grid_columns.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "store/store_error.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace checkdata {

namespace {

// These are the drawings that the toolbar buttons and the popup menu items share.
enum class Glyph { Add, Edit, Delete };

// Drawn by the program, so that the buttons look the same with or without a
// desktop icon theme.
QIcon glyphIcon(Glyph glyph)
{
    // The icon is drawn on a transparent 64x64 canvas and scaled down to the 32x32 toolbar size.
    // For example, Add is two strokes crossing at the centre (32,32).
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Add:
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x3e), 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(32, 12, 32, 52);
        p.drawLine(12, 32, 52, 32);
        break;
    case Glyph::Delete:
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 11, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(16, 16, 48, 48);
        p.drawLine(48, 16, 16, 48);
        break;
    // The pencil is a closed outline running from its end at the top right to its point at the
    // bottom left.
    case Glyph::Edit: {
        QPainterPath pencil;
        pencil.moveTo(44, 8);
        pencil.lineTo(56, 20);
        pencil.lineTo(24, 52);
        pencil.lineTo(8, 56);
        pencil.lineTo(12, 40);
        pencil.closeSubpath();
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawPath(pencil);
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

// Builds the toolbar, grid, popup menu and OK button, then reads the table and selects the first
// row. When no editor runner is passed, runEditor falls back to exec(). Store errors from the
// first read leave the constructor.
TfrmPickList::TfrmPickList(store::Database& db, platform::MessageBox& messages, const PickListKind& kind,
                           QWidget* parent, EditorRunner runEditor)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      db_(db),
      messages_(messages),
      kind_(kind),
      runEditor_(std::move(runEditor))
{
    setObjectName(kind.listName);
    setWindowTitle(kind.listCaption);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setIconSize(QSize(32, 32));
    // The toolbar carries only Add and Delete; Edit is reached through the popup menu or a
    // double-click.
    auto addTool = [&](const char* name, Glyph glyph, const QString& hint, void (TfrmPickList::*slot)()) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(glyphIcon(glyph));
        button->setAutoRaise(true);
        platform::Hint::set(button, hint);
        connect(button, &QToolButton::clicked, this, slot);
        toolbar->addWidget(button);
    };
    addTool("btnAdd", Glyph::Add, kind.addHint, &TfrmPickList::btnAddClick);
    addTool("btnDelete", Glyph::Delete, kind.deleteHint, &TfrmPickList::btnDeleteClick);

    model_ = new PickListModel(db, kind, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(kind.gridName);
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the entry editor and PickList.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont font = grid_->font();
    font.setPointSize(9);
    grid_->setFont(font);
    grid_->horizontalHeader()->setFont(font);
    // Rows have a fixed height of the font's height plus 8 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    const int charWidth = grid_->fontMetrics().averageCharWidth();
    // Starting widths are given in average characters; at 7 pixels a character, 25 gives 175
    // pixels.
    const int widths[4] = {25, 25, 26, 26};
    for (int column = 0; column < 4; ++column)
        grid_->horizontalHeader()->resizeSection(column, widths[column] * charWidth);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter on the viewport turns a left double-click into Edit (see eventFilter).
    grid_->viewport()->installEventFilter(this);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [&](const char* name, Glyph glyph, const QString& text, void (TfrmPickList::*slot)()) {
        QAction* action = menu_->addAction(glyphIcon(glyph), text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    addItem("miAdd", Glyph::Add, kind.addItem, &TfrmPickList::btnAddClick);
    addItem("miEdit", Glyph::Edit, kind.editItem, &TfrmPickList::miEditClick);
    addItem("miDelete", Glyph::Delete, kind.deleteItem, &TfrmPickList::btnDeleteClick);
    // The request gives a point in viewport coordinates, which is mapped to the screen for the
    // popup.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmPickList::btnOkClick);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(toolbar);
    layout->addWidget(grid_, 1);
    layout->addWidget(bottom);
    resize(720, 360);
    platform::FitGridColumns(grid_, {25, 25, 25, 25});

    // When the table is empty, selectRow(0) does nothing and no row is current.
    model_->reload();
    selectRow(0);
    grid_->setFocus();
}

void TfrmPickList::locate(const PickLines& lines)
{
    // When no row matches (a negative row), the first row is selected.
    selectRow(std::max(0, model_->rowOfLines(lines)));
}

PickLines TfrmPickList::currentLines() const
{
    // With no current row, the result is four empty lines.
    const PickEntry* e = model_->entry(currentRow());
    return e ? e->lines : PickLines{};
}

QString TfrmPickList::currentId() const
{
    const PickEntry* e = model_->entry(currentRow());
    return e ? e->id : QString();
}

int TfrmPickList::currentRow() const
{
    // The result is -1 when the grid has no current index.
    const QModelIndex index = grid_->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TfrmPickList::selectRow(int row)
{
    // Rows outside the model are ignored, so a bad row leaves the selection as it was.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(index);
}

// Re-reads the table, then selects the row with currentId if it still exists. Otherwise the
// fallback row is clamped to the new row count: deleting row 4 of 5 leaves rows 0 to 3, and row 3
// is selected.
void TfrmPickList::reload(const QString& currentId, int fallbackRow)
{
    model_->reload();
    const int row = model_->rowOfId(currentId);
    selectRow(row >= 0 ? row : std::clamp(fallbackRow, 0, model_->rowCount() - 1));
}

bool TfrmPickList::runEditor(TfrmPickEntry& editor)
{
    // Uses the runner given to the constructor when there is one; otherwise the editor runs
    // modally.
    return runEditor_ ? runEditor_(editor) : editor.exec() == QDialog::Accepted;
}

void TfrmPickList::btnAddClick()
{
    TfrmPickEntry editor(kind_, this);
    if (!runEditor(editor))
        return;
    // The key of the current row is kept before adding, so the selection stays on that row rather
    // than moving to the new entry.
    const QString keep = currentId();
    try {
        PickList::add(db_, kind_, editor.lines());
        reload(keep, 0);
    } catch (const store::StoreError& e) {
        platform::showError(messages_, e);
    }
}

void TfrmPickList::miEditClick()
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    try {
        // The row as stored now, not as the list last read it.
        const std::optional<PickEntry> entry = PickList::find(db_, kind_, id);
        // The row was deleted after the list read it, so there is nothing to edit.
        if (!entry)
            return;
        TfrmPickEntry editor(kind_, this);
        editor.setLines(entry->lines);
        if (!runEditor(editor))
            return;
        // Update's result is not checked. The reload keeps the same key, or falls back to the same
        // row position.
        PickList::update(db_, kind_, id, editor.lines());
        reload(id, currentRow());
    } catch (const store::StoreError& e) {
        platform::showError(messages_, e);
    }
}

void TfrmPickList::btnDeleteClick()
{
    const QString id = currentId();
    // An empty key means no row is current. Nothing is deleted unless the user confirms.
    if (id.isEmpty() || !messages_.confirm(kind_.deleteQuestion))
        return;
    try {
        // The row is read before the removal, so the selection lands on the entry that moves into
        // its place.
        const int row = currentRow();
        PickList::remove(db_, kind_, id);
        reload(QString(), row);
    } catch (const store::StoreError& e) {
        platform::showError(messages_, e);
    }
}

void TfrmPickList::btnOkClick()
{
    // The chosen entry is not read here; the caller reads it through currentLines after exec().
    accept();
}

bool TfrmPickList::eventFilter(QObject* watched, QEvent* event)
{
    // A left double-click on the viewport opens the editor. Returning true keeps the view from
    // handling the event as well.
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        miEditClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the list on the entry equal to `lines`. On OK, `lines` is replaced by the selected entry
// and the result is true. On Cancel or a store error, `lines` is left unchanged; the error is
// shown and the result is false.
bool pickFromList(store::Database& db, platform::MessageBox& messages, const PickListKind& kind, PickLines& lines,
                  QWidget* parent)
{
    try {
        TfrmPickList list(db, messages, kind, parent);
        list.locate(lines);
        if (list.exec() != QDialog::Accepted)
            return false;
        // If no row is current when OK is pressed, `lines` becomes four empty texts.
        lines = list.currentLines();
        return true;
    } catch (const store::StoreError& e) {
        platform::showError(messages, e);
        return false;
    }
}

} // namespace checkdata
