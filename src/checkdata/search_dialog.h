// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace store {
class Database;
}

namespace checkdata {

class CheckDataSearch;
class SearchResultModel;

// "Search Check Data": lists the check records whose first payee or memo
// line, check number, amount or date contains the typed text, narrowing as
// the user types. The keys that move through the list work from the search
// box, so the user never has to leave it; Ok, Enter or a double-click ends
// with the selected record, Esc and the close box without.
class TfrmCheckDataSearch : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 19;
    static constexpr int kPageRows = 16; // rows moved by Page Up and Page Down

    // Reads the records once (throws store::StoreError) and lists them all.
    explicit TfrmCheckDataSearch(store::Database& db, QWidget* parent = nullptr);
    ~TfrmCheckDataSearch() override;

    // Makes the record with this key the selected row, when it is listed.
    void locate(const QString& dataId);
    // The key of the selected row; empty when the list is empty.
    QString selectedDataID() const;

public slots:
    void edtSearchChange();
    void btnOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void moveBy(int rows);
    void selectRow(int row);

    std::unique_ptr<CheckDataSearch> search_;
    SearchResultModel* model_ = nullptr;
    QLineEdit* edtSearch_ = nullptr;
    QTableView* gridSearch_ = nullptr;
    QPushButton* btnOk_ = nullptr;
};

// Runs the search dialog over `data` with the record currentDataId selected
// and returns the key of the record the user chose: empty when the dialog was
// cancelled or OK found no record.
// Throws store::StoreError when the records cannot be read.
QString searchCheckData(store::Database& db, const QString& currentDataId, QWidget* parent);

} // namespace checkdata
