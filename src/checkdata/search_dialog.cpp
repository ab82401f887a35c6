// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/search_dialog.h"

#include "checkdata/search.h"
#include "checkdata/search_model.h"
#include "platform/fit_grid_columns.h"
#include "platform/page_keys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace checkdata {

namespace {

// Widths in characters and shares of the list's width, by column.
constexpr int kWidths[SearchResultModel::ColumnCount] = {5, 10, 10, 20, 19, 10, 22};
// Only these shares go to platform::FitGridColumns, once the dialog has its first size. kWidths
// above only sets each section's starting width from the average character width. For example, the
// Payee column at 20 characters of 7 pixels starts at 20 × 7 + 8 = 148 pixels.
const QList<int> kShares = {5, 10, 10, 25, 25, 10, 15};

// The "Print" column as a check box centred in its cell, a square of 10
// pixels at 96 pixels per inch, as on the check data page.
class PrintBoxDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is drawn from a copy of the option. That way the style's own check indicator
        // can be switched off without touching the option the view passes in.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QVariant state = index.data(Qt::CheckStateRole);
        // Without this the style would draw its own check box at the left of the cell as well as
        // the centred one drawn below.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        const int dpi = widget ? widget->logicalDpiX() : 96;
        // At 96 dpi this gives lround(10.0) + 3 = 13 pixels a side; at 144 dpi it gives
        // lround(15.0) + 3 = 18.
        const int side = int(std::lround(dpi * 10.0 / 96.0)) + 3; // the frame around the 10-pixel box
        QStyleOptionButton box;
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        // The box is always drawn enabled. Only Qt::Checked turns it on, so a missing or partial
        // check state shows an empty box.
        box.state = QStyle::State_Enabled | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

} // namespace

// The window flags leave only a title and a close button. The CheckDataSearch is built in the
// initializer, so a failed read throws before any widget exists.
TfrmCheckDataSearch::TfrmCheckDataSearch(store::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      search_(std::make_unique<CheckDataSearch>(db))
{
    setObjectName(QStringLiteral("frmCheckDataSearch"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Search Check Data"));

    auto* label = new QLabel(QStringLiteral("Search For:"), this);
    label->setObjectName(QStringLiteral("lblSearch"));
    edtSearch_ = new QLineEdit(this);
    edtSearch_->setObjectName(QStringLiteral("edtSearch"));
    label->setBuddy(edtSearch_);

    // The model and the grid share the one snapshot in search_. Typing narrows the model's rows
    // instead of reading the database again.
    model_ = new SearchResultModel(*search_, this);
    gridSearch_ = new QTableView(this);
    gridSearch_->setObjectName(QStringLiteral("gridSearch"));
    gridSearch_->setModel(model_);
    gridSearch_->setItemDelegateForColumn(SearchResultModel::Print, new PrintBoxDelegate(gridSearch_));
    gridSearch_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSearch_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is read-only. Tab leaves the grid instead of moving between cells, so focus can go
    // back to the box and the button.
    gridSearch_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSearch_->setWordWrap(true);
    gridSearch_->setTabKeyNavigation(false);
    gridSearch_->verticalHeader()->setVisible(false);
    gridSearch_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridSearch_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridSearch_->horizontalHeader()->setHighlightSections(false);
    gridSearch_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont font = gridSearch_->font();
    font.setPointSize(9);
    gridSearch_->setFont(font);
    gridSearch_->horizontalHeader()->setFont(font);
    // Fixed rows of the 9-point font's height plus 8 pixels of padding keep every row the same
    // height despite word wrap.
    gridSearch_->verticalHeader()->setDefaultSectionSize(gridSearch_->fontMetrics().height() + 8);
    const int charWidth = gridSearch_->fontMetrics().averageCharWidth();
    for (int column = 0; column < SearchResultModel::ColumnCount; ++column)
        gridSearch_->horizontalHeader()->resizeSection(column, kWidths[column] * charWidth + 8);
    // The viewport, not the grid, receives mouse events. The filter there turns a left
    // double-click into OK.
    gridSearch_->viewport()->installEventFilter(this);

    btnOk_ = new QPushButton(QStringLiteral("OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(edtSearch_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOk_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gridSearch_, 1);
    layout->addLayout(bottom);
    resize(760, 420);
    // Called after resize so that the shares are applied to the dialog's starting width.
    platform::FitGridColumns(gridSearch_, kShares);

    // The keys that move through the list reach the dialog before the box or the button.
    edtSearch_->installEventFilter(this);
    btnOk_->installEventFilter(this);

    connect(edtSearch_, &QLineEdit::textChanged, this, &TfrmCheckDataSearch::edtSearchChange);
    connect(btnOk_, &QPushButton::clicked, this, &TfrmCheckDataSearch::btnOkClick);
    // After a click on a row the user can go on typing.
    auto backToBox = [this] {
        // selectRow(0) in the constructor already fires currentRowChanged before the dialog is
        // shown. The check keeps that early call from moving focus.
        if (isVisible())
            edtSearch_->setFocus();
    };
    connect(gridSearch_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, backToBox);
    // A reset follows every keystroke; it sends focus back to the box as well, so typing never
    // lands in the grid.
    connect(model_, &QAbstractItemModel::modelReset, this, backToBox);

    // Does nothing when there are no records, since selectRow ignores rows outside the list.
    selectRow(0);
    edtSearch_->setFocus();
}

TfrmCheckDataSearch::~TfrmCheckDataSearch() = default;

void TfrmCheckDataSearch::locate(const QString& dataId)
{
    // rowOfDataId scans the listed rows one by one. A key that is not listed, or an empty one,
    // leaves the first row selected.
    const int row = model_->rowOfDataId(dataId);
    if (row >= 0)
        selectRow(row);
}

QString TfrmCheckDataSearch::selectedDataID() const
{
    // The current index is invalid only when nothing is selected, which after construction happens
    // only when the list is empty.
    const QModelIndex current = gridSearch_->selectionModel()->currentIndex();
    return current.isValid() ? model_->dataId(current.row()) : QString();
}

void TfrmCheckDataSearch::edtSearchChange()
{
    // The reset clears the grid's current row. Row 0 is then selected again, so the best first
    // match is always ready for Enter.
    model_->setTyped(edtSearch_->text());
    selectRow(0);
}

void TfrmCheckDataSearch::btnOkClick()
{
    accept();
}

void TfrmCheckDataSearch::selectRow(int row)
{
    // Guards the empty list and any row past the end, so callers may pass 0 without checking the
    // count.
    if (row < 0 || row >= model_->rowCount())
        return;
    // The Check No column is made current rather than Print, so the row is selected on a text
    // cell; ClearAndSelect with Rows keeps exactly one whole row selected.
    const QModelIndex index = model_->index(row, SearchResultModel::CheckNo);
    gridSearch_->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    gridSearch_->scrollTo(index);
}

void TfrmCheckDataSearch::moveBy(int rows)
{
    // With no rows there is nothing to move to. Otherwise the move is clamped into the list: in 40
    // rows at row 30, Page Down asks for 46 and lands on row 39.
    const int count = model_->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = gridSearch_->selectionModel()->currentIndex();
    const int from = current.isValid() ? current.row() : 0;
    selectRow(std::clamp(from + rows, 0, count - 1));
}

bool TfrmCheckDataSearch::eventFilter(QObject* watched, QEvent* event)
{
    // Only while the grid lacks focus: a focused grid handles its own keys. Returning true keeps
    // Up and Down from also reaching the line edit.
    if (event->type() == QEvent::KeyPress && !gridSearch_->hasFocus()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up: moveBy(-1); return true;
        case Qt::Key_Down: moveBy(1); return true;
        case Qt::Key_PageUp: moveBy(-kPageRows); return true;
        case Qt::Key_PageDown: moveBy(kPageRows); return true;
        default: break;
        }
    }
    if (event->type() == QEvent::Wheel && !gridSearch_->hasFocus()) {
        // Towards the user (0 or less) is the next row.
        moveBy(static_cast<QWheelEvent*>(event)->angleDelta().y() <= 0 ? 1 : -1);
        return true;
    }
    // Only a left double-click on the grid's viewport ends the dialog; double-clicks on the box or
    // the button pass on.
    if (event->type() == QEvent::MouseButtonDblClick && watched == gridSearch_->viewport()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The first click of the two has already made its row current.
        btnOkClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}


void TfrmCheckDataSearch::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over the dialog itself goes through the same rule as one over the box or the
    // button. It falls back to QDialog only when the grid has focus.
    if (eventFilter(this, event))
        return;
    QDialog::wheelEvent(event);
}

QString searchCheckData(store::Database& db, const QString& currentDataId, QWidget* parent)
{
    // The constructor reads the records, so a StoreError propagates to the caller before anything
    // is shown.
    TfrmCheckDataSearch dialog(db, parent);
    dialog.locate(currentDataId);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Can still be empty after OK when the typed text left no rows.
    return dialog.selectedDataID();
}

} // namespace checkdata
