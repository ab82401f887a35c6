// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh data folder, files written beside it, and the `data` records read back as texts.

#include "store/statement.h"
#include "support/data_folder_test.h"

#include <QDate>
#include <QFile>
#include <QVariant>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class ImportFixture : public testsupport::DataFolderTest {
protected:
    ImportFixture() : DataFolderTest(QStringLiteral("test-key"), QStringLiteral("data")) {}

    QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("in.csv")) const
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // The given columns of every `data` record in stored order: money as 12.50, dates as
    // yyyy-MM-dd, booleans as true/false, null as <null>.
    std::vector<QStringList> records(const QStringList& columns)
    {
        std::vector<QStringList> rows;
        store::Statement q = db.prepare(QStringLiteral("SELECT \"%1\" FROM data ORDER BY rowid").arg(columns.join(QLatin1String("\",\""))));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < columns.size(); ++i) {
                const QString& c = columns[i];
                if (q.isNull(i))
                    row << QStringLiteral("<null>");
                else if (c == QLatin1String("Amount"))
                    row << q.columnMoney(i).toString();
                else if (c == QLatin1String("CheckDate"))
                    row << q.columnDate(i).toString(Qt::ISODate);
                else if (c == QLatin1String("Print"))
                    row << QString::fromLatin1(q.columnBool(i) ? "true" : "false");
                else
                    row << q.columnText(i);
            }
            rows.push_back(row);
        }
        return rows;
    }

    qint64 recordCount()
    {
        store::Statement q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM data"));
        q.next();
        return q.columnInt64(0);
    }
};
