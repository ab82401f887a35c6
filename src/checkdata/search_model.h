// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace checkdata {

class CheckDataSearch;

// The search dialog's list: the records of a CheckDataSearch that the typed
// text matches, with the columns "Print", "Check No", "Date", "Payee",
// "Memo", "Amount" and "Amount In Words".
class SearchResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Print, CheckNo, CheckDate, Payee1, Memo1, Amount, AmountInWords, ColumnCount };

    // search must outlive the model. Lists every record with a text.
    explicit SearchResultModel(const CheckDataSearch& search, QObject* parent = nullptr);

    // Lists the records matching `typed` (a new search).
    void setTyped(const QString& typed);

    QString dataId(int row) const; // empty outside the list
    int rowOfDataId(const QString& dataId) const; // -1 when not listed

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CheckDataSearch& search_;
    std::vector<int> rows_; // positions in search_.records()
};

} // namespace checkdata
