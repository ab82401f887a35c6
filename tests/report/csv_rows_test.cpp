// SPDX-License-Identifier: GPL-3.0-or-later
// Print rows from a CSV file: rows read back a block at a time, in any order, equal what the file
// says; faults far into a file name their own line; a file changed under the reader is refused.
#include "report/check_columns.h"
#include "report/csv_rows.h"
#include "report/report_error.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using report::CsvFileRows;

namespace {

class CsvRows : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        const QString name = dir.filePath(QStringLiteral("rows.csv"));
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return name;
    }

    static QString errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir dir;
};

// Payees that put quoting, line ends inside fields, a leading byte-order mark character and
// non-Latin text across many block boundaries.
QString payeeOf(int row)
{
    switch (row % 5) {
    case 0: return QStringLiteral("Smith, Jane %1").arg(row);
    case 1: return QStringLiteral("Two\r\nlines %1").arg(row);
    case 2: return QStringLiteral("\ufeffmark %1").arg(row);
    case 3: return QStringLiteral("\u5317\u4eac \"quoted\" %1").arg(row);
    default: return QString(300, u'p') + QString::number(row);
    }
}

QByteArray field(const QString& text)
{
    QString quoted = text;
    return '"' + quoted.replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
}

} // namespace

TEST_F(CsvRows, LongFileReadsBackInAnyOrder)
{
    constexpr int kRows = 3000;
    QByteArray text("\xEF\xBB\xBF" "CheckNo,PayeeCalc4,Amount,CheckDate\r\n");
    for (int r = 0; r < kRows; ++r) {
        text += QByteArray::number(1000 + r) + ',' + field(payeeOf(r)) + ',' + QByteArray::number(r) + ".25,2024-03-"
                + QByteArray::number(1 + r % 28).rightJustified(2, '0') + (r % 2 ? "\r\n" : "\n");
        if (r % 700 == 0)
            text += "\n"; // a blank line is no row
    }
    const CsvFileRows rows(write(text));
    ASSERT_EQ(rows.rowCount(), kRows);
    const int checkNo = rows.columnIndex(QStringLiteral("CheckNo"));
    const int payee = rows.columnIndex(QStringLiteral("PayeeCalc4"));
    const int amount = rows.columnIndex(QStringLiteral("Amount"));
    const int date = rows.columnIndex(QStringLiteral("CheckDate"));
    // Texts longer than their column are cut as the store cuts them.
    const int payeeWidth = report::checkColumns()[size_t(payee)].width;
    ASSERT_LT(payeeWidth, 300);
    // Forward, backward and jumping, so that blocks are read again after leaving the cache.
    std::vector<int> order;
    for (int r = 0; r < kRows; ++r)
        order.push_back(r);
    for (int r = kRows - 1; r >= 0; r -= 7)
        order.push_back(r);
    for (int r = 0; r < kRows; r += 997)
        order.push_back((r * 31) % kRows);
    for (const int r : order) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows.value(r, checkNo).toInt(), 1000 + r);
        ASSERT_EQ(rows.value(r, payee).toString(), payeeOf(r).left(payeeWidth));
        ASSERT_EQ(rows.value(r, amount).value<report::Money>(), *report::Money::parse(QStringLiteral("%1.25").arg(r)));
        ASSERT_EQ(rows.value(r, date).toDate(), QDate(2024, 3, 1 + r % 28));
    }
    EXPECT_FALSE(rows.value(kRows, checkNo).isValid());
}

TEST_F(CsvRows, FaultsAnywhereNameTheirLine)
{
    QByteArray good("CheckNo,Amount\n");
    for (int r = 0; r < 4000; ++r)
        good += QByteArray::number(r) + ",1.50\n";
    struct Case {
        const char* name;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"bad amount deep in the file", good + "9,12.345678\n", "Line 4002, column Amount: \"12.345678\" is not an amount"},
        {"too many fields", good + "\n1,2,3\n", "line 4003: 3 fields, but the first line names 2 columns"},
        {"unterminated quote", good + "1,\"2\n3,4\n", "Error at 4002, 4: Terminating '\"' missing"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "is empty"},
        {"a byte that is not UTF-8", good + "7,\"Bj\xF6rn\"\n", "line 4002, column 6: a byte that is not UTF-8 (0xf6)"},
        {"a NUL in a field", good + QByteArray("8,1\0\n", 5), "line 4002, column 4: a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = write(c.text);
        const QString message = errorOf([&] { CsvFileRows rows(name); });
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
}

TEST_F(CsvRows, FileChangedWhileInUseIsRefused)
{
    QByteArray text("CheckNo\n");
    for (int r = 0; r < 20000; ++r)
        text += QByteArray::number(r) + '\n';
    const QString name = write(text);
    const CsvFileRows rows(name);
    ASSERT_EQ(rows.rowCount(), 20000);
    EXPECT_EQ(rows.value(0, 0).toInt(), 0);
    write(text.left(text.size() / 2));
    EXPECT_TRUE(errorOf([&] { rows.value(19999, 0); }).contains(QLatin1String("changed while it was being read")));
}
