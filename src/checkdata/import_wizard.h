// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import wizard: a file page (file, delimiter, whether the first line names the columns), for a
// file whose columns carry names of their own a page that maps each column to a check field (or
// to none) and says how its dates and amounts are written, and a page of the file's lines as they
// will be imported, each with a tick; Finish imports the ticked lines as check records. A QIF
// file's transactions go straight to the lines, deposits unticked.

#include "checkdata/import_check_data.h"
#include "checkdata/import_layouts.h"
#include "checkdata/import_mapping.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace platform {
class MessageBox;
}
namespace store {
class Database;
}

namespace checkdata {

class TfrmImport : public QDialog {
    Q_OBJECT
public:
    // Runs a dialog the wizard opens (the file dialog); dialog.exec() by default. Tests fill the
    // dialog and accept it instead.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    TfrmImport(store::Database& db, platform::MessageBox& messages, QWidget* parent = nullptr);
    ~TfrmImport() override;

    // Shows the wizard modally over `parent`; true when Finish imported the ticked lines.
    static bool Execute(store::Database& db, platform::MessageBox& messages, QWidget* parent);

    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }
    // Records the last Finish imported.
    int importedCount() const { return imported_; }

private:
    class StagingModel;

    void FormCreate();
    void btnBrowseClick();
    void btnNextClick();
    void btnBackClick();
    void btnNext2Click();
    void btnSaveLayoutClick();
    void cboLayoutChange();
    void btnFinishClick();
    void btnCancelClick();
    void showPage(int page);
    void setupGridColumns();
    void applyScale();
    // The mapping page for the columns of the file just read.
    void showMapping();
    void setMapping(const ImportMapping& mapping);
    ImportMapping currentMapping() const;
    void updateNotImported();
    void fillLayouts(const QString& current);

    store::Database& db_;
    platform::MessageBox& messages_;
    DialogRunner runner_;
    StagingModel* model_ = nullptr;
    int imported_ = 0;
    // The file's lines as read, before the mapping converts them.
    ImportStaging raw_;
    std::vector<ImportLayout> layouts_;
    // The page Back on the lines page goes to.
    int backPage_ = 0;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* edtFile_ = nullptr;
    QToolButton* btnBrowse_ = nullptr;
    QComboBox* cboDelimiter_ = nullptr;
    QCheckBox* chkFirst_ = nullptr;
    QPushButton* btnNext_ = nullptr;
    QPushButton* btnFinish_ = nullptr;
    QTableView* gridImport_ = nullptr;
    QTableWidget* gridMapping_ = nullptr;
    QLabel* lblNotImported_ = nullptr;
    QLabel* lblLayout_ = nullptr;
    QComboBox* cboDateFormat_ = nullptr;
    QLineEdit* edtDatePattern_ = nullptr;
    QComboBox* cboAmountForm_ = nullptr;
    QLineEdit* edtCurrency_ = nullptr;
    QComboBox* cboLayout_ = nullptr;
    QLineEdit* edtLayoutName_ = nullptr;
    QPushButton* btnNext2_ = nullptr;
};

} // namespace checkdata
