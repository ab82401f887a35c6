// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <vector>

namespace store {
class Database;
}

namespace checkdata {

// The list of the check data page: every `data` record in check-number order, seven columns
// (Print, Check No, Date, Payee, Memo, Amount, Amount In Words). Opening reads only the order of
// the rows (their row ids, from the check number index); the shown values are read a block of
// rows at a time when the view first asks for them, so a table of a hundred thousand records
// opens and scrolls without a pause. The Print column is a check box whose change is saved at once.
// A record that breaks the check rules (no date, payee or amount, an amount not above zero, words
// missing or not matching the amount) shows in red, with the reasons as its tool tip.
class CheckDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Print, CheckNo, CheckDate, Payee, Memo, Amount, AmountInWords, ColumnCount };

    CheckDataModel(store::Database& db, const QLocale& locale, QObject* parent = nullptr);

    // Reads the records again.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    QString dataId(int row) const;
    // The row of the key, or -1.
    int rowOf(const QString& dataId) const;

    // Each column's share of the list's width, in percent.
    static QList<int> columnShares();

private:
    struct Row {
        QString id;
        bool print = false;
        bool hasCheckNo = false;
        int checkNo = 0;
        QDate date;
        QString payee;
        QString memo;
        bool hasAmount = false;
        qint64 amount = 0;
        QString words;
        QString problems;  // what keeps it from printing, one line each; empty when nothing
    };

    static constexpr int kBlock = 256;
    const Row& row(int index) const;

    store::Database& db_;
    QLocale locale_;
    std::vector<qint64> rowIds_;
    mutable QHash<int, std::vector<Row>> blocks_;
};

} // namespace checkdata
