// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class QTableView;

namespace platform {
class PageHost;
}

namespace checkdata {

class CheckDataModel;
class TfrmDataDlg;

// The check data page: the check records of `data`, in check-number order, with the commands
// to add, edit, copy, delete, mark, find, import and export them. The commands work through
// the functions of checkdata/check_records.h; the page keeps the list and the selection.
class TfrmData : public QWidget {
    Q_OBJECT
public:
    TfrmData(platform::PageHost& host, QWidget* parent = nullptr);

    static QWidget* create(platform::PageHost& host, QWidget* parent) { return new TfrmData(host, parent); }
    static constexpr int kHelpTopic = 13;

    QTableView* grid() const { return gridData_; }
    checkdata::CheckDataModel* model() const { return model_; }

    // How the record dialog is shown; tests put a function here that fills and ends it.
    using DialogRunner = std::function<int(TfrmDataDlg&)>;
    void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
    // How the export asks for a file: the chosen name and the filter index, or an empty name.
    // Asks for the export's file name, starting in `folder`; sets the chosen filter's index.
    using SaveNameAsker = std::function<QString(const QString& folder, int& filterIndex)>;
    void setSaveNameAsker(SaveNameAsker asker) { askSaveName_ = std::move(asker); }

    // Keys of the selected rows, in list order.
    QStringList selectedIds() const;
    // Makes the row of the key current (and only that row selected when select is true).
    void makeCurrent(const QString& dataId, bool select = false);
    QString currentId() const;

public slots:
    void btnAddClick();
    void gridDataDblClick();
    // Space on the list: the selected records all marked for printing lose the mark; otherwise
    // they all get it.
    void togglePrintSelected();
    void btnCopyClick();
    void miDeleteClick();   // the tool bar's Delete
    void btnDeleteClick();  // the popup's Delete
    void miCheckPrintSelectedClick();
    void miUncheckPrintSelectedClick();
    void miCheckPrintAllClick();
    void miUncheckPrintAllClick();
    // The search dialog; the record chosen there becomes current.
    void btnSearchClick();
    // Shows the import wizard and reads the list again.
    void ImportData1Click();
    void ExportCheckData1Click();
    void btnNextClick();
    void btnBackClick();
    void btnHelpClick();
    // Reads the list again and keeps the current record.
    void reloadList();

signals:

private:
    void PopupMenu1Popup(const QPoint& pos);
    void setPrintSelected(bool print);
    void setPrintAll(bool print);
    // Runs a command; a failure is shown with its own message.
    void guarded(const std::function<void()>& command);
    int showDialog(TfrmDataDlg& dialog);

    platform::PageHost& host_;
    QLocale locale_;
    checkdata::CheckDataModel* model_ = nullptr;
    QTableView* gridData_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    QAction* miCheckPrintSelected_ = nullptr;
    DialogRunner runDialog_;
    SaveNameAsker askSaveName_;
};

} // namespace checkdata
