// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/import_wizard.h"

#include "checkdata/qif_import.h"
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
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace checkdata {

namespace {

// The import runs from the check data page and shares its help topic.
constexpr int kHelpTopic = 13;

// The values are the indexes of the pages in the order the constructor adds them to pages_
// (welcome, lines, columns), which showPage passes straight to setCurrentIndex; the mapping page
// is added last although the user meets it second, so the order of the addWidget calls and of this
// enum must stay together.
enum Page { tabWelcome, tabImport, tabMapping };

// First values of a column shown on the mapping page.
constexpr int kSampleLines = 3;

// Title of the grid's first column; headerData returns it for section 0 and setupGridColumns
// measures it for that column's width.
const QString kSelect = QStringLiteral("Select");

// A progress dialog that appears only when the work takes a while and is not redrawn more often
// than the eye can follow.
class Progress {
public:
    // The range 0 to 1000 makes the value per mille of the work done. Auto reset and auto close
    // are off so reaching the maximum neither hides nor resets the dialog while the caller may
    // still ask whether it was cancelled. setValue(0), the minimum, starts the dialog's count
    // toward its 500 ms minimum duration, so short work never shows it; window modality blocks the
    // wizard while it runs.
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

    // The callback captures this, so it may be called only while this Progress lives; both callers
    // keep the Progress on the stack around the call that uses it.
    checkdata::ImportProgress callback()
    {
        return [this](qint64 done, qint64 total) {
            // Redraws at most every 50 ms, but always at the end, so the bar reaches its full
            // value. For example, done 250 of total 1000 gives 250 per mille; a total of 0 gives
            // 1000 rather than dividing by zero; the product is taken in qint64 before the
            // division.
            if (clock_.elapsed() >= 50 || done >= total) {
                dialog_.setValue(total > 0 ? int(done * 1000 / total) : 1000);
                clock_.restart();
            }
            // The answer is whether to go on: false from the moment Cancel was pressed.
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

    // Draws the cell's background and selection through the style, then its own box. At 96 dpi the
    // side is 10 pixels; at 120 dpi 12.5 rounds to 13 with lround; at 144 dpi it is 15.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The model's display text for this column is "True" or "False"; clearing it leaves only
        // the box drawn below.
        cell.text.clear();
        // Without this flag the style would draw its own indicator at the cell's left edge as well
        // as the centred one.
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

    // A left release anywhere in the cell flips the tick, not only one on the box, and the result
    // of setData tells the view whether the event was used; other buttons and events fall through
    // as unused.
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

    // Takes the staging by value and moves it in; the reset makes the view ask again for the row
    // and column counts, which both change with the file.
    void setStaging(checkdata::ImportStaging staging)
    {
        beginResetModel();
        staging_ = std::move(staging);
        endResetModel();
    }
    const checkdata::ImportStaging& staging() const { return staging_; }

    // One dataChanged covers the whole first column; it is skipped for no lines because index(-1,
    // 0) would not be a valid index.
    void setAllSelected(bool selected)
    {
        for (auto& line : staging_.lines)
            line.selected = selected;
        if (!staging_.lines.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole, Qt::DisplayRole});
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(staging_.lines.size());
    }
    // One column more than the file has, for "Select" at column 0.
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(staging_.columns.size()) + 1;
    }

    // Column 0 answers with the tick and its "True"/"False" text; column n shows the line's field
    // n - 1, and QStringList::value gives an empty text for a line with fewer fields than the file
    // has columns. The same text is the tool tip, so a long value can be read in full.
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

    // Only the tick of column 0 can change; every other edit is refused, which keeps the file's
    // values as they were read.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        staging_.lines[size_t(index.row())].selected = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole, Qt::DisplayRole});
        return true;
    }

    // Adds checkability to column 0 while keeping the default enabled and selectable flags of
    // every cell.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // Section 0 is "Select"; section n is the file's column n - 1, an empty title past the end.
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
    // The only copy of the lines the wizard shows and imports; btnFinishClick hands it, with its
    // ticks, to the import.
    checkdata::ImportStaging staging_;
};

// The custom hint with only the title hint gives a title bar without its own close buttons, so the
// pages' Cancel buttons end the wizard. The three pages are built here and FormCreate then sizes
// the dialog and shows the first one.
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

    // Page headings: the label's own font, bold and 1.25 times its point size.
    auto bold = [](QLabel* label) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.25);
        label->setFont(f);
        return label;
    };
    // Buttons pushed to the right by a stretch, each reparented to the page that shows them.
    auto buttonRow = [](QWidget* page, std::initializer_list<QPushButton*> buttons) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        for (QPushButton* b : buttons) {
            b->setParent(page);
            row->addWidget(b);
        }
        return row;
    };
    // Auto default is off so Enter reaches only the button that showPage makes the default for the
    // current page, not whichever button last had focus.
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
    // The theme's import icon when the desktop has one, otherwise the style's standard icon, so
    // the picture is never empty.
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
    // btnNextClick takes the first character of the chosen text as the delimiter.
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
    // Ticked by default; only a file read with names in its first line can lead to the mapping
    // page.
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
    // The delegate is parented to the grid, which deletes it; it draws and toggles only column 0.
    gridImport_->setItemDelegateForColumn(0, new SelectDelegate(gridImport_));
    gridImport_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridImport_->setWordWrap(true);
    // No editor ever opens: ticks change only through SelectDelegate::editorEvent and the menu
    // below.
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
    // The menu asks for a point in the viewport's coordinates, which must be mapped to the screen
    // before the popup is placed.
    connect(gridImport_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(gridImport_->viewport()->mapToGlobal(at)); });
    importLayout->addWidget(gridImport_, 1);
    btnFinish_ = button("btnFinish", QStringLiteral("&Finish"), &TfrmImport::btnFinishClick);
    importLayout->addLayout(buttonRow(importPage, {button("btnBack", QStringLiteral("&Back"), &TfrmImport::btnBackClick),
                                                   btnFinish_,
                                                   button("btnCancel2", QStringLiteral("Cancel"), &TfrmImport::btnCancelClick)}));
    pages_->addWidget(importPage);

    // Third page, between the other two for a file whose columns have names of their own: where
    // each column goes, and how its dates and amounts are written.
    auto* mappingPage = new QWidget;
    mappingPage->setObjectName(QStringLiteral("tabMapping"));
    auto* mappingLayout = new QVBoxLayout(mappingPage);
    mappingLayout->addWidget(bold(new QLabel(QStringLiteral("Columns"), mappingPage)));
    auto* mappingIntro = new QLabel(QStringLiteral("Choose the check field that each column of the file goes to. "
                                                   "A column that goes to none is not imported."),
                                    mappingPage);
    mappingIntro->setWordWrap(true);
    mappingLayout->addWidget(mappingIntro);
    // The three columns are the column's name, its first values and a combo box; setMapping and
    // currentMapping find the combo at column 2 of each row.
    gridMapping_ = new QTableWidget(0, 3, mappingPage);
    gridMapping_->setObjectName(QStringLiteral("gridMapping"));
    gridMapping_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("First values"), QStringLiteral("Check field")});
    gridMapping_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridMapping_->setSelectionMode(QAbstractItemView::NoSelection);
    gridMapping_->setWordWrap(true);
    gridMapping_->horizontalHeader()->setStretchLastSection(true);
    mappingLayout->addWidget(gridMapping_, 1);
    lblNotImported_ = new QLabel(mappingPage);
    lblNotImported_->setObjectName(QStringLiteral("lblNotImported"));
    lblNotImported_->setWordWrap(true);
    mappingLayout->addWidget(lblNotImported_);

    auto* forms = new QFormLayout;
    cboDateFormat_ = new QComboBox(mappingPage);
    cboDateFormat_->setObjectName(QStringLiteral("cboDateFormat"));
    // The item order must stay that of DateForm (Locale, MonthDayYear, DayMonthYear, YearMonthDay,
    // Pattern), because currentMapping turns the index straight into a DateForm and setMapping the
    // other way round.
    cboDateFormat_->addItems({QStringLiteral("The locale's (%1)").arg(QLocale().dateFormat(QLocale::ShortFormat)),
                              QStringLiteral("m/d/yyyy"), QStringLiteral("d/m/yyyy"), QStringLiteral("yyyy-mm-dd"),
                              QStringLiteral("Pattern")});
    edtDatePattern_ = new QLineEdit(mappingPage);
    edtDatePattern_->setObjectName(QStringLiteral("edtDatePattern"));
    edtDatePattern_->setPlaceholderText(QStringLiteral("dd.MM.yyyy"));
    edtDatePattern_->setEnabled(false);
    // Index 4 is DateForm::Pattern; the pattern is editable only then.
    connect(cboDateFormat_, &QComboBox::currentIndexChanged, this,
            [this](int index) { edtDatePattern_->setEnabled(index == int(DateForm::Pattern)); });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(cboDateFormat_);
    dateRow->addWidget(edtDatePattern_, 1);
    auto* dateLabel = new QLabel(QStringLiteral("D&ates"), mappingPage);
    dateLabel->setBuddy(cboDateFormat_);
    forms->addRow(dateLabel, dateRow);

    cboAmountForm_ = new QComboBox(mappingPage);
    cboAmountForm_->setObjectName(QStringLiteral("cboAmountForm"));
    // The item order must stay that of DecimalForm (Locale, Point, Comma), for the same casts as
    // the date forms. The first item shows -1234.56 as the user's locale writes it.
    cboAmountForm_->addItems({QStringLiteral("The locale's (%1)").arg(QLocale().toString(-1234.56, 'f', 2)),
                              QStringLiteral("\".\" decimals (1,234.56)"), QStringLiteral("\",\" decimals (1.234,56)")});
    edtCurrency_ = new QLineEdit(mappingPage);
    edtCurrency_->setObjectName(QStringLiteral("edtCurrency"));
    edtCurrency_->setPlaceholderText(QStringLiteral("Currency sign, such as USD"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(cboAmountForm_);
    amountRow->addWidget(edtCurrency_, 1);
    auto* amountLabel = new QLabel(QStringLiteral("A&mounts"), mappingPage);
    amountLabel->setBuddy(cboAmountForm_);
    forms->addRow(amountLabel, amountRow);
    auto* negatives = new QLabel(QStringLiteral("A minus or parentheses make an amount negative; currency signs are "
                                                "left out."),
                                 mappingPage);
    negatives->setWordWrap(true);
    forms->addRow(QString(), negatives);

    cboLayout_ = new QComboBox(mappingPage);
    cboLayout_->setObjectName(QStringLiteral("cboLayout"));
    // activated, unlike currentIndexChanged, fires only on the user's choice, so fillLayouts can
    // refill and select items without applying a layout.
    connect(cboLayout_, &QComboBox::activated, this, &TfrmImport::cboLayoutChange);
    edtLayoutName_ = new QLineEdit(mappingPage);
    edtLayoutName_->setObjectName(QStringLiteral("edtLayoutName"));
    edtLayoutName_->setPlaceholderText(QStringLiteral("Name of the layout"));
    auto* saveLayout = button("btnSaveLayout", QStringLiteral("&Save Layout"), &TfrmImport::btnSaveLayoutClick);
    saveLayout->setParent(mappingPage);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(cboLayout_);
    layoutRow->addWidget(edtLayoutName_, 1);
    layoutRow->addWidget(saveLayout);
    auto* layoutLabel = new QLabel(QStringLiteral("&Layout"), mappingPage);
    layoutLabel->setBuddy(cboLayout_);
    forms->addRow(layoutLabel, layoutRow);
    lblLayout_ = new QLabel(mappingPage);
    lblLayout_->setObjectName(QStringLiteral("lblLayout"));
    lblLayout_->setWordWrap(true);
    forms->addRow(QString(), lblLayout_);
    mappingLayout->addLayout(forms);
    btnNext2_ = button("btnNext2", QStringLiteral("&Next"), &TfrmImport::btnNext2Click);
    mappingLayout->addLayout(buttonRow(mappingPage, {button("btnBack2", QStringLiteral("&Back"), &TfrmImport::btnBackClick),
                                                     btnNext2_,
                                                     button("btnCancel3", QStringLiteral("Cancel"), &TfrmImport::btnCancelClick)}));
    pages_->addWidget(mappingPage);

    FormCreate();
}

TfrmImport::~TfrmImport() = default;

// The wizard runs modally and is destroyed on return; the result is true only when Finish imported
// and accepted the dialog.
bool TfrmImport::Execute(store::Database& db, platform::MessageBox& messages, QWidget* parent)
{
    TfrmImport wizard(db, messages, parent);
    return wizard.exec() == QDialog::Accepted;
}

// At least 640 by 420 pixels, larger when the pages' contents ask for it.
void TfrmImport::FormCreate()
{
    applyScale();
    resize(sizeHint().expandedTo(QSize(640, 420)));
    showPage(tabWelcome);
}

// The browse icon is 20 pixels at 96 dpi and grows with the screen's resolution: 30 pixels at 144
// dpi.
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

// Exactly one of the three Next and Finish buttons is the default at a time, the one on the shown
// page, so Enter moves forward on every page; focus goes to the page's main control.
void TfrmImport::showPage(int page)
{
    pages_->setCurrentIndex(page);
    QPushButton* defaultButton = page == tabWelcome ? btnNext_ : page == tabMapping ? btnNext2_ : btnFinish_;
    btnNext_->setDefault(defaultButton == btnNext_);
    btnNext2_->setDefault(defaultButton == btnNext2_);
    btnFinish_->setDefault(defaultButton == btnFinish_);
    if (page == tabWelcome)
        edtFile_->setFocus();
    else if (page == tabMapping)
        gridMapping_->setFocus();
    else
        gridImport_->setFocus();
}

// The open dialog starts in the folder of the file already typed, otherwise in the folder
// remembered under "General"/"Import Data Folder"; a chosen file's folder is remembered for the
// next time.
void TfrmImport::btnBrowseClick()
{
    const QString current = edtFile_->text().trimmed();
    const QString group = QStringLiteral("General");
    const QString key = QStringLiteral("Import Data Folder");
    QFileDialog dialog(this, QStringLiteral("Open"),
                       current.isEmpty() ? platform::Settings::startFolder(group, key) : QFileInfo(current).absolutePath(),
                       QStringLiteral("CSV files (*.csv);;Text files (*.txt);;QIF files (*.qif)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // When runner_ is set it runs the dialog instead of exec and says whether a file was chosen.
    const bool chosen = runner_ ? runner_(dialog) : dialog.exec() == QDialog::Accepted;
    if (chosen && !dialog.selectedFiles().isEmpty()) {
        edtFile_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
        platform::Settings::rememberFolder(group, key, dialog.selectedFiles().constFirst());
    }
}

// Two ways lead on from the first page: a QIF file, or a file whose first line is the program's
// own column names or that has no names, goes straight to the lines; a file with names of its own
// goes to the mapping page first. backPage_ records which page Back on the lines page returns to.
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
    // Cleared so that a QIF or program-header file leaves no columns of an earlier file behind for
    // the mapping page.
    raw_ = {};
    const QString path = QDir::fromNativeSeparators(fileName);
    if (Qif::isQifName(path)) {
        // The transactions of a QIF file, the deposits unticked.
        try {
            const platform::WaitCursor wait;
            // The lines come from the QIF reader with QifOptions as default-constructed; the
            // delimiter and names settings do not apply to such a file.
            model_->setStaging(Qif::load(path, QifOptions()).staging);
        } catch (const text::Error& e) {
            platform::showError(messages_, e);
            return;
        }
        setupGridColumns();
        backPage_ = tabWelcome;
        showPage(tabImport);
        return;
    }
    checkdata::ImportOptions options;
    // The delimiter combo's items are single characters, so the first character is the whole
    // delimiter.
    options.delimiter = cboDelimiter_->currentText().at(0);
    options.firstLineIsNames = chkFirst_->isChecked();
    std::optional<checkdata::ImportStaging> staging;
    try {
        const platform::WaitCursor wait;
        Progress progress(QStringLiteral("Reading the file..."), this);
        staging = checkdata::loadImportFile(path, options, progress.callback());
    } catch (const checkdata::ImportError& e) {
        platform::showError(messages_, e);
        return;
    }
    // An empty result ends here without a message, and the wizard stays on the first page.
    if (!staging)
        return;
    // The mapping page is only for a first line of names that are not all names the import takes
    // as they stand.
    if (options.firstLineIsNames && !ImportMap::isProgramHeader(staging->columns)) {
        // Columns of names of their own: the user says where each goes.
        raw_ = std::move(*staging);
        showMapping();
        return;
    }
    model_->setStaging(std::move(*staging));
    setupGridColumns();
    backPage_ = tabWelcome;
    showPage(tabImport);
}

// One row per column of the file: its name, up to kSampleLines values from the first lines joined
// by " | " (one per line in the tool tip), and a combo of "not imported" and every mappable field,
// whose item data is the field's name. A saved layout that matches these columns sets the mapping;
// without one the columns' names propose it.
void TfrmImport::showMapping()
{
    const QStringList fields = ImportMap::mappableFields();
    gridMapping_->setRowCount(int(raw_.columns.size()));
    for (int row = 0; row < gridMapping_->rowCount(); ++row) {
        gridMapping_->setItem(row, 0, new QTableWidgetItem(raw_.columns[row]));
        QStringList samples;
        for (size_t i = 0; i < raw_.lines.size() && samples.size() < kSampleLines; ++i)
            samples << raw_.lines[i].fields.value(row);
        auto* sample = new QTableWidgetItem(samples.join(QStringLiteral(" | ")));
        sample->setToolTip(samples.join(u'\n'));
        gridMapping_->setItem(row, 1, sample);
        auto* field = new QComboBox(gridMapping_);
        field->setObjectName(QStringLiteral("cboField%1").arg(row));
        // Empty item data stands for a column left out, as an empty target does in ImportMapping.
        field->addItem(ImportMap::kNotImported, QString());
        for (const QString& f : fields)
            field->addItem(ImportMap::fieldTitle(f), f);
        // Every change of a column's field updates the list of columns left out below the grid.
        connect(field, &QComboBox::currentIndexChanged, this, &TfrmImport::updateNotImported);
        gridMapping_->setCellWidget(row, 2, field);
    }
    gridMapping_->resizeColumnsToContents();
    try {
        layouts_ = ImportLayouts::load(db_);
    } catch (const text::Error& e) {
        // The layouts are a help; the file can still be mapped by hand.
        layouts_.clear();
        platform::showError(messages_, e);
    }
    // The layout list is filled either way, with the matching layout chosen when there is one and
    // "(none)" otherwise.
    const auto layout = ImportLayouts::matching(layouts_, raw_.columns);
    fillLayouts(layout ? layout->name : QString());
    if (layout) {
        setMapping(ImportLayouts::apply(*layout, raw_.columns));
        edtLayoutName_->setText(layout->name);
        lblLayout_->setText(QStringLiteral("The saved layout \"%1\" fits this file.").arg(layout->name));
    } else {
        ImportMapping proposed;
        proposed.targets = ImportMap::propose(raw_.columns);
        setMapping(proposed);
        lblLayout_->clear();
    }
    showPage(tabMapping);
}

// Item 0 is "(none)"; the named layout is chosen when found, and an empty or unknown name
// (findText gives -1) falls back to item 0.
void TfrmImport::fillLayouts(const QString& current)
{
    cboLayout_->clear();
    cboLayout_->addItem(QStringLiteral("(none)"));
    for (const ImportLayout& l : layouts_)
        cboLayout_->addItem(l.name);
    const int index = current.isEmpty() ? 0 : cboLayout_->findText(current);
    cboLayout_->setCurrentIndex(std::max(index, 0));
}

// A target that no combo item carries, an empty one, or a missing one for a row past the end of
// targets all give index 0, "not imported". The label is recomputed at the end so that it matches
// the whole mapping even when no combo's index changed.
void TfrmImport::setMapping(const ImportMapping& mapping)
{
    for (int row = 0; row < gridMapping_->rowCount(); ++row) {
        auto* field = static_cast<QComboBox*>(gridMapping_->cellWidget(row, 2));
        // findData returns -1 for a field not in the list; std::max turns that into item 0.
        field->setCurrentIndex(std::max(0, field->findData(mapping.targets.value(row))));
    }
    cboDateFormat_->setCurrentIndex(int(mapping.dateForm));
    edtDatePattern_->setText(mapping.datePattern);
    cboAmountForm_->setCurrentIndex(int(mapping.decimal));
    edtCurrency_->setText(mapping.currencySign);
    updateNotImported();
}

// The mapping as the page now shows it, one target per row in the file's column order; the pattern
// is kept only for DateForm::Pattern, and the pattern and currency text are trimmed.
ImportMapping TfrmImport::currentMapping() const
{
    ImportMapping mapping;
    for (int row = 0; row < gridMapping_->rowCount(); ++row)
        mapping.targets << static_cast<QComboBox*>(gridMapping_->cellWidget(row, 2))->currentData().toString();
    mapping.dateForm = DateForm(cboDateFormat_->currentIndex());
    mapping.datePattern = mapping.dateForm == DateForm::Pattern ? edtDatePattern_->text().trimmed() : QString();
    mapping.decimal = DecimalForm(cboAmountForm_->currentIndex());
    mapping.currencySign = edtCurrency_->text().trimmed();
    return mapping;
}

// Recomputed from the whole current mapping, so its text always follows the combos as they now
// stand.
void TfrmImport::updateNotImported()
{
    const QStringList left = ImportMap::notImported(raw_.columns, currentMapping());
    lblNotImported_->setText(left.isEmpty() ? QStringLiteral("Every column is imported.")
                                            : QStringLiteral("Not imported: %1").arg(ImportMap::quotedNames(left)));
}

// Choosing "(none)" or a name not among the loaded layouts leaves the current mapping as it is. A
// layout made for other columns is still applied; the columns it does not know are named in the
// label.
void TfrmImport::cboLayoutChange()
{
    const auto layout = ImportLayouts::named(layouts_, cboLayout_->currentText());
    if (cboLayout_->currentIndex() == 0 || !layout)
        return;
    setMapping(ImportLayouts::apply(*layout, raw_.columns));
    edtLayoutName_->setText(layout->name);
    const QStringList unknown = ImportLayouts::unknownColumns(*layout, raw_.columns);
    lblLayout_->setText(unknown.isEmpty()
                            ? QStringLiteral("The saved layout \"%1\" fits this file.").arg(layout->name)
                            : QStringLiteral("The saved layout \"%1\" was made for other columns; %2 are not imported.")
                                  .arg(layout->name, ImportMap::quotedNames(unknown)));
}

// A layout is saved under its name with the file's columns and the mapping as now shown; replacing
// one of the same name needs the user's confirmation. The list is loaded again after saving and
// the saved layout becomes the chosen item; a failure leaves list and choice as they were.
void TfrmImport::btnSaveLayoutClick()
{
    const QString name = edtLayoutName_->text().trimmed();
    if (name.isEmpty()) {
        messages_.error(QStringLiteral("Give the layout a name."));
        edtLayoutName_->setFocus();
        return;
    }
    const bool exists = ImportLayouts::named(layouts_, name).has_value();
    if (exists && !messages_.confirm(QStringLiteral("Replace the saved layout \"%1\"?").arg(name)))
        return;
    try {
        ImportLayouts::save(db_, {name, raw_.columns, currentMapping()});
        layouts_ = ImportLayouts::load(db_);
    } catch (const text::Error& e) {
        platform::showError(messages_, e);
        return;
    }
    fillLayouts(name);
    lblLayout_->setText(QStringLiteral("Saved the layout \"%1\".").arg(name));
}

// Pattern form with no pattern is refused before converting. The conversion uses the user's
// locale, and on its first failing value the wizard stays on the mapping page with the message.
// Back from the lines returns here with every choice still set.
void TfrmImport::btnNext2Click()
{
    const ImportMapping mapping = currentMapping();
    if (mapping.dateForm == DateForm::Pattern && mapping.datePattern.isEmpty()) {
        messages_.error(QStringLiteral("Type the pattern of the dates, such as dd.MM.yyyy."));
        edtDatePattern_->setFocus();
        return;
    }
    try {
        const platform::WaitCursor wait;
        model_->setStaging(ImportMap::convert(raw_, mapping, QLocale()));
    } catch (const text::Error& e) {
        platform::showError(messages_, e);
        return;
    }
    setupGridColumns();
    backPage_ = tabMapping;
    showPage(tabImport);
}

// Each column gets at least ten average characters plus 8 pixels; with an average width of 7
// pixels that is 78 pixels, wider when its title plus 16 pixels needs more. The first line's tick
// becomes the current cell so that the keyboard starts there.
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

// From the lines page Back goes to the page recorded in backPage_; from the mapping page it goes
// to the first page. The int cast gives both sides of the conditional one type.
void TfrmImport::btnBackClick()
{
    showPage(pages_->currentIndex() == tabImport ? backPage_ : int(tabWelcome));
}

// Only ticked lines are meant by the staging's selected flags passed with it; on an error the
// message is shown and the wizard stays open on the lines page.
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
    // The count of imported checks is kept before the dialog closes with Accepted.
    imported_ = *imported;
    accept();
}

// Also reached from the Cancel buttons of all three pages; nothing of the file is imported.
void TfrmImport::btnCancelClick()
{
    reject();
}

} // namespace checkdata
