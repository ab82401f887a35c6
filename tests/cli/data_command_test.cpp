// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli data as a user runs it: a real process over a real data folder, in the locale
// its environment names.

#include "printing/config_row.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/folder_protection.h"
#include "store/statement.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/release_key_iterations.h"
#include "text/numwords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same ID keys the template row and the config row that selects it, both written in
// addTemplate.
const QString kTemplateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");

// Each test gets a data folder opened with the default table password, holding the bundled MICR
// check template and the config that points at it. Every command runs as a separate quillmere-cli
// process.
class CliData : public testsupport::DataFolderTest {
protected:
    CliData() : DataFolderTest(store::defaultTablePassword(), QStringLiteral("data")) {}

    void SetUp() override
    {
        // addTemplate opens the folder with store::Database, so it must run after the base set-up.
        DataFolderTest::SetUp();
        addTemplate();
    }

    // Returns false to the base fixture. Each helper here opens its own store::Database in a local
    // scope, so no connection stays open in the test process while the CLI runs.
    bool opensDatabase() const override { return false; }

    // A data folder with a current template, as a user has it before printing.
    void makeFolder()
    {
        // Tests call this after removeRecursively, so the directory has to be created again before
        // DataFolder::create.
        ASSERT_TRUE(QDir().mkpath(folder()));
        store::DataFolder::create(folder(), store::defaultTablePassword());
        addTemplate();
    }

    void addTemplate()
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        // The template row stores the bundled JSON source byte for byte, under kTemplateId.
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Blank Stock Check on Top (MICR)")},
                                  {QStringLiteral("Template"), definition.readAll()}});
        // The config selects kTemplateId and supplies the routing and account numbers for the MICR
        // line.
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigTemplateID"), kTemplateId},
                                        {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                        {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456789C")}});
        testsupport::addStartRows(db);
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Truncate lets a test rewrite a name it already used. The full path is returned so the call
    // can sit directly in an argument list. A failed open only records a non-fatal failure.
    QString writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }

    struct Result {
        int status;
        QString out, err;
    };

    // QUILLMERE_PASSWORD inherited from the environment running the tests is always removed first,
    // so only the password passed here reaches the child. A null QString means none is set, while
    // an empty but non-null string sets an empty variable. HOME and XDG_CONFIG_HOME point into the
    // temporary directory, and LC_ALL fixes the locale, which defaults to en_US.UTF-8.
    Result cli(const QStringList& args, const char* locale = "en_US.UTF-8", const QString& password = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUILLMERE_PASSWORD"));
        if (!password.isNull())
            env.insert(QStringLiteral("QUILLMERE_PASSWORD"), password);
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // columns is pasted into the SQL text as is, so expressions such as COUNT(*) work. Rows come
    // back in rowid order, and SQL NULL becomes "<null>" so it can be told apart from an empty
    // string.
    std::vector<QStringList> records(const QString& columns) const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        std::vector<QStringList> rows;
        store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM data ORDER BY rowid").arg(columns));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.columnCount(); ++i)
                row << (q.isNull(i) ? QStringLiteral("<null>") : q.columnText(i));
            rows.push_back(row);
        }
        return rows;
    }

    // Maps each top-level file name, hidden ones included but not subdirectories, to its SHA-256
    // digest. Equal maps before and after a command show that no file at that level was changed,
    // added or removed.
    QMap<QString, QByteArray> folderHashes() const
    {
        QMap<QString, QByteArray> hashes;
        for (const QFileInfo& f : QDir(folder()).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            hashes.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return hashes;
    }
};

} // namespace

TEST_F(CliData, ImportedRecordsMarkedForPrintingArePrinted)
{
    // CRLF line ends and ';' between fields. German day.month dates appear with both four-digit
    // and two-digit years, and "1.234,50" uses a dot for thousands and a comma for decimals.
    const QString file = writeFile("run.csv",
                                   "Print;CheckNo;CheckDate;Payee1;Amount;AmountInWords\r\n"
                                   "t;101;05.03.2024;Jane Payee;1.234,50;Eintausend\r\n"
                                   "f;102;06.03.24;Not Marked;-7,25;\r\n");
    const Result r = cli({"data", "import", "--data-folder", folder(), "--file", file, "--delimiter", ";"}, "de_DE.UTF-8");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Imported 2 check record(s)"))) << r.out.toStdString();
    // Amounts are stored as whole numbers scaled by 10000: 1234.50 becomes 12345000 and -7.25
    // becomes -72500. "t" and "f" become 1 and 0, and PayeeCalc4 takes the Payee1 value.
    EXPECT_EQ(records(QStringLiteral("Print, CheckNo, CheckDate, PayeeCalc4, Amount")),
              (std::vector<QStringList>{{"1", "101", "2024-03-05", "Jane Payee", "12345000"},
                                        {"0", "102", "2024-03-06", "Not Marked", "-72500"}}));

    // The export writes what the import reads: in a fresh folder the same records come back.
    const Result exported = cli({"data", "export", "--data-folder", folder(), "--out", path("out.csv")}, "de_DE.UTF-8");
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(QLatin1String("Exported 2 check record(s)"))) << exported.out.toStdString();
    QFile csv(path("out.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(written.contains(QLatin1String("\"101\",\"05.03.2024\",\"Jane Payee\""))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("\"1234,5\""))) << written.toStdString();
    const std::vector<QStringList> first = records(QStringLiteral("Print, CheckNo, CheckDate, Payee1, Amount, AmountInWords"));
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    makeFolder();
    // The exported file is imported with no --delimiter option.
    const Result back = cli({"data", "import", "--data-folder", folder(), "--file", path("out.csv")}, "de_DE.UTF-8");
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    std::vector<QStringList> again = records(QStringLiteral("Print, CheckNo, CheckDate, Payee1, Amount, AmountInWords"));
    ASSERT_EQ(again.size(), first.size());
    // The export carries no print marks: the user marks the records again.
    for (size_t i = 0; i < again.size(); ++i) {
        // takeFirst removes the Print column, which must be NULL after the round trip; the
        // remaining columns must equal the first snapshot without its Print column.
        EXPECT_EQ(again[i].takeFirst(), "<null>");
        EXPECT_EQ(again[i], first[i].mid(1));
    }
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        // The comparison gives 1 for check 101 and 0 for every other record, so only Jane Payee's
        // check is marked.
        db.exec(QStringLiteral("UPDATE data SET Print = (CheckNo = 101)"));
        // The words in the language the checks print in (the file's "Eintausend" is not them).
        db.exec(QStringLiteral("UPDATE data SET AmountInWords = "
                               "'One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents' WHERE CheckNo = 101"));
    }

    // Runs under the default en_US locale, writing plain text so the payees can be searched for.
    const Result printed = cli({"print", "--data-folder", folder(), "--data", "--out", path("checks.txt"), "--format", "txt"});
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    QFile text(path("checks.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString checks = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(checks.contains(QLatin1String("Jane Payee"))) << checks.toStdString();
    EXPECT_FALSE(checks.contains(QLatin1String("Not Marked")));
}

TEST_F(CliData, BadInputIsRefusedAndLeavesTheFolderAsItWas)
{
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        // A record that already exists must survive every refused import unchanged, as checked
        // after the loop.
        store::TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("OLD")},
                                                              {QStringLiteral("CheckNo"), 1}});
    }
    const QString good = writeFile("good.csv", "CheckNo,Payee1\n5,Ann\n");
    const QString f = folder();
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"a value that does not convert",
         {"data", "import", "--data-folder", f, "--file", writeFile("bad.csv", "CheckNo,Amount\n7,1.5\n8,lots\n")},
         R"(Line 3 of the file, column "Amount": "lots" is not an amount)"},
        {"an unclosed quote", {"data", "import", "--data-folder", f, "--file", writeFile("open.csv", "CheckNo\n\"1\n")},
         "Terminating '\"' missing"},
        {"more fields than names", {"data", "import", "--data-folder", f, "--file", writeFile("wide.csv", "a\n1,2\n")},
         "Line 2 of the file has 2 fields"},
        {"without names a line longer than the export's", {"data", "import", "--data-folder", f, "--file",
          writeFile("long.csv", "1,2,3,4,5,6,7,8,9,10,11,12,13\n"), "--no-header"}, "13 fields, but there are only 12"},
        {"no such file", {"data", "import", "--data-folder", f, "--file", path("none.csv")}, "does not exist"},
        {"another delimiter", {"data", "import", "--data-folder", f, "--file", good, "--delimiter", "|"},
         "--delimiter is"},
        {"no file", {"data", "import", "--data-folder", f}, "missing --file"},
        {"no folder", {"data", "import", "--data-folder", path("nowhere"), "--file", good}, "does not exist"},
        {"no action", {"data"}, "choose \"import\" or \"export\""},
    };
    // Only these three cases are command-line errors that exit 2; refused input exits 1.
    const QStringList usage{"another delimiter", "no file", "no action"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = folderHashes();
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, usage.contains(QLatin1String(c.name)) ? 2 : 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_EQ(folderHashes(), before);
    }
    EXPECT_EQ(records(QStringLiteral("DataID")), std::vector<QStringList>{{"OLD"}});
}

TEST_F(CliData, AnImportKilledWhileWritingLeavesNoRecordOfIt)
{
    // The file is made large enough that the import is still writing when the journal appears and
    // the kill lands.
    constexpr int kLines = 60000;
    QByteArray file = "CheckNo,Payee1,Memo1,Amount\n";
    for (int i = 1; i <= kLines; ++i)
        file += QByteArray::number(i) + ",Payee " + QByteArray::number(i) + ",A memo long enough to fill pages,12.50\n";
    const QString source = writeFile("big.csv", file);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"),
            {"data", "import", "--data-folder", folder(), "--file", source});
    ASSERT_TRUE(p.waitForStarted());
    // The rollback journal of `data` exists from the first page the import writes until it commits.
    const QString journal = QDir(folder()).filePath(QStringLiteral("data.dat-journal"));
    // Polls every 2 ms. The state check ends the wait if the process exits before a journal is
    // ever seen.
    while (!QFile::exists(journal) && p.state() == QProcess::Running)
        p.waitForFinished(2);
    p.kill();
    p.waitForFinished();

    const qint64 count = records(QStringLiteral("COUNT(*)")).at(0).at(0).toLongLong();
    // Zero means the kill landed before the commit. The full count is accepted only when the
    // process had already ended normally, that is, when the loop stopped because it was no longer
    // running.
    EXPECT_TRUE(count == 0 || (count == kLines && p.exitStatus() == QProcess::NormalExit)) << count;
    // The folder is whole: the same file imports in full afterwards.
    if (count == 0) {
        const Result again = cli({"data", "import", "--data-folder", folder(), "--file", source});
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        EXPECT_EQ(records(QStringLiteral("COUNT(*)")).at(0).at(0).toLongLong(), kLines);
    }
}

// An export killed at any moment leaves no journal in the folder and, once the next export has
// run, no half-written file beside its target.
TEST_F(CliData, AnExportKilledAnywhereLeavesNothingBehind)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    const QString out = dir.filePath(QStringLiteral("exports/checks.csv"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(out).path()));
    const QStringList args{"data", "export", "--data-folder", folder(), "--out", out};
    // Sixteen runs, killed after 0, 10, … 150 ms, so the kill lands at different points of an
    // export.
    for (int delay = 0; delay <= 150; delay += 10) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill();
        p.waitForFinished();
    }
    // Only after a normal export must the target directory hold just checks.csv, with no temporary
    // file left from a killed run.
    const Result last = cli(args);
    ASSERT_EQ(last.status, 0) << last.err.toStdString();
    for (const QString& name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name.endsWith(QLatin1String(".dat")) || name == QLatin1String("main.db")) << name.toStdString();
    EXPECT_EQ(QDir(QFileInfo(out).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"checks.csv"});
}

TEST_F(CliData, ADamagedTableFileIsNamedWithTheEnginesOwnWordsBelow)
{
    const QString table = QDir(folder()).filePath(QStringLiteral("data.dat"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // data.dat is overwritten with 8192 bytes of one repeated value, so it is no longer a
        // table the engine can open.
        f.write(QByteArray(8192, '\x5a'));
    }
    const QMap<QString, QByteArray> before = folderHashes();
    const Result r = cli({"data", "export", "--data-folder", folder(), "--out", path("out.csv")});
    EXPECT_EQ(r.status, 1);
    // Qt may put a warning of its own before the command's lines.
    QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    // Drops any lines before the first one that starts with "quillmere-cli"; exactly two lines
    // must remain.
    while (!lines.isEmpty() && !lines.first().startsWith(QStringLiteral("quillmere-cli")))
        lines.removeFirst();
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    // The path is compared in native separators, as the message prints it.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("quillmere-cli data: The table file %1 cannot be opened")
                                        .arg(QDir::toNativeSeparators(table))))
        << r.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Restore"))) << r.err.toStdString();
    // The engine's text, indented, so that the first line is the message alone.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  ")) && lines[1].trimmed().size() > 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out.csv")));
    EXPECT_EQ(folderHashes(), before);
}

TEST_F(CliData, AProtectedFolderIsImportedAndExportedOnlyWithItsPassword)
{
    const QByteArray defaultKey = store::TableKey::rawKey(store::defaultTablePassword());
    // Sets the folder's own password, moving the folder from the default key, with 1000
    // iterations. The returned key is used at the end to open the tables directly.
    const QByteArray key =
        store::FolderProtection::setPassword(folder(), defaultKey, defaultKey, QStringLiteral("Pässword 1"), 1000);
    const QString csv = writeFile("in.csv", "CheckNo,Payee1,Amount\n501,Ünal Payee,12.50\n");
    // The file ends in a newline, and the "password file" case still succeeds, so the line end is
    // not part of the password read from the file.
    const QString rightFile = writeFile("pw.txt", "Pässword 1\n");
    const QStringList import = {"data", "import", "--data-folder", folder(), "--file", csv};
    const QStringList exportTo = {"data", "export", "--data-folder", folder(), "--out", path("out.csv")};

    const struct {
        const char* name;
        QStringList extra;
        const char* password; // in the environment; nullptr none
        const char* message;  // of a refusal; "" runs
    } cases[] = {
        {"no password", {}, nullptr, "protected by a password"},
        {"wrong password", {}, "pässword 1", "does not open"},
        {"password as an argument", {"--password", "Pässword 1"}, nullptr, "never taken as an argument"},
        {"missing password file", {"--password-file", path("none.txt")}, nullptr, "cannot read the password file"},
        {"environment", {}, "Pässword 1", ""},
        {"password file", {"--password-file", rightFile}, nullptr, ""},
    };
    int imported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty message means the case runs; QString::contains("") is true, so the stderr check
        // also holds for successful cases.
        const bool runs = !*c.message;
        const QString password = c.password ? QString::fromUtf8(c.password) : QString();
        const auto before = folderHashes();
        const Result in = cli(import + c.extra, "en_US.UTF-8", password);
        EXPECT_EQ(in.status, runs ? 0 : 1) << in.err.toStdString();
        EXPECT_TRUE(in.err.contains(QString::fromUtf8(c.message))) << in.err.toStdString();
        // Counts successful imports so far: the export must report 1 record after "environment"
        // and 2 after "password file".
        imported += runs ? 1 : 0;
        // Only refusals are checked against the hashes, since a successful import rewrites table
        // files.
        if (!runs) {
            EXPECT_EQ(folderHashes(), before);
        }
        QFile::remove(path("out.csv"));
        const Result out = cli(exportTo + c.extra, "en_US.UTF-8", password);
        EXPECT_EQ(out.status, runs ? 0 : 1) << out.err.toStdString();
        EXPECT_EQ(QFile::exists(path("out.csv")), runs);
        if (runs) {
            EXPECT_TRUE(out.out.contains(QStringLiteral("Exported %1 check record(s)").arg(imported))) << out.out.toStdString();
        }
    }
    // The records went in under the folder's key, and no table opens with the default one.
    store::Database db;
    // Opening with the default key must throw, and the folder's key must open. "Ünal Payee" coming
    // back intact shows the UTF-8 text survived.
    EXPECT_ANY_THROW(db.openWithRawKey(folder(), defaultKey));
    db.openWithRawKey(folder(), key);
    store::Statement q = db.prepare(QStringLiteral("SELECT count(*), min(Payee1) FROM data"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnInt(0), 2);
    EXPECT_EQ(q.columnText(1), QStringLiteral("Ünal Payee"));
}

TEST_F(CliData, ASpreadsheetFileIsImportedThroughItsMapAndNextMonthThroughTheSavedLayout)
{
    const QString march = writeFile("march.csv", "Date,Payee,Amount,Memo\n"
                                                 "03/05/2024,Ann Smith,\"$1,234.50\",Rent March\n"
                                                 "03/16/2024,Bob Jones,(20.00),Refund\n");
    const QString f = folder();

    // Columns that are not the program's are refused by name, and the folder stays as it was.
    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } refused[] = {
        {"no map", {"data", "import", "--data-folder", f, "--file", march},
         R"(The column(s) "Date", "Payee", "Memo" of the file are not check fields)"},
        {"a map that leaves columns out",
         {"data", "import", "--data-folder", f, "--file", march, "--map", "Date=CheckDate,Payee=Payee1"},
         R"(The map does not say where the column(s) "Memo" go.)"},
        {"no layout of that name", {"data", "import", "--data-folder", f, "--file", march, "--layout", "Rent"},
         R"(There is no saved layout "Rent"; none is saved.)"},
        {"no known column at all",
         {"data", "import", "--data-folder", f, "--file", writeFile("rent.csv", "Tenant,Unit\nAnn,4\n")},
         R"(The column(s) "Tenant", "Unit" of the file are not check fields)"},
        {"dates of another form",
         {"data", "import", "--data-folder", f, "--file", march, "--map", "Date=CheckDate,Payee=Payee1,Memo=Memo1",
          "--date-format", "d/m/yyyy"},
         R"(Line 3 of the file, column "Date": "03/16/2024" is not a date in the form d/m/yyyy)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = folderHashes();
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_EQ(folderHashes(), before);
    }
    // The message proposes a map for the file.
    EXPECT_TRUE(cli(refused[0].args).err.contains(QLatin1String(R"(--map "Date=CheckDate,Payee=Payee1,Amount=Amount,Memo=Memo1")")));

    // --decimal "." overrides the German locale, so "$1,234.50" reads as 1234.50. "(20.00)" reads
    // as -20.00 and is stored as -200000.
    const Result r = cli({"data", "import", "--data-folder", f, "--file", march, "--map",
                          "Date=CheckDate,Payee=Payee1,Amount=Amount,Memo=Memo1", "--date-format", "m/d/yyyy",
                          "--decimal", ".", "--save-layout", "Rent"},
                         "de_DE.UTF-8");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Imported 2 check record(s)"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String(R"(Saved the layout "Rent")"))) << r.out.toStdString();
    // The words are written as the check record dialog writes them, in the user's language.
    EXPECT_EQ(records(QStringLiteral("CheckDate, Payee1, PayeeCalc4, Memo1, Amount, AmountInWords")),
              (std::vector<QStringList>{
                  {"2024-03-05", "Ann Smith", "Ann Smith", "Rent March", "12345000",
                   TNumWords(QLocale(QLocale::German, QLocale::Germany)).EMoney(1234.5, true)},
                  {"2024-03-16", "Bob Jones", "Bob Jones", "Refund", "-200000", ""}}));

    // Next month: the layout alone, in the English locale; a column it does not know is refused.
    const QString april = writeFile("april.csv", "date,PAYEE,Amount,Memo\n4/5/2024,Cy Lee,7.25,Rent April\n");
    // Lower-case "rent" finds the saved "Rent", and the "date" and "PAYEE" headers match it
    // despite their case. The saved m/d/yyyy reads 4/5/2024 as 2024-04-05, and 7.25 is stored as
    // 72500 with English words.
    const Result next = cli({"data", "import", "--data-folder", f, "--file", april, "--layout", "rent"});
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_EQ(records(QStringLiteral("Payee1, CheckDate, Amount, AmountInWords")).back(),
              (QStringList{"Cy Lee", "2024-04-05", "72500", "Seven Dollars and Twenty Five Cents"}));
    const QString wider = writeFile("may.csv", "Date,Payee,Amount,Memo,Ref\n5/5/2024,Dee,1,Rent May,r5\n");
    const auto before = folderHashes();
    const Result more = cli({"data", "import", "--data-folder", f, "--file", wider, "--layout", "Rent"});
    EXPECT_EQ(more.status, 1);
    EXPECT_TRUE(more.err.contains(QLatin1String(R"(The layout "Rent" does not say where the column(s) "Ref" go.)")))
        << more.err.toStdString();
    EXPECT_EQ(folderHashes(), before);
    // Left out by the map, the same column is no obstacle.
    const Result skipped = cli({"data", "import", "--data-folder", f, "--file", wider, "--map",
                                "Date=CheckDate,Payee=Payee1,Memo=Memo1,Ref=", "--date-format", "m/d/yyyy"});
    ASSERT_EQ(skipped.status, 0) << skipped.err.toStdString();
    EXPECT_EQ(records(QStringLiteral("COUNT(*)")).at(0).at(0), "4");

    // The layout is kept in the folder: a backup carries it into another folder.
    ASSERT_EQ(cli({"backup", "--data-folder", f, "--out", path("layouts.zip")}).status, 0);
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    makeFolder();
    const Result restored = cli({"restore", "--data-folder", f, "--archive", path("layouts.zip")});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    const Result again = cli({"data", "import", "--data-folder", f, "--file", april, "--layout", "Rent"});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
}

TEST_F(CliData, AQifFileIsImportedWithoutItsDepositsUnlessAsked)
{
    // The first entry is a check: N gives its number, A the address line, M the memo, and S/$ the
    // split lines. The second entry has a positive T and NDEP, and is the deposit that is left out
    // by default.
    const QByteArray qif = "!Type:Bank\n"
                           "D1/ 5'24\nN1001\nPAcme Supply\nA12 Main St\nMInvoice 77\nT-1,234.50\n"
                           "SOffice\n$-1,000.00\nSInk\n$-234.50\n^\n"
                           "D1/ 6'24\nNDEP\nPPay day\nT2,000.00\n^\n";
    const QString file = writeFile("bank.qif", qif);
    const Result r = cli({"data", "import", "--data-folder", folder(), "--file", file});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Imported 1 check record(s)"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("Left out 1 deposit(s)"))) << r.out.toStdString();
    // The negative total -1,234.50 is stored as the positive 12345000. The A line becomes Payee2,
    // and D "1/ 5'24" becomes 2024-01-05.
    EXPECT_EQ(records(QStringLiteral("CheckNo, CheckDate, Payee1, Payee2, Memo1, Amount, AmountInWords")),
              (std::vector<QStringList>{{"1001", "2024-01-05", "Acme Supply", "12 Main St", "Invoice 77", "12345000",
                                         "One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents"}}));

    // By --format whatever the name, with the deposits.
    const QString text = writeFile("bank.txt", qif);
    // The .txt name would not select QIF, so --format qif is needed; --include-deposits makes both
    // entries import.
    const Result all = cli({"data", "import", "--data-folder", folder(), "--file", text, "--format", "qif",
                            "--include-deposits"});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains(QLatin1String("Imported 2 check record(s)"))) << all.out.toStdString();

    // A bad amount anywhere imports nothing.
    const auto before = folderHashes();
    const Result bad = cli({"data", "import", "--data-folder", folder(), "--file",
                            writeFile("bad.qif", qif + "D1/7'24\nPBob\nT-12..50\n^\n")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String(R"(Line 20 of the file, field "T": "-12..50" is not an amount)")))
        << bad.err.toStdString();
    EXPECT_EQ(folderHashes(), before);
    // The 1 record from the first import and the 2 from the second; the bad file adds nothing.
    EXPECT_EQ(records(QStringLiteral("COUNT(*)")).at(0).at(0), "3");
}
