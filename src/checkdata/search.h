// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace store {
class Database;
}

namespace checkdata {

// One check record as the search lists it.
struct SearchRecord {
    QString dataId;
    bool print = false;
    std::optional<int> checkNo;
    QDate checkDate; // invalid when the record has no date
    QString payee1;
    QString memo1;
    std::optional<text::Money> amount;
    QString amountInWords;
};

// The texts of a record that a search looks at: Payee1, Memo1, the check
// number, the amount as its shortest decimal text (12.5, 100, -3.25) and the
// date as m/d/yyyy, d/m/yyyy, yyyy/m/d and yyyy-m-d without leading zeros.
// An empty field gives no text.
QStringList searchTexts(const SearchRecord& record);

// Whether `text` contains a match of `typed` as the search box's pattern:
// "%" any run of characters, "_" any one character, no escape character,
// letters compared without regard to case. Both sides must already be case
// folded (QString::toCaseFolded).
bool containsPattern(QStringView foldedText, QStringView foldedTyped);

// Every record of `data`, read once, and the texts each can be found by. The
// search box narrows this snapshot on every keystroke instead of asking the
// database again: the dialog is modal, so nothing changes the records while
// it is open.
class CheckDataSearch {
public:
    // Reads the records in the list's order: check number (empty first),
    // then DataID. Throws store::StoreError.
    explicit CheckDataSearch(store::Database& db);

    const std::vector<SearchRecord>& records() const { return records_; }
    // Positions in records() of the records listed for `typed`, in order.
    std::vector<int> matching(const QString& typed) const;

private:
    std::vector<SearchRecord> records_;
    // The folded texts of every record, one after the other, each followed by
    // a NUL; recordStart_[r] is where record r's texts begin (one more entry
    // closes the last record). One buffer keeps a keystroke free of
    // allocations and lets a plain piece of text be found with one scan.
    QString texts_;
    std::vector<qsizetype> recordStart_;
};

// The DataID of every record of `data` that the search dialog lists when its box holds `typed`,
// in the list's order (check number, then DataID for equal or empty numbers).
QStringList matchingRecords(store::Database& db, const QString& typed);

} // namespace checkdata
