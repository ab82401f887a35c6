// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/print_rows.h"

#include "printing/check_numbers.h"
#include "printing/config_row.h"
#include "printing/micr_text.h"
#include "printing/print_error.h"

#include "store/common_routines.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/transaction.h"

#include <QStringList>
#include <limits>
#include <vector>

namespace printing {

namespace {

// The account holder's lines of a print row and the `config` columns they come from, in the
// order the fallbacks are applied.
struct AccountLine {
    QString row;
    QString config;
};

// Built once on the first call and shared afterwards. The order is the four personal lines, the
// four banking lines, then account number, routing number and fractional, each paired with its
// `config` column. MakeDataRows lines up its lineAt and fallback vectors with this list by index.
const std::vector<AccountLine>& accountLines()
{
    static const std::vector<AccountLine> lines = [] {
        std::vector<AccountLine> l;
        for (int i = 1; i <= 4; ++i)
            l.push_back({QStringLiteral("DataPersonalInfo%1").arg(i), QStringLiteral("ConfigPersonalInfo%1").arg(i)});
        for (int i = 1; i <= 4; ++i)
            l.push_back({QStringLiteral("DataBankingInfo%1").arg(i), QStringLiteral("ConfigBankingInfo%1").arg(i)});
        l.push_back({QStringLiteral("DataAccountNumber"), QStringLiteral("ConfigAccountNumber")});
        l.push_back({QStringLiteral("DataRoutingNumber"), QStringLiteral("ConfigRoutingNumber")});
        l.push_back({QStringLiteral("DataFractional"), QStringLiteral("ConfigFractional")});
        return l;
    }();
    return lines;
}

// These are compared with AccountLine::row in MakeDataRows to pick out the two values that the
// MICR text is composed from.
const QString kRouting = QStringLiteral("DataRoutingNumber");
const QString kAccount = QStringLiteral("DataAccountNumber");

// The store keeps no difference between an empty text and no text.
QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A value made only of whitespace counts as blank, so a data line of spaces still takes the
// `config` fallback.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A NULL check number becomes no number rather than 0, so an unnumbered row is passed on as
// unnumbered, not as check 0.
std::optional<int> checkNoAt(const store::Statement& q, int column)
{
    return q.isNull(column) ? std::nullopt : std::optional<int>(q.columnInt(column));
}

// Joins the names, each passed through store::Schema::quote, with commas, ready for a SELECT or
// INSERT column list.
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << store::Schema::quote(n);
    return quoted.join(u',');
}

// Updates the named columns of one `check` row, addressed by rowid.
class RowUpdate {
public:
    // The statement is prepared once for all rows. With columns A and B it reads UPDATE "check"
    // SET A = ?1,B = ?2 WHERE rowid = ?3, so the rowid placeholder always comes right after the
    // last column.
    RowUpdate(store::Database& db, const QStringList& columns)
        : columns_(columns)
    {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << QStringLiteral("%1 = ?%2").arg(store::Schema::quote(columns[i])).arg(i + 1);
        statement_.emplace(db.prepare(QStringLiteral("UPDATE \"check\" SET %1 WHERE rowid = ?%2")
                                          .arg(sets.join(u','))
                                          .arg(columns.size() + 1)));
    }

    // Binds `values` in column order. The rowid is bound at the column count plus one, so the
    // caller must pass exactly one value per column.
    void run(qint64 rowid, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            statement_->bind(i + 1, values[i]);
        statement_->bind(int(columns_.size()) + 1, rowid);
        statement_->exec();
    }

private:
    QStringList columns_;
    std::optional<store::Statement> statement_;
};

// Runs inside the caller's transaction, and the range check comes before anything is deleted. A
// start one below the largest int with count 2 ends on the largest int and passes; count 3 would
// go one past it and throws.
void makeBlankRowsIn(store::Database& db, std::optional<int> start, int count)
{
    if (start && count > 0 && qint64(*start) + count - 1 > std::numeric_limits<int>::max())
        throw PrintError(QStringLiteral("The check numbers from %1 on would pass the largest check number, %2.")
                             .arg(*start)
                             .arg(std::numeric_limits<int>::max()));
    // Every existing print row is removed, so afterwards the run holds only the new blank rows.
    db.exec(QStringLiteral("DELETE FROM \"check\""));
    store::Statement insert = db.prepare(QStringLiteral("INSERT INTO \"check\" (DataID, Print, CheckNo) VALUES (?1, ?2, ?3)"));
    // Counted wider than the column: a run may end on the largest number itself.
    qint64 number = start.value_or(0);
    // A count of zero or less skips the loop and leaves `check` empty. Each row gets a fresh key
    // and is marked to print.
    for (int left = count; left > 0; --left) {
        insert.bind(1, store::NewKeyText());
        insert.bind(2, true);
        if (start)
            insert.bind(3, int(number++));
        else
            insert.bindNull(3);
        insert.exec();
    }
}

// Every account line of every row is overwritten, with NULL where `config` has no text for it, so
// earlier values never survive.
void completeBlankRowsIn(store::Database& db, const QVariantMap& config)
{
    QStringList columns;
    QVariantList values;
    for (const AccountLine& line : accountLines()) {
        columns << line.row;
        values << textValue(ConfigRow::text(config, line.config));
    }
    columns << QStringLiteral("MICR");
    // The MICR slot is last in both lists. It is refilled for each row because the MICR text
    // depends on that row's own check number.
    const int micrAt = int(values.size());
    values << QVariant();

    const QString routing = ConfigRow::text(config, QStringLiteral("ConfigRoutingNumber"));
    const QString account = ConfigRow::text(config, QStringLiteral("ConfigAccountNumber"));

    // All rows are collected before any update, so the select has finished stepping through
    // `check` before the table is written.
    std::vector<std::pair<qint64, std::optional<int>>> rows;
    store::Statement select = db.prepare(QStringLiteral("SELECT rowid, CheckNo FROM \"check\" ORDER BY rowid"));
    while (select.next())
        rows.emplace_back(select.columnInt64(0), checkNoAt(select, 1));

    RowUpdate update(db, columns);
    for (const auto& [rowid, checkNo] : rows) {
        values[micrAt] = textValue(PrintRowMicr(routing, account, checkNo));
        update.run(rowid, values);
    }
}

} // namespace

void PrintRows::MakeBlankRows(store::Database& db, std::optional<int> start, int count)
{
    store::Transaction transaction(db);
    makeBlankRowsIn(db, start, count);
    transaction.commit();
}

void PrintRows::MakeBlankRows(store::Database& db, const QString& startText, const QString& countText)
{
    MakeBlankRows(db, CheckNumbers::blankStart(startText), CheckNumbers::count(countText));
}

void PrintRows::CompleteBlankRows(store::Database& db, const QVariantMap& config)
{
    store::Transaction transaction(db);
    completeBlankRowsIn(db, config);
    transaction.commit();
}

void PrintRows::MakeCompleteBlankRows(store::Database& db, std::optional<int> start, int count,
                                      const QVariantMap& config)
{
    store::Transaction transaction(db);
    makeBlankRowsIn(db, start, count);
    completeBlankRowsIn(db, config);
    transaction.commit();
}

// The `data` table is selected with `check`'s column names, so every column of `check` must also
// exist in `data`.
void PrintRows::MakeDataRows(store::Database& db, const QVariantMap& config)
{
    store::Transaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM \"check\""));
    // By column names rather than by position, so that a table whose columns were added in
    // another order still gets each value in its own column.
    const QStringList names = store::Schema::table(QStringLiteral("check")).columnNames();
    const QString columns = quotedList(names);
    QStringList places;
    for (int i = 1; i <= names.size(); ++i)
        places << QStringLiteral("?%1").arg(i);

    // One pass: each marked row is read, completed and written once, so that the run holds one
    // row at a time and the new rows are written in one go at the end of the table.
    const int amountInWords = int(names.indexOf(QStringLiteral("AmountInWords")));
    const int checkNoColumn = int(names.indexOf(QStringLiteral("CheckNo")));
    const int micrAt = int(names.indexOf(QStringLiteral("MICR")));
    std::vector<int> lineAt;
    for (const AccountLine& line : accountLines())
        lineAt.push_back(int(names.indexOf(line.row)));
    // The columns left out of the straight copy are the ones computed below: the padded amount in
    // words, the MICR text and the eleven account lines.
    std::vector<bool> copied(size_t(names.size()), true);
    copied[size_t(amountInWords)] = copied[size_t(micrAt)] = false;
    for (const int at : lineAt)
        copied[size_t(at)] = false;
    // The config fallbacks are read once, indexed the same way as lineAt.
    std::vector<QString> fallback;
    for (const AccountLine& line : accountLines())
        fallback.push_back(ConfigRow::text(config, line.config));

    store::Statement select =
        db.prepare(QStringLiteral("SELECT %1 FROM data WHERE Print = 1 ORDER BY rowid").arg(columns));
    store::Statement insert =
        db.prepare(QStringLiteral("INSERT INTO \"check\" (%1) VALUES (%2)").arg(columns, places.join(u',')));
    while (select.next()) {
        for (int i = 0; i < names.size(); ++i)
            if (copied[size_t(i)])
                insert.bindColumn(i + 1, select, i);
        insert.bind(amountInWords + 1, PaddedAmountInWords(select.isNull(amountInWords) ? QString()
                                                                                       : select.columnText(amountInWords)));
        QString routing;
        QString account;
        // A blank data value takes the config value, and the value actually written is also the
        // one fed to the MICR text. For example, a row with a blank routing number gets the config
        // routing text both in its column and in its MICR.
        for (size_t i = 0; i < accountLines().size(); ++i) {
            const int at = lineAt[i];
            QString value = select.isNull(at) ? QString() : select.columnText(at);
            if (isBlank(value))
                value = fallback[i];
            if (accountLines()[i].row == kRouting)
                routing = value;
            else if (accountLines()[i].row == kAccount)
                account = value;
            insert.bind(at + 1, textValue(value));
        }
        // Composed from the routing and account numbers after the fallback and from the row's own
        // check number, which may be NULL.
        insert.bind(micrAt + 1, textValue(PrintRowMicr(routing, account, checkNoAt(select, checkNoColumn))));
        insert.exec();
    }
    transaction.commit();
}

// The blank-check flag decides the path. Completing only updates the rows `check` already holds,
// while the data path replaces whatever was there.
void PrintRows::Build(store::Database& db)
{
    const QVariantMap config = ConfigRow::read(db);
    if (config.value(QStringLiteral("ConfigBlank")).toBool())
        CompleteBlankRows(db, config);
    else
        MakeDataRows(db, config);
}

// Only MICR is written. As when completing blank rows, keys and check numbers are collected first
// and the updates follow; a NULL CheckNo is passed as no number.
void PrintRows::RewriteDataMicr(store::Database& db, const QString& routingNumber, const QString& accountNumber)
{
    store::Transaction transaction(db);
    std::vector<std::pair<qint64, std::optional<int>>> rows;
    store::Statement select = db.prepare(QStringLiteral("SELECT rowid, CheckNo FROM data ORDER BY rowid"));
    while (select.next())
        rows.emplace_back(select.columnInt64(0), checkNoAt(select, 1));
    store::Statement update = db.prepare(QStringLiteral("UPDATE data SET MICR = ?1 WHERE rowid = ?2"));
    for (const auto& [rowid, checkNo] : rows) {
        update.bind(1, textValue(MicrText(routingNumber, accountNumber, checkNo)));
        update.bind(2, rowid);
        update.exec();
    }
    transaction.commit();
}

// Returns 0 when the query yields no row.
qint64 PrintRows::Count(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT count(*) FROM \"check\""));
    return q.next() ? q.columnInt64(0) : 0;
}

bool PrintRows::FollowLastPrinted(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT max(CheckNo) FROM \"check\""));
    if (!q.next() || q.isNull(0))
        return false;
    // For example, a highest printed number of 1050 stores 1051 as ConfigCheckNo. A negative
    // highest is also left alone.
    const qint64 highest = q.columnInt64(0);
    // Past the largest check number there is no next one: the stored start stays.
    if (highest < 0 || highest >= CheckNumbers::kLargest)
        return false;
    ConfigRow::write(db, {{QStringLiteral("ConfigCheckNo"), int(highest + 1)}});
    return true;
}

QString PrintRows::PaddedAmountInWords(const QString& words)
{
    // Both statics are built on the first call, so the column width is read from the schema once.
    // With a width of 20, "One hundred" becomes "One hundred * * * * ": 11 letters, a blank, then
    // four "* " pairs.
    static const int width = store::Schema::table(QStringLiteral("check")).column(QStringLiteral("AmountInWords"))->width;
    static const QString stars = QStringLiteral("* ").repeated(62);
    return (words + u' ' + stars).left(width);
}

} // namespace printing
