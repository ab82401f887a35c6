// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/pay_layout_dialog.h"

#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace checkregister {

namespace {

const QStringList kSections{QStringLiteral("header"), QStringLiteral("detail"), QStringLiteral("trailer")};

// Creates a button that is not auto-default, so pressing Enter in one of the dialog's line edits
// does not trigger it. The object name lets the button be found by name.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Returns an empty string for a cell that has no item. takeShown then treats a never-filled cell
// like an empty one and applies its defaults.
QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// If loading the user's layouts throws, the error is shown and the dialog still opens with
// whatever layouts_ holds.
PayLayoutDialog::PayLayoutDialog(store::Database& db, platform::MessageBox& messages, QWidget* parent)
    : QDialog(parent), db_(db), messages_(messages)
{
    setObjectName(QStringLiteral("frmPayLayouts"));
    setWindowTitle(QStringLiteral("Positive Pay Layouts"));
    resize(980, 520);
    try {
        layouts_ = userFormats(db_);
    } catch (const std::exception& e) {
        messages_.error(text::errorMessage(e));
    }

    lstLayouts_ = new QListWidget(this);
    lstLayouts_->setObjectName(QStringLiteral("lstLayouts"));
    cmbCopyOf_ = new QComboBox(this);
    cmbCopyOf_->setObjectName(QStringLiteral("cmbCopyOf"));
    // The "New from" choices list only the shipped formats. addLayout also searches the user's own
    // layouts for the chosen name.
    for (const PayFormat& f : shippedFormats())
        cmbCopyOf_->addItem(f.name);
    QPushButton* btnNew = button(this, "btnNewLayout", QStringLiteral("&New from"));
    QPushButton* btnDelete = button(this, "btnDeleteLayout", QStringLiteral("&Delete"));
    auto* left = new QVBoxLayout;
    left->addWidget(lstLayouts_, 1);
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(btnNew);
    newRow->addWidget(cmbCopyOf_, 1);
    left->addLayout(newRow);
    left->addWidget(btnDelete);

    edtName_ = new QLineEdit(this);
    edtName_->setObjectName(QStringLiteral("edtName"));
    chkFixedWidth_ = new QCheckBox(QStringLiteral("Fixed-width lines (ASCII)"), this);
    chkFixedWidth_->setObjectName(QStringLiteral("chkFixedWidth"));
    edtSeparator_ = new QLineEdit(this);
    edtSeparator_->setObjectName(QStringLiteral("edtSeparator"));
    // Only one character is kept. takeShown uses that character, or ',' when the box is empty.
    edtSeparator_->setMaxLength(1);
    chkTitleLine_ = new QCheckBox(QStringLiteral("A first line of column titles"), this);
    chkTitleLine_->setObjectName(QStringLiteral("chkTitleLine"));
    chkRefuseNonAscii_ = new QCheckBox(QStringLiteral("Refuse payees with letters outside ASCII (else marks are dropped)"), this);
    chkRefuseNonAscii_->setObjectName(QStringLiteral("chkRefuseNonAscii"));
    // The ten labels must stay in the order in which setRow writes its values and takeShown reads
    // columns by index.
    gridFields_ = new QTableWidget(0, ColumnCount, this);
    gridFields_->setObjectName(QStringLiteral("gridFields"));
    gridFields_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Field"), QStringLiteral("Title"),
                                            QStringLiteral("Width"), QStringLiteral("Pad"), QStringLiteral("Align"),
                                            QStringLiteral("Date Pattern"), QStringLiteral("Amount"), QStringLiteral("Text"),
                                            QStringLiteral("Void Text")});
    gridFields_->horizontalHeader()->setStretchLastSection(true);
    gridFields_->setToolTip(QStringLiteral("Line: header, detail or trailer. Field: %1. Align: left or right. "
                                           "Amount: point (1234.50) or cents (123450).")
                                .arg(fieldKindNames().join(QStringLiteral(", "))));
    QPushButton* btnAddField = button(this, "btnAddField", QStringLiteral("&Add Field"));
    QPushButton* btnRemoveField = button(this, "btnRemoveField", QStringLiteral("&Remove Field"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), edtName_);
    form->addRow(QString(), chkFixedWidth_);
    form->addRow(QStringLiteral("CSV &separator:"), edtSeparator_);
    form->addRow(QString(), chkTitleLine_);
    form->addRow(QString(), chkRefuseNonAscii_);
    auto* fieldButtons = new QHBoxLayout;
    fieldButtons->addWidget(btnAddField);
    fieldButtons->addWidget(btnRemoveField);
    fieldButtons->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(gridFields_, 1);
    right->addLayout(fieldButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btnBox"));
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    for (const PayFormat& f : std::as_const(layouts_))
        lstLayouts_->addItem(f.name);
    // Before another layout is shown, the edits to the current one are written back. If they fail
    // to validate, the old row is selected again with signals blocked, so this handler does not
    // run again. The user stays on the layout that needs correcting. The row == shown_ test
    // ignores selection changes that land on the layout already shown.
    connect(lstLayouts_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == shown_)
            return;
        if (!takeShown()) {
            const QSignalBlocker block(lstLayouts_);
            lstLayouts_->setCurrentRow(shown_);
            return;
        }
        showLayout(row);
    });
    connect(btnNew, &QPushButton::clicked, this, [this] { addLayout(cmbCopyOf_->currentText()); });
    connect(btnDelete, &QPushButton::clicked, this, &PayLayoutDialog::removeLayout);
    connect(btnAddField, &QPushButton::clicked, this, &PayLayoutDialog::addField);
    connect(btnRemoveField, &QPushButton::clicked, this, &PayLayoutDialog::removeField);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // showLayout is called directly as well. With no layouts, setting row -1 may emit no change,
    // and the editors must still be disabled.
    lstLayouts_->setCurrentRow(layouts_.isEmpty() ? -1 : 0);
    showLayout(lstLayouts_->currentRow());
}

void PayLayoutDialog::setRow(int row, const QString& section, const PayField& f)
{
    // The Amount column is filled only for Amount and Total fields, and the Date Pattern column
    // only for IssueDate. For other kinds those cells stay blank. takeShown reads a blank back as
    // the default (DecimalPoint, "yyyyMMdd"), so those settings are reset when the grid is taken
    // back.
    const bool amount = f.kind == PayFieldKind::Amount || f.kind == PayFieldKind::Total;
    const QStringList values{section,
                             fieldKindName(f.kind),
                             f.title,
                             QString::number(f.width),
                             QString(f.pad),
                             f.align == Align::Right ? QStringLiteral("right") : QStringLiteral("left"),
                             f.kind == PayFieldKind::IssueDate ? f.datePattern : QString(),
                             amount ? (f.amountForm == AmountForm::ImpliedCents ? QStringLiteral("cents") : QStringLiteral("point"))
                                    : QString(),
                             f.text,
                             f.voidText};
    // Each cell gets a new item. QTableWidget::setItem deletes any item already in that cell.
    for (int c = 0; c < ColumnCount; ++c)
        gridFields_->setItem(row, c, new QTableWidgetItem(values[c]));
}

// Shows layouts_[index] in the editors, or disables them and clears the name when the index is out
// of range, such as -1. Rows are rebuilt in header, detail, trailer order. Nothing the grid held
// before is saved here, so callers run takeShown first whenever those edits must be kept.
void PayLayoutDialog::showLayout(int index)
{
    shown_ = index;
    const bool has = index >= 0 && index < layouts_.size();
    for (QWidget* w : {static_cast<QWidget*>(edtName_), static_cast<QWidget*>(chkFixedWidth_),
                       static_cast<QWidget*>(edtSeparator_), static_cast<QWidget*>(chkTitleLine_),
                       static_cast<QWidget*>(chkRefuseNonAscii_), static_cast<QWidget*>(gridFields_)})
        w->setEnabled(has);
    gridFields_->setRowCount(0);
    if (!has) {
        edtName_->clear();
        return;
    }
    const PayFormat& f = layouts_[index];
    edtName_->setText(f.name);
    chkFixedWidth_->setChecked(f.fixedWidth);
    edtSeparator_->setText(QString(f.separator));
    chkTitleLine_->setChecked(f.titleLine);
    chkRefuseNonAscii_->setChecked(f.nonAscii == NonAscii::Refuse);
    const QList<PayField>* sections[] = {&f.header, &f.detail, &f.trailer};
    for (int s = 0; s < 3; ++s)
        for (const PayField& field : *sections[s]) {
            const int row = gridFields_->rowCount();
            gridFields_->insertRow(row);
            setRow(row, kSections[s], field);
        }
}

// Validates the editors and the grid into a copy of the shown layout, and replaces
// layouts_[shown_] only when every row passes. On the first bad row it warns and returns false,
// leaving the stored layout unchanged. When no layout is shown there is nothing to take, and it
// returns true.
bool PayLayoutDialog::takeShown()
{
    if (shown_ < 0 || shown_ >= layouts_.size())
        return true;
    PayFormat f = layouts_[shown_];
    f.name = edtName_->text().trimmed();
    f.fixedWidth = chkFixedWidth_->isChecked();
    // An empty separator box falls back to ','.
    f.separator = edtSeparator_->text().isEmpty() ? QChar(u',') : edtSeparator_->text().front();
    f.titleLine = chkTitleLine_->isChecked();
    f.nonAscii = chkRefuseNonAscii_->isChecked() ? NonAscii::Refuse : NonAscii::Transliterate;
    f.header.clear();
    f.detail.clear();
    f.trailer.clear();
    for (int row = 0; row < gridFields_->rowCount(); ++row) {
        const auto fail = [&](const QString& what) {
            // Rows are numbered from 1 in the warning. f.name is already the edited name.
            messages_.warning(QStringLiteral("Field %1 of the layout \"%2\": %3").arg(row + 1).arg(f.name, what));
            return false;
        };
        PayField field;
        const std::optional<PayFieldKind> kind = fieldKindFromName(cell(gridFields_, row, Kind));
        if (!kind)
            return fail(QStringLiteral("the field is one of %1.").arg(fieldKindNames().join(QStringLiteral(", "))));
        field.kind = *kind;
        field.title = cell(gridFields_, row, Title);
        bool ok = false;
        const QString width = cell(gridFields_, row, Width).trimmed();
        // An empty width means 0. Text such as "12a" fails toInt, and "-3" is negative; both are
        // refused with the warning.
        field.width = width.isEmpty() ? 0 : width.toInt(&ok);
        if (!width.isEmpty() && (!ok || field.width < 0))
            return fail(QStringLiteral("the width is a whole number."));
        const QString pad = cell(gridFields_, row, Pad);
        // Only the first character of the Pad cell counts. An empty cell pads with a space.
        field.pad = pad.isEmpty() ? QChar(u' ') : pad.front();
        const QString align = cell(gridFields_, row, Align).trimmed().toLower();
        if (align != QLatin1String("left") && align != QLatin1String("right") && !align.isEmpty())
            return fail(QStringLiteral("the alignment is left or right."));
        // An empty Align cell means left.
        field.align = align == QLatin1String("right") ? checkregister::Align::Right : checkregister::Align::Left;
        const QString date = cell(gridFields_, row, DatePattern).trimmed();
        field.datePattern = date.isEmpty() ? QStringLiteral("yyyyMMdd") : date;
        const QString amount = cell(gridFields_, row, Amount).trimmed().toLower();
        if (amount != QLatin1String("point") && amount != QLatin1String("cents") && !amount.isEmpty())
            return fail(QStringLiteral("the amount is point or cents."));
        field.amountForm = amount == QLatin1String("cents") ? AmountForm::ImpliedCents : AmountForm::DecimalPoint;
        field.text = cell(gridFields_, row, Text);
        field.voidText = cell(gridFields_, row, VoidText);
        // The Line cell is matched without case or surrounding blanks. For example, " Detail "
        // becomes "detail", index 1, and the field is appended to f.detail.
        const qsizetype section = kSections.indexOf(cell(gridFields_, row, Section).trimmed().toLower());
        if (section < 0)
            return fail(QStringLiteral("the line is header, detail or trailer."));
        (section == 0 ? f.header : section == 1 ? f.detail : f.trailer) << field;
    }
    // The list entry is renamed too, so an edited name shows at once.
    layouts_[shown_] = f;
    if (QListWidgetItem* item = lstLayouts_->item(shown_))
        item->setText(f.name);
    return true;
}

// Writes back the shown layout first and does nothing if it fails to validate. The copy is the
// last layout named copyOf, searching the shipped formats and then the user's layouts, so a user
// layout of the same name wins. If no name matches, the new layout starts from a default
// PayFormat.
void PayLayoutDialog::addLayout(const QString& copyOf)
{
    if (!takeShown())
        return;
    PayFormat f;
    for (const PayFormat& known : shippedFormats() + layouts_)
        if (known.name == copyOf)
            f = known;
    QStringList names;
    for (const PayFormat& known : shippedFormats() + layouts_)
        names << known.name.toCaseFolded();
    // Names are compared case-folded. For example, if "My layout" and "my layout 2" exist, the new
    // layout is named "My layout 3".
    QString name = QStringLiteral("My layout");
    for (int n = 2; names.contains(name.toCaseFolded()); ++n)
        name = QStringLiteral("My layout %1").arg(n);
    f.name = name;
    layouts_ << f;
    lstLayouts_->addItem(f.name);
    // Signals are blocked so the row-change handler does not run takeShown on the new, unedited
    // layout. showLayout is then called directly.
    const QSignalBlocker block(lstLayouts_);
    lstLayouts_->setCurrentRow(int(layouts_.size()) - 1);
    showLayout(int(layouts_.size()) - 1);
}

// Unsaved edits to the shown layout are discarded along with it. The removal is only in memory
// until save writes layouts_. Afterwards the first layout, if any, is shown.
void PayLayoutDialog::removeLayout()
{
    if (shown_ < 0 || shown_ >= layouts_.size())
        return;
    if (!messages_.confirm(QStringLiteral("Delete the layout \"%1\"?").arg(layouts_[shown_].name)))
        return;
    layouts_.removeAt(shown_);
    // takeItem removes the item from the list widget without freeing it, so it is deleted here.
    delete lstLayouts_->takeItem(shown_);
    const int next = layouts_.isEmpty() ? -1 : 0;
    const QSignalBlocker block(lstLayouts_);
    lstLayouts_->setCurrentRow(next);
    showLayout(next);
}

// A new field starts as a FixedText field in the detail line with default PayField values. The
// cursor is put on its Field cell so the kind can be typed at once.
void PayLayoutDialog::addField()
{
    if (shown_ < 0)
        return;
    const int row = gridFields_->rowCount();
    gridFields_->insertRow(row);
    PayField f;
    f.kind = PayFieldKind::FixedText;
    setRow(row, QStringLiteral("detail"), f);
    gridFields_->setCurrentCell(row, Kind);
}

void PayLayoutDialog::removeField()
{
    const int row = gridFields_->currentRow();
    if (row >= 0)
        gridFields_->removeRow(row);
}

// Writes back the shown layout, then stores every user layout. When takeShown refuses or the write
// throws, it returns false, so the dialog stays open with the edits intact.
bool PayLayoutDialog::save()
{
    if (!takeShown())
        return false;
    try {
        saveUserFormats(db_, layouts_);
        return true;
    } catch (const std::exception& e) {
        messages_.warning(text::errorMessage(e));
        return false;
    }
}

} // namespace checkregister
