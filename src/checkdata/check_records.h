// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace store {
class Database;
}

namespace checkdata {

// The commands of the check data page over the `data` table, without a window. Every command
// that writes several rows runs in one transaction: it happens wholly or not at all. Failures
// throw store::StoreError with the user's message.

// The non-empty lines (a line of blanks counts as text) closed up and moved to the bottom of a
// four-line block: A, "", B, "" gives "", "", A, B.
QStringList CalculatedLines(const QStringList& lines);

// Sets PayeeCalc1..4 and MemoCalc1..4 of the record from its Payee1..4 and Memo1..4.
void FillCalculatedLines(QVariantMap& record);

// A new record as the check record dialog starts it: a new key, the next check number, ticked
// for printing; everything else empty.
QVariantMap NewRecord(store::Database& db);

// The record by its key, typed as store::TableRows gives it; empty when there is none.
QVariantMap FindRecord(store::Database& db, const QString& dataId);

// Saves a record confirmed in the dialog (inserted when its key is new, else updated) with its
// calculated lines, and when `count` is more than one adds count - 1 copies of it: each with a
// new key, ticked for printing, the next check number when the record has one (so copies follow
// the highest number in the table), and the MICR text of its own routing and account numbers
// and check number. All in one transaction. Returns the keys of the copies.
QStringList SaveRecord(store::Database& db, QVariantMap record, int count = 1);

// Copies each row: a new key, ticked for printing, the next check number when the source has
// one; every other value as in the source. Returns the new keys, in the order of `dataIds`.
QStringList CopyRecords(store::Database& db, const QStringList& dataIds);

// Deletes the rows; returns how many were deleted.
int DeleteRecords(store::Database& db, const QStringList& dataIds);

// Ticks or clears `Print` of the given rows, or of every row.
void SetPrint(store::Database& db, const QStringList& dataIds, bool print);
void SetPrintAll(store::Database& db, bool print);

// The short date format of the locale with a four-digit year, so that a date written in it
// reads back as the same date.
QString ExportDateFormat(const QLocale& locale);

// The file name the export writes: filterIndex 0 ("CSV Files") adds ".csv", any other ".txt",
// to a name without an extension; a name with an extension keeps it.
QString ExportFileName(const QString& chosen, int filterIndex);

// Writes every record, in check-number order, as CSV: a header line of the twelve field names,
// each value in double quotes with inner quotes doubled, UTF-8 with a byte-order mark, CR LF
// after every line. The amount in its shortest decimal form with the locale's decimal
// separator, the date in ExportDateFormat. The file is written beside its place and renamed
// over it, so a failure leaves any earlier file untouched. Returns the number of records.
qint64 exportCheckData(store::Database& db, const QString& path, const QLocale& locale);

} // namespace checkdata
