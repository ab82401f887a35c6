// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/error.h"
#include "text/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {
class Database;
}

// The check register: the `register` table, one row per check that went out or was voided.
// Rows are never deleted, only voided. Every change that writes several rows (a run, a reprint)
// runs in one transaction with the `data` rows it concerns: it happens wholly or not at all.
namespace checkregister {

// A request the register refuses: a check that is not there, a void without a reason.
class RegisterError : public text::Error {
public:
    using text::Error::Error;
};

enum class Status {
    Printed,   // went out
    Void,      // voided, with a reason
    Reprinted, // voided and printed again under another number (reprintNo)
};

QString statusName(Status status);                         // "printed", "void", "reprinted"
std::optional<Status> statusFromName(const QString& name); // any letter case

struct Entry {
    QString id;
    std::optional<int> checkNo;
    QString routingNumber;
    QString accountNumber;
    QDate checkDate;
    QStringList payee; // four lines
    std::optional<text::Money> amount;
    QString amountInWords;
    QStringList memo; // four lines
    QString templateName;
    QString output; // the printer, or the file the run was written to
    QDateTime printed;
    Status status = Status::Printed;
    std::optional<int> reprintNo;
    QString voidReason;
    QDateTime voided;
    QString dataId; // the check record the check was printed from; empty for blank checks
    QString runId;

    // The account as the user sees it: "routing / account", or the one that is given.
    QString account() const;
    // The payee lines that hold text, joined by ", ".
    QString payeeText() const;
    // "reprinted as 1044" and the like.
    QString statusText() const;
};

// What the register's list shows. Empty parts do not filter.
struct Filter {
    QDate from; // check date (or, without one, the day printed) on or after
    QDate to;   // ... on or before
    std::optional<Status> status;
    QString account;   // the account number, or "routing/account"; compared without blanks
    QString search;    // a text in the payee, memo, check number, amount or void reason
};

// The entries that pass the filter, by check number, then by the time printed.
QList<Entry> list(store::Database& db, const Filter& filter = {});
std::optional<Entry> find(store::Database& db, const QString& registerId);

// One run that reached its last page: the print rows in `check` as they were printed.
struct Run {
    QString templateName;
    QString output;          // the printer's name, or the file written
    QDateTime printed;       // when the run printed
    // From the first row with this check number on, every check came out spoiled.
    std::optional<int> firstSpoiled;
    // The spoiled checks of records get the next free numbers and stay marked for printing.
    bool reprintSpoiled = false;
};

struct RunOutcome {
    int printed = 0;
    int spoiled = 0;
    // The new numbers the spoiled checks of records were given, in order.
    QList<int> reprintNumbers;
};

// Records the print rows of `check` (rowid order): rows before the first spoiled check as
// printed, and for the checks of records (a `data` row with the same key) clears their Print
// marks; the spoiled rows as void ("spoiled in printing"), their records keep their marks and,
// with reprintSpoiled, take the numbers after the highest in the register and in `data`. One
// transaction. Throws RegisterError when firstSpoiled is no check number of the run.
RunOutcome recordRun(store::Database& db, const Run& run);

// The reason the register gives spoiled checks.
QString spoiledReason();

// Voids the printed check of that number (of the account, when several accounts issued it).
// Throws RegisterError without a reason, for a number not printed, or when the account is needed.
Entry voidCheck(store::Database& db, int checkNo, const QString& reason, const QString& account = {},
                const QDateTime& when = QDateTime::currentDateTimeUtc());
// The same by the row's key.
Entry voidEntry(store::Database& db, const QString& registerId, const QString& reason,
                const QDateTime& when = QDateTime::currentDateTimeUtc());

// A voided check's data as a new check record, marked for printing under the next check number;
// the register row becomes "reprinted as" that number. One transaction. Returns the new record's
// key. Throws RegisterError for a check that is not void.
QString reprintAsNewRecord(store::Database& db, const QString& registerId);

// A print row that the register says would pay twice.
struct Repeat {
    std::optional<int> checkNo;
    QString payee;
    std::optional<text::Money> amount;
    QString reason; // "check number 1001 of account ... is already in the register ..."
};

// The guard against paying twice, over the print rows in `check`: a check number that the
// register already holds for the same account (any status), and a check of a record whose payee
// and amount equal a check printed in the 30 days up to `today`.
QList<Repeat> repeats(store::Database& db, const QDate& today = QDate::currentDate());
// The repeats as lines for a message.
QString describe(const QList<Repeat>& repeats);

// The name of the template chosen in the `config` row; empty when none is.
QString chosenTemplateName(store::Database& db);

// Writes the entries as CSV (UTF-8, a header line, CR LF), through the output guard, atomically.
// Returns the file written.
QString exportCsv(const QList<Entry>& entries, const QString& path);

} // namespace checkregister
