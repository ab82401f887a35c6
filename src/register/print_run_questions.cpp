// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/print_run_questions.h"

#include "platform/message_box.h"
#include "platform/settings.h"
#include "printing/print_run_hooks.h"
#include "register/check_register.h"
#include "store/database.h"
#include "store/statement.h"

#include <QDateTime>
#include <QDir>
#include <QInputDialog>
#include <QStringList>

namespace checkregister {

namespace {

// Settings group and key for the file-run switch. It is read with a default of false, so file runs
// stay out of the register until the switch is turned on.
const QString kGroup = QStringLiteral("Register");
const QString kRecordExports = QStringLiteral("RecordExports");

// Numbers of the current run in rowid order, which is the order the rows were inserted. Rows
// without a number are skipped, so this list can be shorter than runSize. The table name is quoted
// because CHECK is an SQL keyword.
QList<int> runNumbers(store::Database& db)
{
    QList<int> numbers;
    store::Statement q = db.prepare(QStringLiteral("SELECT CheckNo FROM \"check\" WHERE CheckNo IS NOT NULL ORDER BY rowid"));
    while (q.next())
        numbers << q.columnInt(0);
    return numbers;
}

// Counts every row of the run, numbered or not; 0 when the query returns no row.
qint64 runSize(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT count(*) FROM \"check\""));
    return q.next() ? q.columnInt64(0) : 0;
}

// Records of the run from `from` on, counted by their print rows.
bool spoiledHaveRecords(store::Database& db, int from)
{
    // Takes the earliest rowid carrying number ?1 and asks whether any row from there on joins a
    // data row. A number not in the run makes min() NULL, the comparison fails, and the result is
    // false.
    store::Statement q = db.prepare(QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM \"check\" AS c JOIN data AS d ON d.DataID = c.DataID "
        "WHERE c.rowid >= (SELECT min(rowid) FROM \"check\" WHERE CheckNo = ?1))"));
    q.bind(1, from);
    return q.next() && q.columnBool(0);
}

// For example, {105, 106} becomes "105, 106"; an empty list gives an empty string.
QString numberList(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

} // namespace

bool PrintRunQuestions::recordsExports()
{
    return platform::Settings::value(kGroup, kRecordExports, false).toBool();
}

void PrintRunQuestions::setRecordsExports(bool on)
{
    platform::Settings::setValue(kGroup, kRecordExports, on);
}

// Any exception blocks the print: the error is shown and false is returned.
bool PrintRunQuestions::beforePrint(QWidget*, platform::MessageBox& messages, store::Database& db)
{
    try {
        const QList<Repeat> found = repeats(db);
        if (found.isEmpty())
            return true;
        return messages.confirm(QStringLiteral("These checks may be issued twice:\n\n%1\n\nPrint them anyway?").arg(describe(found)));
    } catch (const std::exception& e) {
        messages.error(text::errorMessage(e));
        return false;
    }
}

void PrintRunQuestions::afterPrint(QWidget* parent, platform::MessageBox& messages, store::Database& db,
                                   const QString& output, bool toFile)
{
    // A run to a file is skipped unless the setting is on; printer runs always continue.
    if (toFile && !recordsExports())
        return;
    try {
        // An empty run asks nothing and records nothing.
        if (runSize(db) == 0)
            return;
        Run run;
        run.templateName = chosenTemplateName(db);
        run.output = toFile ? QDir::toNativeSeparators(output) : output;
        // Stored in UTC; RegisterDialog converts it to local time for display.
        run.printed = QDateTime::currentDateTimeUtc();
        // Cancel records nothing. Yes records the run with no first spoiled check. No goes on to
        // ask which check failed.
        const platform::MessageBox::Button answer = messages.ask(QStringLiteral("Did every check print correctly?"));
        if (answer == platform::MessageBox::Button::Cancel)
            return;
        if (answer == platform::MessageBox::Button::No) {
            const QList<int> numbers = runNumbers(db);
            // Without numbers there is no way to name the first spoiled check, so the run is not
            // recorded.
            if (numbers.isEmpty()) {
                messages.information(QStringLiteral("The checks of this run have no numbers, so the register cannot tell "
                                                    "them apart. Nothing was entered in the register."));
                return;
            }
            run.firstSpoiled = askFirstSpoiled(parent, numbers);
            if (!run.firstSpoiled)
                return;
            // The reprint question is asked only when the spoiled rows have data behind them.
            // Otherwise reprintSpoiled stays as Run initialises it.
            if (spoiledHaveRecords(db, *run.firstSpoiled))
                run.reprintSpoiled = messages.confirm(QStringLiteral("Print the spoiled checks again under the next check "
                                                                     "numbers? Their records stay marked for printing."));
        }
        // A run with nothing spoiled is recorded silently; the summary appears only when something
        // was voided.
        const RunOutcome outcome = recordRun(db, run);
        if (outcome.spoiled > 0) {
            QString text = QStringLiteral("%1 check(s) entered as printed, %2 as void (%3).")
                               .arg(outcome.printed)
                               .arg(outcome.spoiled)
                               .arg(spoiledReason());
            // For example, reprint numbers {107, 108} add "The spoiled checks will print as 107,
            // 108; …".
            if (!outcome.reprintNumbers.isEmpty())
                text += QStringLiteral("\nThe spoiled checks will print as %1; print again to issue them.")
                            .arg(numberList(outcome.reprintNumbers));
            messages.information(text);
        }
    } catch (const std::exception& e) {
        messages.error(text::errorMessage(e));
    }
}

std::optional<int> PrintRunQuestions::askFirstSpoiled(QWidget* parent, const QList<int>& numbers)
{
    QStringList items;
    for (int n : numbers)
        items << QString::number(n);
    bool ok = false;
    // A non-editable list with the first number preselected, so OK without a choice picks the
    // run's first check. Each item came from QString::number, so toInt() reads back the same
    // number.
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Spoiled Checks"),
                                                 QStringLiteral("The first check number that did not print correctly:"),
                                                 items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return chosen.toInt();
}

// Both hooks hold a copy of the shared_ptr, so the questions object lives as long as the hooks do.
// Passing null resets both hooks to their defaults.
void installPrintRunQuestions(std::shared_ptr<PrintRunQuestions> questions)
{
    printing::PrintRunHooks& hooks = printing::printRunHooks();
    if (!questions) {
        hooks = {};
        return;
    }
    hooks.beforePrint = [questions](QWidget* parent, platform::MessageBox& messages, store::Database& db) {
        return questions->beforePrint(parent, messages, db);
    };
    hooks.afterPrint = [questions](QWidget* parent, platform::MessageBox& messages, store::Database& db,
                                   const QString& output, bool toFile) {
        questions->afterPrint(parent, messages, db, output, toFile);
    };
}

} // namespace checkregister
