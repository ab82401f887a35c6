// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import wizard: a file page (file, delimiter, whether the first line names the columns) and
// a page of the file's lines, each with a tick; Finish imports the ticked lines as check records.

#include "checkdata/import_check_data.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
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
    void btnFinishClick();
    void btnCancelClick();
    void showPage(int page);
    void setupGridColumns();
    void applyScale();

    store::Database& db_;
    platform::MessageBox& messages_;
    DialogRunner runner_;
    StagingModel* model_ = nullptr;
    int imported_ = 0;

    QStackedWidget* pages_ = nullptr;
    QLineEdit* edtFile_ = nullptr;
    QToolButton* btnBrowse_ = nullptr;
    QComboBox* cboDelimiter_ = nullptr;
    QCheckBox* chkFirst_ = nullptr;
    QPushButton* btnNext_ = nullptr;
    QPushButton* btnFinish_ = nullptr;
    QTableView* gridImport_ = nullptr;
};

} // namespace checkdata
