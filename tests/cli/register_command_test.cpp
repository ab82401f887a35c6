// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli register, and print --record / --allow-reissue, as a user runs them: a real
// process over a real data folder.

#include "printing/config_row.h"
#include "store/statement.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/release_key_iterations.h"
#include "text/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The same id goes into the template row and into ConfigTemplateID, which ties the configuration
// to this template.
const QString kTemplateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");

class CliRegister : public testsupport::DataFolderTest {
protected:
    // Opens the data folder with the default table password.
    CliRegister() : DataFolderTest(store::defaultTablePassword(), QStringLiteral("data")) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        // An ASSERT failure in the base SetUp only returns from that function, so this check stops
        // the rest of the setup from running on a broken folder.
        if (HasFatalFailure())
            return;
        QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Blank Stock Check on Top (MICR)")},
                                  {QStringLiteral("Template"), definition.readAll()}});
        testsupport::addStartRows(db);
        // The routing and account numbers come back in `list` as "A021000021A / 123456C" and in
        // the CSV export as separate columns.
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigTemplateID"), kTemplateId},
                                        {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                        {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456C")}});
        // One check, D1, number 4711, marked to print. Its amount of 12345000 units is shown
        // everywhere below as 1234.50.
        store::TableRows::insert(db, QStringLiteral("data"),
                                 {{QStringLiteral("DataID"), QStringLiteral("D1")},
                                  {QStringLiteral("Print"), true},
                                  {QStringLiteral("CheckNo"), 4711},
                                  {QStringLiteral("CheckDate"), QDate(2024, 3, 5)},
                                  {QStringLiteral("Payee1"), QStringLiteral("Jane Payee")},
                                  {QStringLiteral("PayeeCalc4"), QStringLiteral("Jane Payee")},
                                  {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(12345000))},
                                  {QStringLiteral("AmountInWords"),
                                   QStringLiteral("One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents")}});
        // Closed so that the tool's processes can open the folder themselves.
        db.close();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    struct Result {
        int status;
        QString out, err;
    };

    // Each call starts a separate tool process. Home and settings stay in the temporary folder,
    // and QUILLMERE_PASSWORD is removed so the environment supplies no password. LC_ALL is fixed
    // so that short dates such as 3/5/24 are read the same way on every machine.
    Result run(const QString& command, const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QUILLMERE_PASSWORD"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), QStringList{command} + args);
        // On a timeout the expectation fails, but whatever output there is is still returned.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    Result reg(const QStringList& args) const { return run(QStringLiteral("register"), args); }

    // Opens its own connection on each call, so it sees what the tool committed. It returns the
    // first column of every row joined by spaces, with NULL shown as "-".
    QString query(const QString& sql) const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        QStringList values;
        store::Statement q = db.prepare(sql);
        while (q.next())
            values << (q.isNull(0) ? QStringLiteral("-") : q.columnText(0));
        return values.join(u' ');
    }

    // A recorded print sets Print back to 0. Setting it to 1 again makes the same check number due
    // for a second print.
    void markAgain() const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        db.exec(QStringLiteral("UPDATE data SET Print = 1"));
    }

    static QString fileText(const QString& fileName)
    {
        QFile f(fileName);
        // An unreadable file gives an empty string, so content checks fail instead of crashing.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(CliRegister, RecordedPrintEntersTheRegisterAndAReissueIsRefusedUnlessAllowed)
{
    // Without --record a file export stays out of the register.
    Result r = run(QStringLiteral("print"), {"--data-folder", folder(), "--data", "--out", path("plain.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The register table exists but is empty, so count(*) is "0".
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM \"register\"")), QStringLiteral("0"));

    r = run(QStringLiteral("print"), {"--data-folder", folder(), "--data", "--out", path("run.pdf"), "--record"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Recorded 1 check(s)"))) << r.out.toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT RegisterCheckNo || ' ' || RegisterStatus || ' ' || RegisterDataID FROM \"register\"")),
              QStringLiteral("4711 printed D1"));
    EXPECT_TRUE(query(QStringLiteral("SELECT RegisterOutput FROM \"register\"")).endsWith(QLatin1String("run.pdf")));
    // Recording cleared the row's Print flag.
    EXPECT_EQ(query(QStringLiteral("SELECT Print FROM data")), QStringLiteral("0"));

    markAgain();
    r = run(QStringLiteral("print"), {"--data-folder", folder(), "--data", "--out", path("again.pdf")});
    // The reissue is refused with status 1, naming the check, the payee and the amount already
    // paid, and the option that allows it. No output file is written.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("check number 4711"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("Jane Payee was paid 1234.50"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("--allow-reissue"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("again.pdf")));

    r = run(QStringLiteral("print"), {"--data-folder", folder(), "--data", "--out", path("again.pdf"), "--allow-reissue"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("again.pdf")));
}

TEST_F(CliRegister, ListVoidExportPositivePayAndFormats)
{
    ASSERT_EQ(run(QStringLiteral("print"), {"--data-folder", folder(), "--data", "--out", path("run.pdf"), "--record"}).status, 0);

    Result r = reg({"list", "--data-folder", folder()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("4711\t2024-03-05\tA021000021A / 123456C\tJane Payee\t1234.50\tprinted\n")))
        << r.out.toStdString();

    // Status 2 marks a command line that cannot be used; status 1 is a refusal based on the data,
    // such as a check not in the register.
    struct Refusal {
        const char* name;
        QStringList args;
        int status;
        const char* message;
    };
    const QString f = folder();
    const Refusal refusals[] = {
        {"no reason", {"void", "--data-folder", f, "--check", "4711", "--reason", " "}, 2, "--reason"},
        {"not a number", {"void", "--data-folder", f, "--check", "x", "--reason", "r"}, 2, "--check needs"},
        {"not printed", {"void", "--data-folder", f, "--check", "4712", "--reason", "r"}, 1, "not in the register"},
        {"bad status", {"list", "--data-folder", f, "--status", "gone"}, 2, "--status is"},
        {"bad date", {"positive-pay", "--data-folder", f, "--from", "soon", "--to", "2024-03-31", "--out", path("x")}, 2, "--from needs"},
        {"unknown layout", {"positive-pay", "--data-folder", f, "--format", "Nope", "--from", "2024-03-01", "--to", "2024-03-31",
                            "--out", path("x")}, 2, "unknown layout"},
        {"unknown action", {"erase", "--data-folder", f}, 2, "unknown"},
    };
    for (const Refusal& c : refusals) {
        const Result refused = reg(c.args);
        EXPECT_EQ(refused.status, c.status) << c.name;
        EXPECT_TRUE(refused.err.contains(QLatin1String(c.message))) << c.name << ": " << refused.err.toStdString();
    }
    // None of the refused positive-pay runs created the output file.
    EXPECT_FALSE(QFile::exists(path("x")));

    r = reg({"void", "--data-folder", folder(), "--check", "4711", "--reason", "torn in the printer"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = reg({"list", "--data-folder", folder(), "--status", "void"});
    EXPECT_TRUE(r.out.contains(QLatin1String("\tvoid\ttorn in the printer\n"))) << r.out.toStdString();

    r = reg({"export", "--data-folder", folder(), "--out", path("register.csv")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(fileText(path("register.csv")).contains(QLatin1String("4711,A021000021A,123456C,2024-03-05,Jane Payee,1234.50")));

    // Dates in the locale's short form too.
    r = reg({"positive-pay", "--data-folder", folder(), "--from", "3/5/24", "--to", "3/5/2024", "--out", path("issue.csv")});
    // Under en_US, "3/5/24" and "3/5/2024" both read as 2024-03-05.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Wrote 1 check(s), total 1234.50"))) << r.out.toStdString();
    // The check was voided above, so its status column is V. The account column shows 123456 for
    // the configured 123456C.
    EXPECT_EQ(fileText(path("issue.csv")),
              QStringLiteral("Account,Check Number,Issue Date,Amount,Payee,Status\r\n123456,4711,2024-03-05,1234.50,Jane Payee,V\r\n"));

    r = reg({"positive-pay", "--data-folder", folder(), "--format", "fixed width 80", "--from", "2024-03-01", "--to",
             "2024-03-31", "--out", path("issue.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Three lines, split on CRLF, each exactly 80 characters long.
    const QStringList lines = fileText(path("issue.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), 80);

    // The report of the register, as a text export of the report engine.
    r = reg({"report", "--data-folder", folder(), "--out", path("register.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("1 check(s), 1 page(s)"))) << r.out.toStdString();
    const QString report = fileText(path("register.txt"));
    // With the only check voided, the printed-and-not-void total is 0.00.
    for (const char* text : {"Check Register", "4711", "Jane Payee", "1,234.50", "void", "torn in the printer",
                             "Printed and not void: 0 check(s), total 0.00", "Void: 1 check(s)"})
        EXPECT_TRUE(report.contains(QLatin1String(text))) << text << "\n" << report.toStdString();

    r = reg({"formats"});
    // Each layout name is followed by a tab and its kind.
    EXPECT_EQ(r.out, QStringLiteral("plain CSV\tCSV\nfixed width 80\tfixed width\n"));
}
