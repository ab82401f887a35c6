// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/check_records.h"

#include "printing/micr_text.h"
#include "store/common_routines.h"
#include "store/database.h"
#include "store/output_target.h"
#include "store/store_error.h"
#include "store/table_rows.h"
#include "store/transaction.h"
#include "text/money.h"

#include <QDate>
#include <QFileInfo>

namespace checkdata {

namespace {

// Table and column names used by the commands here; they have to match the `data` table's own
// column names.
const QString kData = QStringLiteral("data");
const QString kDataId = QStringLiteral("DataID");
const QString kCheckNo = QStringLiteral("CheckNo");
const QString kPrint = QStringLiteral("Print");

// A check number counts only when the value is not null and its text is not all blanks, so a
// stored "" or "   " means the record has no number.
bool hasCheckNo(const QVariantMap& record)
{
    const QVariant v = record.value(kCheckNo);
    return !v.isNull() && !v.toString().trimmed().isEmpty();
}

// QVariant::toInt gives 0 for text that is not a number, so a non-numeric check number comes out
// as 0, not as nullopt.
std::optional<int> checkNoOf(const QVariantMap& record)
{
    if (!hasCheckNo(record))
        return std::nullopt;
    return record.value(kCheckNo).toInt();
}

// Reads prefix1..prefix4, for example Payee1..Payee4. A missing key reads as an empty string, so
// the list always has four entries.
QStringList lines(const QVariantMap& record, const QString& prefix)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i)
        out << record.value(prefix + QString::number(i)).toString();
    return out;
}

// A copy of `source` with a new key, ticked, and the next number when the source has one.
QVariantMap copyOf(store::Database& db, QVariantMap source)
{
    // The check number is asked of the database at the moment of copying. In SaveRecord each copy
    // is inserted before the next one is made.
    source.insert(kDataId, store::NewKeyText());
    source.insert(kPrint, true);
    if (hasCheckNo(source))
        source.insert(kCheckNo, store::NextCheckNo(db));
    return source;
}

// CSV quoting: a"b becomes "a""b".
QString quoted(QString value)
{
    value.replace(u'"', QStringLiteral("\"\""));
    return u'"' + value + u'"';
}

} // namespace

// The result is as long as the input, one blank per dropped line followed by the kept lines, so a
// caller that reads calc[0..3] must pass four lines.
QStringList CalculatedLines(const QStringList& lines)
{
    QStringList filled;
    for (const QString& line : lines)
        if (!line.isEmpty())
            filled << line;
    QStringList out;
    for (qsizetype i = filled.size(); i < lines.size(); ++i)
        out << QString();
    return out + filled;
}

void FillCalculatedLines(QVariantMap& record)
{
    for (const auto& [from, to] : {std::pair{QStringLiteral("Payee"), QStringLiteral("PayeeCalc")},
                                   std::pair{QStringLiteral("Memo"), QStringLiteral("MemoCalc")}}) {
        // lines() always yields four entries, so calc[i] for i in 0..3 is in range.
        const QStringList calc = CalculatedLines(lines(record, from));
        for (int i = 0; i < 4; ++i)
            record.insert(to + QString::number(i + 1), calc[i]);
    }
}

QVariantMap NewRecord(store::Database& db)
{
    // Dated today: a check without a date is no check.
    return {{kDataId, store::NewKeyText()},
            {kCheckNo, store::NextCheckNo(db)},
            {kPrint, true},
            {QStringLiteral("CheckDate"), QDate::currentDate()}};
}

// A missing row gives an empty map rather than an exception; callers test isEmpty().
QVariantMap FindRecord(store::Database& db, const QString& dataId)
{
    return store::TableRows::find(db, kData, kDataId, dataId).value_or(QVariantMap());
}

QStringList SaveRecord(store::Database& db, QVariantMap record, int count)
{
    // The calculated lines are rebuilt from Payee1..4 and Memo1..4 before writing, so the stored
    // calc lines follow the typed lines.
    FillCalculatedLines(record);
    const QString id = record.value(kDataId).toString();
    // This is checked before the transaction opens, so a record without a key writes nothing.
    if (id.isEmpty())
        throw store::StoreError(QStringLiteral("The check record has no key."));
    store::Transaction transaction(db);
    // An existing row gets every column of the map except the key; an unknown key inserts the
    // whole map.
    if (store::TableRows::find(db, kData, kDataId, id)) {
        QVariantMap changes = record;
        changes.remove(kDataId);
        store::TableRows::update(db, kData, kDataId, id, changes);
    } else {
        store::TableRows::insert(db, kData, record);
    }
    QStringList copies;
    // Copies chain from the saved record: count 3 gives two copies. Each copy gets its own MICR
    // because its check number differs, while the first saved record keeps whatever MICR it
    // carried.
    QVariantMap current = record;
    for (int i = 1; i < count; ++i) {
        current = copyOf(db, current);
        current.insert(QStringLiteral("MICR"),
                       printing::MicrText(current.value(QStringLiteral("DataRoutingNumber")).toString(),
                                          current.value(QStringLiteral("DataAccountNumber")).toString(),
                                          checkNoOf(current)));
        store::TableRows::insert(db, kData, current);
        copies << current.value(kDataId).toString();
    }
    // The commit comes only after the last copy, so a throw from any insert leaves the transaction
    // uncommitted.
    transaction.commit();
    return copies;
}

QStringList CopyRecords(store::Database& db, const QStringList& dataIds)
{
    store::Transaction transaction(db);
    QStringList copies;
    // Keys that have no row are skipped without error, so the result can be shorter than dataIds.
    for (const QString& id : dataIds) {
        const auto source = store::TableRows::find(db, kData, kDataId, id);
        if (!source)
            continue;
        const QVariantMap copy = copyOf(db, *source);
        store::TableRows::insert(db, kData, copy);
        copies << copy.value(kDataId).toString();
    }
    transaction.commit();
    return copies;
}

int DeleteRecords(store::Database& db, const QStringList& dataIds)
{
    store::Transaction transaction(db);
    int deleted = 0;
    // Adds up what remove reports for each key, so a key that matches no row adds nothing.
    for (const QString& id : dataIds)
        deleted += store::TableRows::remove(db, kData, kDataId, id);
    transaction.commit();
    return deleted;
}

void SetPrint(store::Database& db, const QStringList& dataIds, bool print)
{
    store::Transaction transaction(db);
    for (const QString& id : dataIds)
        store::TableRows::update(db, kData, kDataId, id, {{kPrint, print}});
    transaction.commit();
}

void SetPrintAll(store::Database& db, bool print)
{
    store::Transaction transaction(db);
    // A single UPDATE without a WHERE clause touches every row.
    db.prepare(QStringLiteral("UPDATE data SET Print = ?")).bind(1, print).exec();
    transaction.commit();
}

QString ExportDateFormat(const QLocale& locale)
{
    // Example: a short format d/M/yy becomes d/M/yyyy. A format that already holds yyyy is left as
    // it is.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString ExportFileName(const QString& chosen, int filterIndex)
{
    // Example: ("checks", 0) gives checks.csv, while ("checks.dat", 1) stays checks.dat.
    if (!QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + (filterIndex == 0 ? QStringLiteral(".csv") : QStringLiteral(".txt"));
}

qint64 exportCheckData(store::Database& db, const QString& path, const QLocale& locale)
{
    // The header names follow the SELECT's column order. The values below are read by index 0..11
    // in that same order.
    static const QStringList fields = {
        QStringLiteral("CheckNo"), QStringLiteral("CheckDate"), QStringLiteral("Payee1"), QStringLiteral("Payee2"),
        QStringLiteral("Payee3"),  QStringLiteral("Payee4"),    QStringLiteral("Memo1"),  QStringLiteral("Memo2"),
        QStringLiteral("Memo3"),   QStringLiteral("Memo4"),     QStringLiteral("Amount"), QStringLiteral("AmountInWords")};
    const QString dateFormat = ExportDateFormat(locale);
    const QString decimal = locale.decimalPoint();

    QStringList header;
    for (const QString& f : fields)
        header << quoted(f);
    QString out = header.join(u',') + QStringLiteral("\r\n");

    store::Statement q = db.prepare(
        QStringLiteral("SELECT CheckNo, CheckDate, Payee1, Payee2, Payee3, Payee4, Memo1, Memo2, Memo3, Memo4, "
                       "Amount, AmountInWords FROM data ORDER BY CheckNo, rowid"));
    qint64 records = 0;
    while (q.next()) {
        QStringList values;
        // A null check number or date is exported as an empty quoted field, not as 0 or an invalid
        // date.
        values << (q.isNull(0) ? QString() : QString::number(q.columnInt(0)));
        values << (q.isNull(1) ? QString() : q.columnDate(1).toString(dateFormat));
        // Columns 2..9 are Payee1..Payee4 and Memo1..Memo4, written as stored text.
        for (int c = 2; c <= 9; ++c)
            values << q.columnText(c);
        values << (q.isNull(10) ? QString() : q.columnMoney(10).toShortString(decimal));
        values << q.columnText(11);
        for (QString& v : values)
            v = quoted(v);
        out += values.join(u',') + QStringLiteral("\r\n");
        ++records;
    }

    // The byte-order mark goes first, then the UTF-8 text.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += out.toUtf8();
    store::OutputTarget::writeFile(path, bytes);
    return records;
}

} // namespace checkdata
