// SPDX-License-Identifier: GPL-3.0-or-later
// From a spreadsheet to paper on the command line: a CSV file of dates, payees, amounts and memos
// is imported and printed; checks a bank would refuse stop the run with their check and field.

#include "printing/config_row.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/release_key_iterations.h"
#include "text/numwords.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The same ID keys the template row and the configuration that selects it.
const QString kTemplateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");

// Each test starts from a folder with one check template, read from the source tree, and a
// configuration that names it along with routing and account numbers.
class CliCheckRoute : public testsupport::DataFolderTest {
protected:
    CliCheckRoute() : DataFolderTest(store::defaultTablePassword(), QStringLiteral("data")) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Blank Stock Check on Top (MICR)")},
                                  {QStringLiteral("Template"), definition.readAll()}});
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigTemplateID"), kTemplateId},
                                        {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                        {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C")}});
        // The fixture's handle is closed, and every later step opens the folder through the
        // command line or a handle of its own.
        db.close();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    struct Result {
        int status;
        QString out, err;
    };

    Result cli(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUILLMERE_PASSWORD"));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        // The child's locale is pinned, so locale-dependent parsing and formatting do not change
        // with the machine running the tests.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QString writeCsv(const char* name, const QByteArray& body) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The header names the four columns in the order the rows give them, and lines end with
        // CRLF.
        f.write("CheckDate,Payee1,Amount,Memo1\r\n" + body);
        return f.fileName();
    }

    // The user marks the imported records for printing.
    void markAll() const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        // Every record is marked, so "print --data" has all imported checks to print.
        db.exec(QStringLiteral("UPDATE data SET Print = 1"));
    }

    void writeWords() const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        TNumWords words(QLocale(QLocale::English, QLocale::UnitedStates));
        // The updates are collected while the SELECT is being read and applied only afterward, so
        // the table is not written while the statement is still stepping.
        std::vector<QVariantMap> updates;
        store::Statement q = db.prepare(QStringLiteral("SELECT DataID, Amount, CheckNo FROM data ORDER BY rowid"));
        while (q.next())
            updates.push_back({{QStringLiteral("DataID"), q.columnText(0)},
                               {QStringLiteral("AmountInWords"), words.EMoney(q.columnMoney(1).toDouble(), false)},
                               {QStringLiteral("CheckNo"), q.isNull(2) ? 100 + int(updates.size()) : q.columnInt(2)}});
        for (QVariantMap values : updates) {
            const QString id = values.take(QStringLiteral("DataID")).toString();
            store::TableRows::update(db, QStringLiteral("data"), QStringLiteral("DataID"), id, values);
        }
    }

    int recordsWithoutWords() const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        store::Statement q = db.prepare(
            QStringLiteral("SELECT count(*) FROM data WHERE AmountInWords IS NULL OR trim(AmountInWords) = ''"));
        q.next();
        return q.columnInt(0);
    }

    static QString pdfText(const QString& file)
    {
        QProcess p;
        // pdftotext prints to "-", which is standard output. If the tool is missing, the text is
        // empty and the checks that follow fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

TEST_F(CliCheckRoute, ANegativeAmountAndAnEmptyPayeeAreRefusedWithTheirChecks)
{
    const QString file = writeCsv("bad.csv",
                                  "12/16/2025,Jane Payee,1234.56,Rent\r\n"
                                  "12/17/2025,Owed Back,-250.75,Refund\r\n"
                                  "12/18/2025,,99.00,Nobody\r\n");
    const Result imported = cli({"data", "import", "--data-folder", folder(), "--file", file});
    // The import accepts the bad rows. The refusal is expected at printing.
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    markAll();
    const Result printed = cli({"print", "--data-folder", folder(), "--data", "--out", path("bad.pdf")});
    EXPECT_EQ(printed.status, 1);
    // One refused check stops the whole run before any PDF is written.
    EXPECT_FALSE(QFileInfo::exists(path("bad.pdf"))) << "a refused run writes nothing";
    EXPECT_TRUE(printed.err.contains(QLatin1String("amount")) && printed.err.contains(QLatin1String("-250.75")))
        << printed.err.toStdString();
    EXPECT_TRUE(printed.err.contains(QLatin1String("the check has no payee"))) << printed.err.toStdString();
    // --allow-errors lets no such check through.
    const Result allowed = cli({"print", "--data-folder", folder(), "--data", "--allow-errors", "--out", path("bad.pdf")});
    EXPECT_EQ(allowed.status, 1);
    EXPECT_FALSE(QFileInfo::exists(path("bad.pdf")));
}

TEST_F(CliCheckRoute, ImportedChecksPrintWithTheirWords)
{
    const QString file = writeCsv("good.csv",
                                  "12/16/2025,Jane Payee,1234.56,Rent\r\n"
                                  "12/17/2025,John Builder,4321.09,Roof\r\n");
    const Result imported = cli({"data", "import", "--data-folder", folder(), "--file", file});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    markAll();
    const Result printed = cli({"print", "--data-folder", folder(), "--data", "--out", path("good.pdf")});
    // The first print fails only if the import left records without words. Either branch ends with
    // good.pdf written.
    if (recordsWithoutWords() > 0) {
        // Records without words (or numbers) never print: the run names them. The user writes them,
        // as the record dialog does, and prints again.
        EXPECT_EQ(printed.status, 1);
        EXPECT_TRUE(printed.err.contains(QLatin1String("the check has no amount in words"))) << printed.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path("good.pdf")));
        writeWords();
        const Result again = cli({"print", "--data-folder", folder(), "--data", "--out", path("good.pdf")});
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
    } else {
        ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    }
    const QString text = pdfText(path("good.pdf"));
    // The expected amounts use comma grouping, and the words follow the form TNumWords writes for
    // US English.
    for (const char* expected : {"Jane Payee", "1,234.56", "One Thousand, Two Hundred, Thirty Four Dollars and Fifty Six Cents",
                                 "John Builder", "4,321.09", "Four Thousand, Three Hundred, Twenty One Dollars and Nine Cents"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}
