// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/check_register.h"

#include "checkdata/check_records.h"
#include "printing/micr_text.h"
#include "report/csv_export.h"
#include "store/common_routines.h"
#include "store/database.h"
#include "store/output_target.h"
#include "store/statement.h"
#include "store/table_rows.h"
#include "store/transaction.h"

#include <QRegularExpression>

#include <limits>

namespace checkregister {

namespace {

// Times are kept as UTC text in this fixed form, so they sort and compare as text in SQL, as the
// repeat search does with RegisterPrinted.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ssZ");
constexpr int kRepeatDays = 30;

// An invalid time becomes empty text, which insertEntry stores as NULL.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(kTimeFormat) : QString();
}

// Empty or malformed text gives an invalid time. The parsed fields are then taken as UTC, matching
// how timeText writes them.
QDateTime timeFrom(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, kTimeFormat);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Keeps only the digits: "021-000 089" becomes "021000089", so spacing and dashes never stop two
// numbers from matching.
QString digits(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

bool sameAccount(const QString& routingA, const QString& accountA, const QString& routingB, const QString& accountB)
{
    return digits(routingA) == digits(routingB) && digits(accountA) == digits(accountB);
}

// Blank lines drop out, whitespace inside a line collapses and case is folded. For example "ACME
// Co", "", "Main St" gives "acme co" and "main st" joined by a newline, so the same payee typed
// differently still matches.
QString normalizedPayee(const QStringList& lines)
{
    QStringList parts;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            parts << line.simplified().toCaseFolded();
    return parts.join(u'\n');
}

// The amount in words without the asterisks that fill the rest of its line on the check.
QString bareWords(const QString& words)
{
    // Strips a trailing run of asterisks and the blanks around them: "One hundred * * * *" becomes
    // "One hundred". Asterisks inside the words stay.
    static const QRegularExpression padding(QStringLiteral("(\\s*\\*)+\\s*$"));
    QString bare = words;
    bare.remove(padding);
    return bare.trimmed();
}

// This order is the order in which readEntry reads columns by position. A column added to one must
// be added at the same place in the other.
QString columnList()
{
    QStringList c{QStringLiteral("RegisterID"), QStringLiteral("RegisterCheckNo"), QStringLiteral("RegisterRoutingNumber"),
                  QStringLiteral("RegisterAccountNumber"), QStringLiteral("RegisterCheckDate")};
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("RegisterPayee%1").arg(i);
    c << QStringLiteral("RegisterAmount") << QStringLiteral("RegisterAmountInWords");
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("RegisterMemo%1").arg(i);
    c << QStringLiteral("RegisterTemplateName") << QStringLiteral("RegisterOutput") << QStringLiteral("RegisterPrinted")
      << QStringLiteral("RegisterStatus") << QStringLiteral("RegisterReprintNo") << QStringLiteral("RegisterVoidReason")
      << QStringLiteral("RegisterVoided") << QStringLiteral("RegisterDataID") << QStringLiteral("RegisterRunID");
    return c.join(QStringLiteral(", "));
}

// Reads the columns with a running index in columnList's order. A NULL check number, date, amount
// or reprint number becomes an empty value, and an unrecognized status reads as Printed.
Entry readEntry(const store::Statement& q)
{
    Entry e;
    int i = 0;
    e.id = q.columnText(i++);
    e.checkNo = q.isNull(i) ? std::nullopt : std::optional<int>(q.columnInt(i));
    ++i;
    e.routingNumber = q.columnText(i++);
    e.accountNumber = q.columnText(i++);
    e.checkDate = q.isNull(i) ? QDate() : q.columnDate(i);
    ++i;
    for (int l = 0; l < 4; ++l)
        e.payee << q.columnText(i++);
    e.amount = q.isNull(i) ? std::nullopt : std::optional<text::Money>(q.columnMoney(i));
    ++i;
    e.amountInWords = q.columnText(i++);
    for (int l = 0; l < 4; ++l)
        e.memo << q.columnText(i++);
    e.templateName = q.columnText(i++);
    e.output = q.columnText(i++);
    e.printed = timeFrom(q.columnText(i++));
    e.status = statusFromName(q.columnText(i++)).value_or(Status::Printed);
    e.reprintNo = q.isNull(i) ? std::nullopt : std::optional<int>(q.columnInt(i));
    ++i;
    e.voidReason = q.columnText(i++);
    e.voided = timeFrom(q.columnText(i++));
    e.dataId = q.columnText(i++);
    e.runId = q.columnText(i++);
    return e;
}

// `where` is spliced into the SQL as given, and its ?1, ?2… take `values` in order. Results are
// ordered by check number, then print time text, then insertion order.
QList<Entry> select(store::Database& db, const QString& where, const QVariantList& values)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM \"register\" %2 ORDER BY RegisterCheckNo, RegisterPrinted, rowid")
                                        .arg(columnList(), where));
    for (int i = 0; i < values.size(); ++i)
        q.bind(i + 1, values[i]);
    QList<Entry> entries;
    while (q.next())
        entries << readEntry(q);
    return entries;
}

// An empty account matches every entry. Without a slash only the account digits are compared, so
// "12345" matches that account under any routing number. "021000089/12345" compares both the
// routing and the account digits.
bool accountMatches(const Entry& e, const QString& wanted)
{
    const QString w = wanted.trimmed();
    if (w.isEmpty())
        return true;
    const qsizetype slash = w.indexOf(u'/');
    if (slash < 0)
        return digits(w) == digits(e.accountNumber);
    return digits(w.left(slash)) == digits(e.routingNumber) && digits(w.mid(slash + 1)) == digits(e.accountNumber);
}

// A case-insensitive substring search over the payee and memo lines, the void reason, the account
// text, the status text, the check number and the amount with two decimals. An empty search
// matches everything.
bool searchMatches(const Entry& e, const QString& search)
{
    const QString s = search.trimmed();
    if (s.isEmpty())
        return true;
    QStringList texts = e.payee + e.memo;
    texts << e.voidReason << e.account() << e.statusText();
    if (e.checkNo)
        texts << QString::number(*e.checkNo);
    if (e.amount)
        texts << e.amount->toString(2);
    for (const QString& t : std::as_const(texts))
        if (t.contains(s, Qt::CaseInsensitive))
            return true;
    return false;
}

// The check's own date when it has one, else the day it was printed (in UTC). The result is
// invalid when neither is set.
QDate issueDate(const Entry& e)
{
    return e.checkDate.isValid() ? e.checkDate : e.printed.date();
}

// One more than the highest check number of the register, of `data` and of `check`.
int nextNumber(store::Database& db)
{
    // Starts at 0, so with all three tables empty or unnumbered the next number is 1. The throw
    // keeps highest + 1 from overflowing int.
    qint64 highest = 0;
    for (const char* sql : {"SELECT max(RegisterCheckNo) FROM \"register\"", "SELECT max(CheckNo) FROM data",
                            "SELECT max(CheckNo) FROM \"check\""}) {
        store::Statement q = db.prepare(QString::fromLatin1(sql));
        if (q.next() && !q.isNull(0))
            highest = std::max(highest, q.columnInt64(0));
    }
    if (highest >= std::numeric_limits<int>::max())
        throw RegisterError(QStringLiteral("There is no check number after %1.").arg(highest));
    return int(highest + 1);
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Empty texts and invalid times go in as NULL, and absent optional values leave their columns out
// of the row entirely. Payee and memo always get four columns each; QStringList::value gives empty
// text past the list's end, which is stored as NULL.
void insertEntry(store::Database& db, const Entry& e)
{
    QVariantMap row{{QStringLiteral("RegisterID"), e.id},
                    {QStringLiteral("RegisterRoutingNumber"), textOrNull(e.routingNumber)},
                    {QStringLiteral("RegisterAccountNumber"), textOrNull(e.accountNumber)},
                    {QStringLiteral("RegisterAmountInWords"), textOrNull(e.amountInWords)},
                    {QStringLiteral("RegisterTemplateName"), textOrNull(e.templateName)},
                    {QStringLiteral("RegisterOutput"), textOrNull(e.output)},
                    {QStringLiteral("RegisterPrinted"), textOrNull(timeText(e.printed))},
                    {QStringLiteral("RegisterStatus"), statusName(e.status)},
                    {QStringLiteral("RegisterVoidReason"), textOrNull(e.voidReason)},
                    {QStringLiteral("RegisterVoided"), textOrNull(timeText(e.voided))},
                    {QStringLiteral("RegisterDataID"), textOrNull(e.dataId)},
                    {QStringLiteral("RegisterRunID"), textOrNull(e.runId)}};
    if (e.checkNo)
        row.insert(QStringLiteral("RegisterCheckNo"), *e.checkNo);
    if (e.checkDate.isValid())
        row.insert(QStringLiteral("RegisterCheckDate"), e.checkDate);
    if (e.amount)
        row.insert(QStringLiteral("RegisterAmount"), QVariant::fromValue(*e.amount));
    if (e.reprintNo)
        row.insert(QStringLiteral("RegisterReprintNo"), *e.reprintNo);
    for (int i = 0; i < 4; ++i) {
        row.insert(QStringLiteral("RegisterPayee%1").arg(i + 1), textOrNull(e.payee.value(i)));
        row.insert(QStringLiteral("RegisterMemo%1").arg(i + 1), textOrNull(e.memo.value(i)));
    }
    store::TableRows::insert(db, QStringLiteral("register"), row);
}

// A print row of `check` as the register keeps it, and whether a `data` row has its key.
struct PrintedRow {
    Entry entry;
    bool isRecord = false;
};

// Reads `check` in row order, with one extra column: whether some `data` row has the print row's
// DataID. A row whose key no `data` row has comes back with an empty dataId, so nothing later
// updates `data` through it.
QList<PrintedRow> printRows(store::Database& db)
{
    QStringList c{QStringLiteral("DataID"), QStringLiteral("CheckNo"), QStringLiteral("CheckDate"),
                  QStringLiteral("DataRoutingNumber"), QStringLiteral("DataAccountNumber"), QStringLiteral("Amount"),
                  QStringLiteral("AmountInWords")};
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("Payee%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("Memo%1").arg(i);
    store::Statement q = db.prepare(
        QStringLiteral("SELECT %1, EXISTS (SELECT 1 FROM data WHERE data.DataID = c.DataID) FROM \"check\" AS c ORDER BY c.rowid")
            .arg(QStringLiteral("c.") + c.join(QStringLiteral(", c."))));
    QList<PrintedRow> rows;
    while (q.next()) {
        PrintedRow r;
        Entry& e = r.entry;
        e.dataId = q.columnText(0);
        e.checkNo = q.isNull(1) ? std::nullopt : std::optional<int>(q.columnInt(1));
        e.checkDate = q.isNull(2) ? QDate() : q.columnDate(2);
        e.routingNumber = q.columnText(3);
        e.accountNumber = q.columnText(4);
        e.amount = q.isNull(5) ? std::nullopt : std::optional<text::Money>(q.columnMoney(5));
        // The padding from PaddedAmountInWords is stripped, so the register keeps only the words.
        e.amountInWords = bareWords(q.columnText(6));
        for (int i = 0; i < 4; ++i)
            e.payee << q.columnText(7 + i);
        for (int i = 0; i < 4; ++i)
            e.memo << q.columnText(11 + i);
        r.isRecord = q.columnBool(15);
        if (!r.isRecord)
            e.dataId.clear();
        rows << r;
    }
    return rows;
}

} // namespace

// These names are what RegisterStatus holds and what list filters by.
QString statusName(Status status)
{
    switch (status) {
    case Status::Printed: return QStringLiteral("printed");
    case Status::Void: return QStringLiteral("void");
    case Status::Reprinted: return QStringLiteral("reprinted");
    }
    return {};
}

// Trimmed and case-insensitive, so " VOID " reads as Void. Unknown names give none.
std::optional<Status> statusFromName(const QString& name)
{
    for (Status s : {Status::Printed, Status::Void, Status::Reprinted})
        if (statusName(s).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

// Shows whichever number is present, or both as "routing / account". Empty when neither is set.
QString Entry::account() const
{
    if (routingNumber.isEmpty())
        return accountNumber;
    if (accountNumber.isEmpty())
        return routingNumber;
    return routingNumber + QStringLiteral(" / ") + accountNumber;
}

QString Entry::payeeText() const
{
    QStringList parts;
    for (const QString& line : payee)
        if (!line.trimmed().isEmpty())
            parts << line.trimmed();
    return parts.join(QStringLiteral(", "));
}

// A reprinted entry that has a number reads as "reprinted as 104"; without a number it is just the
// status name.
QString Entry::statusText() const
{
    if (status == Status::Reprinted && reprintNo)
        return QStringLiteral("reprinted as %1").arg(*reprintNo);
    return statusName(status);
}

QString spoiledReason()
{
    return QStringLiteral("spoiled in printing");
}

// Only the status filter runs in SQL; dates, account and search are applied to the fetched
// entries. When either date bound is set, an entry with no check date and no print time is left
// out.
QList<Entry> list(store::Database& db, const Filter& filter)
{
    QStringList where;
    QVariantList values;
    if (filter.status) {
        where << QStringLiteral("RegisterStatus = ?%1").arg(values.size() + 1);
        values << statusName(*filter.status);
    }
    const QString clause = where.isEmpty() ? QString() : QString(QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")));
    QList<Entry> all = select(db, clause, values);
    QList<Entry> shown;
    for (const Entry& e : std::as_const(all)) {
        const QDate day = issueDate(e);
        if (filter.from.isValid() && (!day.isValid() || day < filter.from))
            continue;
        if (filter.to.isValid() && (!day.isValid() || day > filter.to))
            continue;
        if (!accountMatches(e, filter.account) || !searchMatches(e, filter.search))
            continue;
        shown << e;
    }
    return shown;
}

std::optional<Entry> find(store::Database& db, const QString& registerId)
{
    const QList<Entry> found = select(db, QStringLiteral("WHERE RegisterID = ?1"), {registerId});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// Gives every print row one register entry under a shared run key. Rows before the first spoiled
// check count as printed, and their `data` rows lose the print mark. From that row on, entries are
// void as spoiled. Example: rows 101, 102 and 103 with firstSpoiled 102 give 101 printed and 102,
// 103 void. With reprintSpoiled and a highest number of 103 anywhere, the data rows of 102 and 103
// become 104 and 105, and their entries read reprinted as 104 and 105.
RunOutcome recordRun(store::Database& db, const Run& run)
{
    const QList<PrintedRow> rows = printRows(db);
    // A value of rows.size() means nothing was spoiled. The spoiled number is looked up before the
    // transaction opens, so an unknown number throws before anything is written.
    qsizetype spoiledFrom = rows.size();
    if (run.firstSpoiled) {
        spoiledFrom = -1;
        for (qsizetype i = 0; i < rows.size() && spoiledFrom < 0; ++i)
            if (rows[i].entry.checkNo == run.firstSpoiled)
                spoiledFrom = i;
        if (spoiledFrom < 0)
            throw RegisterError(QStringLiteral("Check number %1 is not one of the checks of this run.").arg(*run.firstSpoiled));
    }

    RunOutcome outcome;
    const QString runId = store::NewKeyText();
    store::Transaction transaction(db);
    store::Statement clearMark = db.prepare(QStringLiteral("UPDATE data SET Print = 0 WHERE DataID = ?1"));
    store::Statement renumber = db.prepare(QStringLiteral("UPDATE data SET CheckNo = ?1, MICR = ?2 WHERE DataID = ?3"));
    // Taken once, inside the transaction and before any renumbering, and only when something is
    // spoiled and reprinting was asked for. Spoiled rows then take consecutive numbers from it.
    int next = run.reprintSpoiled && spoiledFrom < rows.size() ? nextNumber(db) : 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Entry e = rows[i].entry;
        e.id = store::NewKeyText();
        e.runId = runId;
        e.templateName = run.templateName;
        e.output = run.output;
        e.printed = run.printed;
        if (i < spoiledFrom) {
            e.status = Status::Printed;
            ++outcome.printed;
            if (rows[i].isRecord) {
                clearMark.bind(1, e.dataId);
                clearMark.exec();
                // The reset lets the prepared statement run again with the next row's binding.
                clearMark.reset();
            }
        } else {
            e.status = Status::Void;
            e.voidReason = spoiledReason();
            e.voided = run.printed;
            ++outcome.spoiled;
            // A spoiled row without a `data` row has nothing to renumber, so it stays plain void.
            // Spoiled data rows keep their print mark, so they are among the rows printed next.
            if (run.reprintSpoiled && rows[i].isRecord) {
                e.status = Status::Reprinted;
                e.reprintNo = next;
                renumber.bind(1, next);
                renumber.bind(2, textOrNull(printing::MicrText(e.routingNumber, e.accountNumber, next)));
                renumber.bind(3, e.dataId);
                renumber.exec();
                renumber.reset();
                outcome.reprintNumbers << next;
                // Stops before ++next would overflow, but only when a further row remains. The
                // throw leaves the transaction uncommitted.
                if (next == std::numeric_limits<int>::max() && i + 1 < rows.size())
                    throw RegisterError(QStringLiteral("There is no check number after %1.").arg(next));
                ++next;
            }
        }
        insertEntry(db, e);
    }
    transaction.commit();
    return outcome;
}

// Only a Printed entry can be voided; void and reprinted entries both count as already void. The
// entry is read again after the update, so the caller gets the stored status, reason and time.
Entry voidEntry(store::Database& db, const QString& registerId, const QString& reason, const QDateTime& when)
{
    if (reason.trimmed().isEmpty())
        throw RegisterError(QStringLiteral("A check is voided with a reason."));
    std::optional<Entry> e = find(db, registerId);
    if (!e)
        throw RegisterError(QStringLiteral("The check is not in the register."));
    if (e->status != Status::Printed)
        throw RegisterError(QStringLiteral("Check %1 is already void.")
                                .arg(e->checkNo ? QString::number(*e->checkNo) : QStringLiteral("without a number")));
    store::TableRows::update(db, QStringLiteral("register"), QStringLiteral("RegisterID"), registerId,
                             {{QStringLiteral("RegisterStatus"), statusName(Status::Void)},
                              {QStringLiteral("RegisterVoidReason"), reason.trimmed()},
                              {QStringLiteral("RegisterVoided"), timeText(when)}});
    return *find(db, registerId);
}

// Searches only printed entries with this number, narrowed by the account as in accountMatches. If
// the number was printed for two accounts and no account is given, the error lists both so the
// user can name one.
Entry voidCheck(store::Database& db, int checkNo, const QString& reason, const QString& account, const QDateTime& when)
{
    if (reason.trimmed().isEmpty())
        throw RegisterError(QStringLiteral("A check is voided with a reason."));
    QList<Entry> printed;
    for (const Entry& e : select(db, QStringLiteral("WHERE RegisterCheckNo = ?1 AND RegisterStatus = ?2"),
                                 {checkNo, statusName(Status::Printed)}))
        if (accountMatches(e, account))
            printed << e;
    if (printed.isEmpty())
        throw RegisterError(QStringLiteral("Check %1 is not in the register as printed%2.")
                                .arg(checkNo)
                                .arg(account.trimmed().isEmpty() ? QString() : QStringLiteral(" for account %1").arg(account.trimmed())));
    if (printed.size() > 1) {
        QStringList accounts;
        for (const Entry& e : std::as_const(printed))
            accounts << e.account();
        throw RegisterError(QStringLiteral("Check %1 was printed for several accounts (%2): name the account.")
                                .arg(checkNo)
                                .arg(accounts.join(QStringLiteral("; "))));
    }
    return voidEntry(db, printed.first().id, reason, when);
}

// Only a Void entry qualifies. In one transaction, a new `data` row marked to print is made from
// the entry with the next free check number and its MICR text. The register entry then becomes
// Reprinted with that number, and the new row's key is returned.
QString reprintAsNewRecord(store::Database& db, const QString& registerId)
{
    const std::optional<Entry> e = find(db, registerId);
    if (!e)
        throw RegisterError(QStringLiteral("The check is not in the register."));
    if (e->status != Status::Void)
        throw RegisterError(e->status == Status::Printed ? QStringLiteral("Only a voided check is printed again: void it first.")
                                                         : QStringLiteral("The check was already printed again as %1.")
                                                               .arg(e->reprintNo.value_or(0)));
    store::Transaction transaction(db);
    const int number = nextNumber(db);
    QVariantMap record{{QStringLiteral("DataID"), store::NewKeyText()},
                       {QStringLiteral("Print"), true},
                       {QStringLiteral("CheckNo"), number},
                       {QStringLiteral("AmountInWords"), textOrNull(e->amountInWords)},
                       {QStringLiteral("DataRoutingNumber"), textOrNull(e->routingNumber)},
                       {QStringLiteral("DataAccountNumber"), textOrNull(e->accountNumber)},
                       {QStringLiteral("MICR"), textOrNull(printing::MicrText(e->routingNumber, e->accountNumber, number))}};
    if (e->checkDate.isValid())
        record.insert(QStringLiteral("CheckDate"), e->checkDate);
    if (e->amount)
        record.insert(QStringLiteral("Amount"), QVariant::fromValue(*e->amount));
    for (int i = 0; i < 4; ++i) {
        record.insert(QStringLiteral("Payee%1").arg(i + 1), textOrNull(e->payee.value(i)));
        record.insert(QStringLiteral("Memo%1").arg(i + 1), textOrNull(e->memo.value(i)));
    }
    // checkdata fills the record's calculated lines before the row is stored.
    checkdata::FillCalculatedLines(record);
    store::TableRows::insert(db, QStringLiteral("data"), record);
    store::TableRows::update(db, QStringLiteral("register"), QStringLiteral("RegisterID"), registerId,
                             {{QStringLiteral("RegisterStatus"), statusName(Status::Reprinted)},
                              {QStringLiteral("RegisterReprintNo"), number}});
    transaction.commit();
    return record.value(QStringLiteral("DataID")).toString();
}

// Checks each print row against the register in two ways, adding at most one repeat of each kind
// per row. The first is the same check number for the same account digits, under any status. The
// second, only for rows backed by `data` that have an amount, is a printed check of the same
// amount to the same normalized payee within the last kRepeatDays days.
QList<Repeat> repeats(store::Database& db, const QDate& today)
{
    QList<Repeat> found;
    store::Statement sameNumber = db.prepare(QStringLiteral(
        "SELECT RegisterRoutingNumber, RegisterAccountNumber, RegisterStatus, RegisterReprintNo FROM \"register\" "
        "WHERE RegisterCheckNo = ?1"));
    store::Statement samePayment = db.prepare(QStringLiteral(
        "SELECT RegisterCheckNo, RegisterPayee1, RegisterPayee2, RegisterPayee3, RegisterPayee4, RegisterPrinted "
        "FROM \"register\" WHERE RegisterAmount = ?1 AND RegisterStatus = ?2 AND RegisterPrinted >= ?3"));
    // An ISO date compared as text with the stored UTC times: every time on or after that day
    // sorts at or above it, because the date is their prefix.
    const QString since = today.addDays(-kRepeatDays).toString(Qt::ISODate);
    for (const PrintedRow& row : printRows(db)) {
        const Entry& e = row.entry;
        if (e.checkNo) {
            sameNumber.bind(1, *e.checkNo);
            while (sameNumber.next()) {
                if (!sameAccount(sameNumber.columnText(0), sameNumber.columnText(1), e.routingNumber, e.accountNumber))
                    continue;
                Entry held;
                held.status = statusFromName(sameNumber.columnText(2)).value_or(Status::Printed);
                held.reprintNo = sameNumber.isNull(3) ? std::nullopt : std::optional<int>(sameNumber.columnInt(3));
                found << Repeat{e.checkNo, e.payeeText(), e.amount,
                                QStringLiteral("check number %1 of account %2 is already in the register (%3)")
                                    .arg(*e.checkNo)
                                    .arg(e.account().isEmpty() ? QStringLiteral("without number") : e.account(), held.statusText())};
                break;
            }
            // Reset after each row so the statement can be bound again, including when the loop
            // broke early.
            sameNumber.reset();
        }
        if (row.isRecord && e.amount) {
            const QString payee = normalizedPayee(e.payee);
            samePayment.bind(1, *e.amount);
            samePayment.bind(2, statusName(Status::Printed));
            samePayment.bind(3, since);
            while (samePayment.next()) {
                QStringList lines;
                for (int i = 1; i <= 4; ++i)
                    lines << samePayment.columnText(i);
                if (normalizedPayee(lines) != payee)
                    continue;
                found << Repeat{e.checkNo, e.payeeText(), e.amount,
                                QStringLiteral("%1 was paid %2 with check %3 on %4")
                                    .arg(e.payeeText(), e.amount->toString(2),
                                         samePayment.isNull(0) ? QStringLiteral("without number") : samePayment.columnText(0),
                                         timeFrom(samePayment.columnText(5)).date().toString(Qt::ISODate))};
                break;
            }
            samePayment.reset();
        }
    }
    return found;
}

// One line per repeat, such as "Check 101: reason" or "Check without number: reason".
QString describe(const QList<Repeat>& repeats)
{
    QStringList lines;
    for (const Repeat& r : repeats)
        lines << QStringLiteral("Check %1: %2")
                     .arg(r.checkNo ? QString::number(*r.checkNo) : QStringLiteral("without number"), r.reason);
    return lines.join(u'\n');
}

// The template of the first `config` row. Empty when that row has no template key or the key
// matches no template.
QString chosenTemplateName(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral(
        "SELECT t.TemplateName FROM config AS c JOIN template AS t ON t.TemplateID = c.ConfigTemplateID ORDER BY c.rowid LIMIT 1"));
    return q.next() ? q.columnText(0) : QString();
}

// Builds the whole file in memory with CRLF line ends: one header line, then one line per entry in
// the order given, each field passed through CsvExporter::field. It is then written as UTF-8 in
// one call, and whatever OutputTarget::writeFile returns is passed back.
QString exportCsv(const QList<Entry>& entries, const QString& path)
{
    const auto field = [](const QString& text) { return report::CsvExporter::field(text); };
    QString csv = QStringLiteral("Check Number,Routing Number,Account Number,Check Date,Payee,Amount,Amount in Words,Memo,"
                                 "Template,Printed To,Printed,Status,Void Reason\r\n");
    for (const Entry& e : entries) {
        // Blank memo lines drop out, and the rest are joined with commas into a single field.
        QStringList memo;
        for (const QString& line : e.memo)
            if (!line.trimmed().isEmpty())
                memo << line.trimmed();
        const QStringList fields{e.checkNo ? QString::number(*e.checkNo) : QString(),
                                 e.routingNumber,
                                 e.accountNumber,
                                 e.checkDate.toString(Qt::ISODate),
                                 e.payeeText(),
                                 e.amount ? e.amount->toString(2) : QString(),
                                 e.amountInWords,
                                 memo.join(QStringLiteral(", ")),
                                 e.templateName,
                                 e.output,
                                 timeText(e.printed),
                                 e.statusText(),
                                 e.voidReason};
        QStringList out;
        for (const QString& f : fields)
            out << field(f);
        csv += out.join(u',') + QStringLiteral("\r\n");
    }
    return store::OutputTarget::writeFile(path, csv.toUtf8());
}

} // namespace checkregister
