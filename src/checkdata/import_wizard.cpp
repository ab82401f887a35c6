// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/import_wizard.h"

#include "platform/error_box.h"
#include "platform/message_box.h"
#include "platform/page_keys.h"
#include "platform/settings.h"
#include "platform/wait_cursor.h"
#include "store/store_error.h"
#include "text/error.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace checkdata {

namespace {

// The import runs from the check data page and shares its help topic.
constexpr int kHelpTopic = 13;

enum Page { tabWelcome, tabImport };

const QString kSelect = QStringLiteral("Select");

// A progress dialog that appears only when the work takes a while and is not redrawn more often
// than the eye can follow.
class Progress {
public:
    Progress(const QString& label, QWidget* parent)
        : dialog_(label, QStringLiteral("Cancel"), 0, 1000, parent)
    {
        dialog_.setObjectName(QStringLiteral("ImportProgress"));
        dialog_.setWindowTitle(QStringLiteral("Import Check Data"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
        clock_.start();
    }

    checkdata::ImportProgress callback()
    {
        return [this](qint64 done, qint64 total) {
            if (clock_.elapsed() >= 50 || done >= total) {
                dialog_.setValue(total > 0 ? int(done * 1000 / total) : 1000);
                clock_.restart();
            }
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
};

// The "Select" column: a check box square of 10 pixels at 96 pixels per inch, centred in the
// cell, that one click ticks or clears.
class SelectDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        const int dpi = widget ? widget->logicalDpiX() : 96;
        const int side = int(std::lround(dpi * 10.0 / 96.0));
        QStyleOptionButton box;
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled
            | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // The press selects the row; the double click must not toggle twice.
        return event->type() == QEvent::MouseButtonDblClick;
    }
};

} // namespace

// The staging lines: "Select" first, then the file's columns in the file's order.
class TfrmImport::StagingModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setStaging(checkdata::ImportStaging staging)
    {
        beginResetModel();
        staging_ = std::move(staging);
        endResetModel();
    }
    const checkdata::ImportStaging& staging() const { return staging_; }

    void setAllSelected(bool selected)
    {
        for (auto& line : staging_.lines)
            line.selected = selected;
        if (!staging_.lines.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole, Qt::DisplayRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(staging_.lines.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(staging_.columns.size()) + 1;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const auto& line = staging_.lines[size_t(index.row())];
        if (index.column() == 0) {
            if (role == Qt::CheckStateRole)
                return line.selected ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole)
                return line.selected ? QStringLiteral("True") : QStringLiteral("False");
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return line.fields.value(index.column() - 1);
        return {};
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        staging_.lines[size_t(index.row())].selected = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole, Qt::DisplayRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? kSelect : staging_.columns.value(section - 1);
        // Lines are numbered as in the file, the numbers a message about a value names.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return staging_.lines[size_t(section)].fileLine;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    checkdata::ImportStaging staging_;
};

TfrmImport::TfrmImport(store::Database& db, platform::MessageBox& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , db_(db)
    , messages_(messages)
    , model_(new StagingModel(this))
{
    setObjectName(QStringLiteral("frmImport"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Import Check Data"));

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);

    auto bold = [](QLabel* label) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        label->setFont(f);
        return label;
    };
    auto buttonRow = [](QWidget* page, std::initializer_list<QPushButton*> buttons) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (QPushButton* b : buttons) {
            b->setParent(page);
            row->addWidget(b);
        }
        return row;
    };
    auto button = [this](const char* name, const QString& caption, void (TfrmImport::*handler)()) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    // First page: the file and how to read it.
    auto* welcome = new QWidget;
    welcome->setObjectName(QStringLiteral("tabWelcome"));
    auto* welcomeLayout = new QVBoxLayout(welcome);
    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(welcome);
    picture->setObjectName(QStringLiteral("imgWelcome"));
    const QIcon importIcon = QIcon::fromTheme(QStringLiteral("document-import"),
                                              style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    picture->setPixmap(importIcon.pixmap(64, 64));
    picture->setFixedSize(64, 64);
    head->addWidget(picture);
    head->addWidget(bold(new QLabel(QStringLiteral("Welcome"), welcome)), 1);
    welcomeLayout->addLayout(head);
    auto* intro = new QLabel(QStringLiteral("This wizard lets you import check data from a text file."), welcome);
    intro->setWordWrap(true);
    welcomeLayout->addWidget(intro);

    auto* form = new QFormLayout;
    edtFile_ = new QLineEdit(welcome);
    edtFile_->setObjectName(QStringLiteral("edtFile"));
    edtFile_->setMinimumWidth(360);
    btnBrowse_ = new QToolButton(welcome);
    btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse_->setIcon(QIcon::fromTheme(QStringLiteral("document-open"), style()->standardIcon(QStyle::SP_DirOpenIcon)));
    btnBrowse_->setToolTip(QStringLiteral("Browse"));
    connect(btnBrowse_, &QToolButton::clicked, this, &TfrmImport::btnBrowseClick);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFile_, 1);
    fileRow->addWidget(btnBrowse_);
    auto* fileLabel = new QLabel(QStringLiteral("&File"), welcome);
    fileLabel->setBuddy(edtFile_);
    form->addRow(fileLabel, fileRow);

    cboDelimiter_ = new QComboBox(welcome);
    cboDelimiter_->setObjectName(QStringLiteral("cboDelimiter"));
    cboDelimiter_->addItems({QStringLiteral(","), QStringLiteral(";")});
    cboDelimiter_->setCurrentIndex(0);
    auto* delimiterLabel = new QLabel(QStringLiteral("&Delimiter"), welcome);
    delimiterLabel->setBuddy(cboDelimiter_);
    cboDelimiter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(cboDelimiter_);
    delimiterRow->addStretch();
    form->addRow(delimiterLabel, delimiterRow);

    chkFirst_ = new QCheckBox(QStringLiteral("First line is field names"), welcome);
    chkFirst_->setObjectName(QStringLiteral("chkFirst"));
    chkFirst_->setChecked(true);
    form->addRow(QString(), chkFirst_);
    welcomeLayout->addLayout(form);
    welcomeLayout->addStretch();
    btnNext_ = button("btnNext", QStringLiteral("&Next"), &TfrmImport::btnNextClick);
    welcomeLayout->addLayout(
        buttonRow(welcome, {btnNext_, button("btnCancel", QStringLiteral("Cancel"), &TfrmImport::btnCancelClick)}));
    pages_->addWidget(welcome);

    // Second page: the lines of the file, each with its tick.
    auto* importPage = new QWidget;
    importPage->setObjectName(QStringLiteral("tabImport"));
    auto* importLayout = new QVBoxLayout(importPage);
    importLayout->addWidget(bold(new QLabel(QStringLiteral("Check Data"), importPage)));
    importLayout->addWidget(new QLabel(QStringLiteral("Select data that you want to import."), importPage));
    gridImport_ = new QTableView(importPage);
    gridImport_->setObjectName(QStringLiteral("gridImport"));
    gridImport_->setModel(model_);
    gridImport_->setItemDelegateForColumn(0, new SelectDelegate(gridImport_));
    gridImport_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridImport_->setWordWrap(true);
    gridImport_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridImport_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    gridImport_->horizontalHeader()->setStretchLastSection(false);
    gridImport_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(gridImport_);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* selectAll = popup->addAction(QStringLiteral("Select All"));
    selectAll->setObjectName(QStringLiteral("miSelectAll"));
    connect(selectAll, &QAction::triggered, this, [this] { model_->setAllSelected(true); });
    QAction* unselectAll = popup->addAction(QStringLiteral("Unselect All"));
    unselectAll->setObjectName(QStringLiteral("miUnselectAll"));
    connect(unselectAll, &QAction::triggered, this, [this] { model_->setAllSelected(false); });
    connect(gridImport_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(gridImport_->viewport()->mapToGlobal(at)); });
    importLayout->addWidget(gridImport_, 1);
    btnFinish_ = button("btnFinish", QStringLiteral("&Finish"), &TfrmImport::btnFinishClick);
    importLayout->addLayout(buttonRow(importPage, {button("btnBack", QStringLiteral("&Back"), &TfrmImport::btnBackClick),
                                                   btnFinish_,
                                                   button("btnCancel2", QStringLiteral("Cancel"), &TfrmImport::btnCancelClick)}));
    pages_->addWidget(importPage);

    FormCreate();
}

TfrmImport::~TfrmImport() = default;

bool TfrmImport::Execute(store::Database& db, platform::MessageBox& messages, QWidget* parent)
{
    TfrmImport wizard(db, messages, parent);
    return wizard.exec() == QDialog::Accepted;
}

void TfrmImport::FormCreate()
{
    applyScale();
    resize(sizeHint().expandedTo(QSize(640, 420)));
    showPage(tabWelcome);
}

void TfrmImport::applyScale()
{
    const int dpi = logicalDpiX();
    const int side = int(std::lround(20.0 * dpi / 96.0));
    btnBrowse_->setIconSize(QSize(side, side));
    // The grid's texts and titles are 9 points at the screen's resolution.
    QFont font = gridImport_->font();
    font.setPointSize(9);
    gridImport_->setFont(font);
    gridImport_->horizontalHeader()->setFont(font);
}

void TfrmImport::showPage(int page)
{
    pages_->setCurrentIndex(page);
    QPushButton* defaultButton = page == tabWelcome ? btnNext_ : btnFinish_;
    btnNext_->setDefault(defaultButton == btnNext_);
    btnFinish_->setDefault(defaultButton == btnFinish_);
    if (page == tabWelcome)
        edtFile_->setFocus();
    else
        gridImport_->setFocus();
}

void TfrmImport::btnBrowseClick()
{
    const QString current = edtFile_->text().trimmed();
    const QString group = QStringLiteral("General");
    const QString key = QStringLiteral("Import Data Folder");
    QFileDialog dialog(this, QStringLiteral("Open"),
                       current.isEmpty() ? platform::Settings::startFolder(group, key) : QFileInfo(current).absolutePath(),
                       QStringLiteral("CSV files (*.csv);;Text files (*.txt)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const bool chosen = runner_ ? runner_(dialog) : dialog.exec() == QDialog::Accepted;
    if (chosen && !dialog.selectedFiles().isEmpty()) {
        edtFile_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
        platform::Settings::rememberFolder(group, key, dialog.selectedFiles().constFirst());
    }
}

void TfrmImport::btnNextClick()
{
    // A new Next always starts from the file again; the lines of an earlier one are gone.
    model_->setStaging({});
    const QString fileName = edtFile_->text().trimmed();
    if (fileName.isEmpty()) {
        messages_.error(QStringLiteral("Choose the file to import."));
        edtFile_->setFocus();
        return;
    }
    checkdata::ImportOptions options;
    options.delimiter = cboDelimiter_->currentText().at(0);
    options.firstLineIsNames = chkFirst_->isChecked();
    std::optional<checkdata::ImportStaging> staging;
    try {
        const platform::WaitCursor wait;
        Progress progress(QStringLiteral("Reading the file..."), this);
        staging = checkdata::loadImportFile(QDir::fromNativeSeparators(fileName), options, progress.callback());
    } catch (const checkdata::ImportError& e) {
        platform::showError(messages_, e);
        return;
    }
    if (!staging)
        return;
    model_->setStaging(std::move(*staging));
    setupGridColumns();
    showPage(tabImport);
}

void TfrmImport::setupGridColumns()
{
    // Every column ten characters wide, or as wide as its title.
    const int width = gridImport_->fontMetrics().averageCharWidth() * 10 + 8;
    const QFontMetrics title(gridImport_->horizontalHeader()->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString name = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        gridImport_->setColumnWidth(c, std::max(width, title.horizontalAdvance(name) + 16));
    }
    if (model_->rowCount() > 0)
        gridImport_->setCurrentIndex(model_->index(0, 0));
}

void TfrmImport::btnBackClick()
{
    showPage(tabWelcome);
}

void TfrmImport::btnFinishClick()
{
    std::optional<int> imported;
    try {
        const platform::WaitCursor wait;
        Progress progress(QStringLiteral("Importing the check records..."), this);
        imported = checkdata::importCheckData(db_, model_->staging(), QLocale(), progress.callback());
    } catch (const text::Error& e) {
        platform::showError(messages_, e);
        return;
    }
    // Cancelled: nothing was imported, and the ticks stay for another try.
    if (!imported)
        return;
    imported_ = *imported;
    accept();
}

void TfrmImport::btnCancelClick()
{
    reject();
}

} // namespace checkdata
