// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data folder with an account in `config` and check records, for the register's tests.

#include "printing/config_row.h"
#include "printing/print_rows.h"
#include "register/check_register.h"
#include "store/statement.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QDate>
#include <QDateTime>

namespace testsupport {

inline const QString kRouting = QStringLiteral("A021000021A");
inline const QString kAccount = QStringLiteral("123456C");

class RegisterTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // If the base SetUp failed fatally, `db` is not usable, so the rows below are skipped and
        // the test ends on that failure instead.
        if (HasFatalFailure())
            return;
        addStartRows(db);
        // These routing and account numbers are what the positive pay output reads back; the
        // layout test in the window tests expects the account column to show 123456 for the stored
        // 123456C.
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigRoutingNumber"), kRouting},
                                        {QStringLiteral("ConfigAccountNumber"), kAccount}});
    }

    // A record marked for printing; cents in hundredths of the currency.
    void addRecord(const QString& id, int checkNo, const QString& payee, qint64 cents, bool print = true,
                   const QDate& date = QDate(2026, 11, 2))
    {
        // Amount is stored as `cents * 100` units of `text::Money`. For example, `addRecord(...,
        // 100)` is paid as 1.00, which is what the guard's question quotes for Ann. PayeeCalc4
        // gets the same payee as Payee1.
        store::TableRows::insert(db, QStringLiteral("data"),
                                 {{QStringLiteral("DataID"), id},
                                  {QStringLiteral("Print"), print},
                                  {QStringLiteral("CheckNo"), checkNo},
                                  {QStringLiteral("CheckDate"), date},
                                  {QStringLiteral("Payee1"), payee},
                                  {QStringLiteral("PayeeCalc4"), payee},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(cents * 100))},
                                  {QStringLiteral("AmountInWords"), QStringLiteral("Some Dollars")}});
    }

    // The print rows are built from the records and the config as they stand at the call. Call it
    // after every `addRecord`, and again after changing the Print marks, or the run works on stale
    // rows.
    void buildDataRows() { printing::PrintRows::MakeDataRows(db, printing::ConfigRow::read(db)); }

    // Records one run under fixed values: template "Voucher", output "Office Printer", and by
    // default 10:00 UTC on the records' default date. A null `firstSpoiled` means every check
    // printed; `reprint` chooses whether spoiled checks get new numbers. The outcome of
    // `recordRun` is passed back unchanged.
    checkregister::RunOutcome record(std::optional<int> firstSpoiled = std::nullopt, bool reprint = false,
                                     const QDateTime& when = QDateTime(QDate(2026, 11, 2), QTime(10, 0), Qt::UTC))
    {
        checkregister::Run run;
        run.templateName = QStringLiteral("Voucher");
        run.output = QStringLiteral("Office Printer");
        run.printed = when;
        run.firstSpoiled = firstSpoiled;
        run.reprintSpoiled = reprint;
        return checkregister::recordRun(db, run);
    }

    // Column values of `data` in rowid order.
    QStringList dataColumn(const char* column)
    {
        QStringList values;
        // The column name is spliced into the SQL text, so pass only literal column names from the
        // tests.
        store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM data ORDER BY rowid").arg(QLatin1String(column)));
        // A NULL becomes "<null>" so a test can tell it apart from an empty text value.
        while (q.next())
            values << (q.isNull(0) ? QStringLiteral("<null>") : q.columnText(0));
        return values;
    }

    // "number status" of every register row, in the register's order.
    QStringList statuses()
    {
        QStringList out;
        for (const checkregister::Entry& e : checkregister::list(db))
            out << QStringLiteral("%1 %2").arg(e.checkNo ? QString::number(*e.checkNo) : QStringLiteral("-"), e.statusText());
        return out;
    }
};

} // namespace testsupport
