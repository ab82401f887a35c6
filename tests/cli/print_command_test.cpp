// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli print as a user runs it: a real process over a real data folder.

#include "printing/config_row.h"
#include "text/money.h"
#include "store/statement.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/release_key_iterations.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Tests run quillmere-cli print, align-test and password as child processes against a data folder
// that DataFolderTest provides, opened here with the default table password. SetUp stores two
// shipped templates and a config row that selects one of them and gives the holder's line, routing
// number and account number. It also adds two data rows, of which only D1 is marked for printing,
// and then closes the database so the child process has the folder to itself. checkColumn reads
// back the check table, and tableHashes hashes every other table file, so tests can show that only
// check changes. The tests cover blank and data output, refused input with exit code 2 for
// unusable command lines and 1 for the rest, start positions, the alignment page, and setting,
// changing and clearing a password.
const QString kTemplateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");
const QString kTemplateName = QStringLiteral("Blank Stock Check on Top (MICR)");

class CliPrint : public testsupport::DataFolderTest {
protected:
    CliPrint() : DataFolderTest(store::defaultTablePassword(), QStringLiteral("data")) {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp leaves db unusable, so the rest of the setup is
        // skipped.
        DataFolderTest::SetUp();
        if (HasFatalFailure())
            return;

        // A shipped default template, as the template list copies it into `template`.
        QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        // The whole JSON file is stored as the Template value of the row.
        store::TableRows::insert(db, QStringLiteral("template"), {{QStringLiteral("TemplateID"), kTemplateId},
                                                                  {QStringLiteral("TemplateName"), kTemplateName},
                                                                  {QStringLiteral("Template"), definition.readAll()}});
        QFile threePerPage(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/three_per_page.json"));
        ASSERT_TRUE(threePerPage.open(QIODevice::ReadOnly));
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), QStringLiteral("3C4E0D2A9B7F41E6A5D8C1B2E3F40516")},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Three Checks per Page")},
                                  {QStringLiteral("Template"), threePerPage.readAll()}});
        // ConfigTemplateID makes kTemplateId the current template, so runs without --template use
        // the one-check sheet. The routing number and account number become the MICR line:
        // routing, two spaces, account, two spaces, check number, as in "A021000021A  123456C
        // 1001".
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigTemplateID"), kTemplateId},
                                        {QStringLiteral("ConfigPersonalInfo1"), QStringLiteral("Holder Name")},
                                        {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                        {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456C")}});
        // Only D1 has Print set, so a data run prints one check.
        store::TableRows::insert(db, QStringLiteral("data"),
                                 {{QStringLiteral("DataID"), QStringLiteral("D1")},
                                  {QStringLiteral("Print"), true},
                                  {QStringLiteral("CheckNo"), 4711},
                                  {QStringLiteral("CheckDate"), QDate(2024, 3, 5)},
                                  {QStringLiteral("PayeeCalc4"), QStringLiteral("Jane Payee")},
                                  {QStringLiteral("Amount"), QVariant::fromValue(store::Money::fromUnits(12345000))},
                                  {QStringLiteral("AmountInWords"),
                                   QStringLiteral("One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents")}});
        // D2 is unmarked. Its payee must never appear in output.
        store::TableRows::insert(db, QStringLiteral("data"), {{QStringLiteral("DataID"), QStringLiteral("D2")},
                                                              {QStringLiteral("Print"), false},
                                                              {QStringLiteral("CheckNo"), 4712},
                                                              {QStringLiteral("PayeeCalc4"), QStringLiteral("Not Marked")}});
        testsupport::addStartRows(db);
        // The program under test has the folder to itself.
        db.close();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    struct Result {
        int status;
        QString out, err;
    };

    // Prepends the print command to args.
    Result cli(const QStringList& args) const { return run(QStringLiteral("print"), args); }

    // Both password variables are removed, so a password reaches the child only through extraEnv
    // or a command-line argument.
    Result run(const QString& command, const QStringList& args, const QMap<QString, QString>& extraEnv = {}) const
    {
        QProcess p;
        // The command reads the table password from the program's settings: keep the user's own out.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QUILLMERE_PASSWORD"));
        env.remove(QStringLiteral("QUILLMERE_NEW_PASSWORD"));
        // The amount in words is checked in the locale the environment names.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        // The command name goes first, followed by its arguments.
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), QStringList{command} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Opens the folder with the default table password, so this works only while the folder has no
    // password of its own. Rows come in rowid order, which is insertion order. NULL becomes
    // "<null>" so that missing values can be compared as text.
    QStringList checkColumn(const char* name) const
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        QStringList values;
        // The column name is spliced straight into the SQL text.
        store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM \"check\" ORDER BY rowid").arg(QLatin1String(name)));
        while (q.next())
            values << (q.isNull(0) ? QStringLiteral("<null>") : q.columnText(0));
        return values;
    }

    // Every table file except `check`, the one a print run may rebuild.
    QMap<QString, QByteArray> tableHashes() const
    {
        QMap<QString, QByteArray> hashes;
        // Only regular files directly in the folder are hashed; QDir::Files does not recurse.
        for (const QFileInfo& f : QDir(folder()).entryInfoList(QDir::Files)) {
            if (f.fileName() == QLatin1String("check.dat"))
                continue;
            QFile file(f.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            hashes.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return hashes;
    }

    // Returns an empty string when the file cannot be opened, so a missing output fails the
    // contains checks instead of throwing.
    static QString fileText(const QString& fileName)
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

};

} // namespace

TEST_F(CliPrint, BlankChecksToPdfAreNumberedAndCarryTheHoldersLines)
{
    // The baseline is taken before the run, so the comparison afterwards covers everything except
    // check.dat.
    const QMap<QString, QByteArray> before = tableHashes();
    const Result r = cli({"--data-folder", folder(), "--blank", "--start", "1001", "--count", "3", "--out", path("blank.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // One check on top of each sheet.
    EXPECT_TRUE(r.out.contains(QLatin1String("3 check(s), 3 page(s)"))) << r.out.toStdString();
    QFile pdf(path("blank.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);

    // With --start 1001 and --count 3, the numbers run 1001, 1002 and 1003, one per row.
    EXPECT_EQ(checkColumn("CheckNo"), (QStringList{"1001", "1002", "1003"}));
    EXPECT_EQ(checkColumn("DataPersonalInfo1"), QStringList(3, QStringLiteral("Holder Name")));
    EXPECT_EQ(checkColumn("MICR").first(), "A021000021A  123456C  1001");
    EXPECT_EQ(tableHashes(), before) << "only the print rows change; the stored choices stay";

    // Without a start the blank checks carry no number and no MICR line: a template that prints
    // the MICR line refuses them.
    const Result unnumbered = cli({"--data-folder", folder(), "--blank", "--count", "2", "--out", path("blank.txt"),
                                   "--format", "txt", "--template", kTemplateName});
    EXPECT_EQ(unnumbered.status, 1);
    EXPECT_TRUE(unnumbered.err.contains(QLatin1String("the MICR line is empty"))) << unnumbered.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("blank.txt")));
    // The refused run still left the check table rebuilt with two unnumbered rows, and no file was
    // written.
    EXPECT_EQ(checkColumn("CheckNo"), (QStringList{"<null>", "<null>"}));
    EXPECT_EQ(checkColumn("MICR"), (QStringList{"<null>", "<null>"}));
}

TEST_F(CliPrint, DataChecksPrintTheMarkedRecords)
{
    const Result pdf = cli({"--data-folder", folder(), "--data", "--out", path("data.pdf")});
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.out.contains(QLatin1String("1 check(s)"))) << pdf.out.toStdString();
    QFile file(path("data.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const Result txt = cli({"--data-folder", folder(), "--data", "--out", path("data.txt"), "--format", "txt"});
    ASSERT_EQ(txt.status, 0) << txt.err.toStdString();
    const QString text = fileText(path("data.txt"));
    EXPECT_TRUE(text.contains(QLatin1String("Jane Payee"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Holder Name"))) << "the holder's lines come from config";
    EXPECT_TRUE(text.contains(QLatin1String("A021000021A  123456C  4711")));
    EXPECT_FALSE(text.contains(QLatin1String("Not Marked")));
    // Only the marked record reaches the check table.
    EXPECT_EQ(checkColumn("DataID"), QStringList{"D1"});
}

TEST_F(CliPrint, BadInputIsRefusedAndWritesNothing)
{
    const QString out = path("never.pdf");
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // Each case gives the command line and a fragment its error message must contain.
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const QString f = folder();
    // "numbers run over": from 2147483647, a second check would be number 2147483648, one more
    // than the largest 32-bit signed int. "start too large" fails on the value by itself. The
    // one-check sheet allows only position 1, and the three-check sheet allows positions 1 to 3.
    const Case cases[] = {
        {"missing folder", {"--data-folder", dir.filePath("nowhere"), "--data", "--out", out}, "does not exist"},
        {"folder without tables", {"--data-folder", empty, "--data", "--out", out}, "lacks the table(s)"},
        {"unknown template", {"--data-folder", f, "--data", "--template", "No Such Template", "--out", out}, "unknown template"},
        {"bad count", {"--data-folder", f, "--blank", "--count", "many", "--out", out}, "--count needs a whole number"},
        {"negative count", {"--data-folder", f, "--blank", "--count", "-2", "--out", out}, "--count needs a whole number"},
        {"zero start", {"--data-folder", f, "--blank", "--start", "0", "--count", "2", "--out", out}, "--start needs a whole number"},
        {"start too large", {"--data-folder", f, "--blank", "--start", "99999999999", "--count", "2", "--out", out}, "--start needs"},
        {"numbers run over", {"--data-folder", f, "--blank", "--start", "2147483647", "--count", "2", "--out", out}, "would pass"},
        {"no count", {"--data-folder", f, "--blank", "--out", out}, "missing --count"},
        {"both modes", {"--data-folder", f, "--blank", "--data", "--count", "1", "--out", out}, "either --blank or --data"},
        {"no mode", {"--data-folder", f, "--out", out}, "either --blank or --data"},
        {"numbers with data", {"--data-folder", f, "--data", "--count", "1", "--out", out}, "with --blank only"},
        {"unknown format", {"--data-folder", f, "--data", "--out", out, "--format", "doc"}, "unknown format"},
        {"no output", {"--data-folder", f, "--data"}, "missing --out"},
        {"zero blank checks", {"--data-folder", f, "--blank", "--count", "0", "--out", out}, "No check records to print"},
        {"start position of a one-check sheet", {"--data-folder", f, "--blank", "--count", "1", "--start-position", "2", "--out", out},
         "--start-position takes 1 to 1"},
        {"start position past the sheet",
         {"--data-folder", f, "--blank", "--count", "1", "--template", "Three Checks per Page", "--start-position", "4", "--out", out},
         "--start-position takes 1 to 3"},
        {"start position not a number", {"--data-folder", f, "--blank", "--count", "1", "--start-position", "two", "--out", out},
         "--start-position takes"},
        // Outputs that would replace a table, a folder or a device.
        {"out is a table file", {"--data-folder", f, "--data", "--out", f + "/data.dat"}, "is a file of the data folder"},
        {"out is the main database", {"--data-folder", f, "--data", "--out", f + "/main.db", "--format", "txt"}, "is a file of the data folder"},
        {"out is a side file", {"--data-folder", f, "--data", "--out", f + "/payee.dat-journal", "--format", "csv"}, "is a file of the data folder"},
        {"out is a folder", {"--data-folder", f, "--data", "--out", empty}, "is a folder"},
        {"out is a device", {"--data-folder", f, "--data", "--out", "/dev/null"}, "not a regular file"},
        {"out is a full device", {"--data-folder", f, "--data", "--out", "/dev/full", "--format", "xlsx"}, "not a regular file"},
        {"out links to a device", {"--data-folder", f, "--data", "--out", path("link.pdf")}, "not a regular file"},
        {"out links to a table", {"--data-folder", f, "--data", "--out", path("table-link.pdf"), "--format", "wmf"}, "is a file of the data folder"},
    };
    // Both links are made before the loop. The cases that use link.pdf and table-link.pdf depend
    // on them.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path("link.pdf")));
    ASSERT_TRUE(QFile::link(f + QStringLiteral("/memo.dat"), path("table-link.pdf")));
    // The command lines that cannot be used exit 2; the rest is bad input, exit 1.
    const QStringList usage{"unknown template", "bad count", "negative count", "zero start", "start too large",
                            "numbers run over", "no count", "both modes", "no mode", "numbers with data",
                            "unknown format", "no output", "start position of a one-check sheet",
                            "start position past the sheet", "start position not a number"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QByteArray> before = tableHashes();
        const Result r = cli(c.args);
        // A case named in usage must exit 2, and every other case must exit 1.
        EXPECT_EQ(r.status, usage.contains(QLatin1String(c.name)) ? 2 : 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // After every case: no output file, unchanged tables, an empty folder that is still empty,
        // no journal created, /dev/full still a device, and link.pdf still a link.
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(tableHashes(), before);
        EXPECT_TRUE(QDir(empty).isEmpty()) << "nothing is created in a folder without tables";
        EXPECT_FALSE(QFile::exists(f + QStringLiteral("/payee.dat-journal")));
        EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
        EXPECT_TRUE(QFileInfo(path("link.pdf")).isSymLink());
    }

    // Nothing marked for printing.
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        // Unmarks every data row, so a data run has nothing to print.
        db.exec(QStringLiteral("UPDATE data SET Print = 0"));
    }
    const Result none = cli({"--data-folder", folder(), "--data", "--out", out});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("No check records to print"))) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    // No current template.
    {
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        // Clears the current template. A blank run without --template then has no template to use
        // and exits 2.
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigTemplateID"), QVariant()}});
    }
    const Result noTemplate = cli({"--data-folder", folder(), "--blank", "--count", "1", "--out", out});
    EXPECT_EQ(noTemplate.status, 2);
    EXPECT_TRUE(noTemplate.err.contains(QLatin1String("name one with --template"))) << noTemplate.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

// Two checks on a sheet of three whose first two places are used: the first takes the last place
// of sheet 1, the second the top of sheet 2.
TEST_F(CliPrint, StartPositionUsesUpAPartlyUsedSheet)
{
    // Both runs share these arguments and differ only in --start-position and --out.
    const QStringList args{"--data-folder", folder(), "--blank", "--start", "1001", "--count", "2",
                           "--template", "Three Checks per Page", "--format", "txt"};
    const Result fromTop = cli(args + QStringList{"--out", path("top.txt")});
    ASSERT_EQ(fromTop.status, 0) << fromTop.err.toStdString();
    // Two checks from the top fit on one sheet of three.
    EXPECT_TRUE(fromTop.out.contains(QLatin1String("2 check(s), 1 page(s)"))) << fromTop.out.toStdString();
    const Result third = cli(args + QStringList{"--start-position", "3", "--out", path("third.txt")});
    ASSERT_EQ(third.status, 0) << third.err.toStdString();
    EXPECT_TRUE(third.out.contains(QLatin1String("2 check(s), 2 page(s)"))) << third.out.toStdString();
}

// The alignment test page of a data folder's template, read back from the PDF.
TEST_F(CliPrint, AlignTestWritesOneSheetWithVoidChecks)
{
    const QMap<QString, QByteArray> before = tableHashes();
    const Result r = run(QStringLiteral("align-test"), {"--data-folder", folder(), "--template", "Three Checks per Page",
                                                        "--out", path("align.txt"), "--format", "txt"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // One sheet of the three-check template gives exactly three VOID marks.
    EXPECT_EQ(fileText(path("align.txt")).count(QLatin1String("VOID")), 3);
    EXPECT_EQ(tableHashes(), before) << "the data folder is only read";
    const Result unknown =
        run(QStringLiteral("align-test"), {"--data-folder", folder(), "--template", "Nope", "--out", path("never.pdf")});
    // An unknown template is a usage error, exit 2, and no file is written.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("unknown template")));
    EXPECT_FALSE(QFile::exists(path("never.pdf")));
}

TEST_F(CliPrint, AProtectedFolderOpensOnlyWithItsPasswordFromAFileOrTheEnvironment)
{
    const QString data = folder();
    const QStringList print = {QStringLiteral("--data-folder"), data, QStringLiteral("--data"), QStringLiteral("--out"),
                               path("checks.csv"), QStringLiteral("--format"), QStringLiteral("csv")};
    auto writeFile = [this](const char* name, const QByteArray& text) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path(name);
    };
    // The new password contains a non-ASCII letter and ends with a newline, so it checks both
    // UTF-8 reading and trimming of the newline.
    const QString newFile = writeFile("new.txt", "N3w pässword\n");
    const QMap<QString, QString> oldPw{{QStringLiteral("QUILLMERE_PASSWORD"), QStringLiteral("s3cret")}};

    // Set from the environment.
    Result r = run(QStringLiteral("password"), {QStringLiteral("--data-folder"), data, QStringLiteral("--set")},
                   {{QStringLiteral("QUILLMERE_NEW_PASSWORD"), QStringLiteral("s3cret")}});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/folder.key")));
    store::Database db;
    // Once a password is set, the default key no longer opens the tables.
    EXPECT_ANY_THROW(db.open(data, store::defaultTablePassword()));

    // Each case adds arguments and environment to the same print command line and gives the
    // expected status and message fragment. The empty fragment of the passing cases is found in
    // any standard error.
    const struct {
        const char* name;
        QStringList extraArgs;
        QMap<QString, QString> env;
        int status;
        const char* message;
    } cases[] = {
        {"no password", {}, {}, 1, "protected by a password"},
        {"wrong password", {}, {{QStringLiteral("QUILLMERE_PASSWORD"), QStringLiteral("S3cret")}}, 1, "does not open"},
        {"password as an argument", {QStringLiteral("--password"), QStringLiteral("s3cret")}, oldPw, 1, "never taken as an argument"},
        {"environment", {}, oldPw, 0, ""},
        {"password file", {QStringLiteral("--password-file"), writeFile("old.txt", "s3cret\r\n")}, {}, 0, ""},
    };
    for (const auto& c : cases) {
        QFile::remove(path("checks.csv"));
        const Result p = run(QStringLiteral("print"), print + c.extraArgs, c.env);
        EXPECT_EQ(p.status, c.status) << c.name << ": " << p.err.toStdString();
        EXPECT_TRUE(p.err.contains(QString::fromLatin1(c.message))) << c.name << ": " << p.err.toStdString();
        // The output exists exactly when the run succeeds.
        EXPECT_EQ(QFile::exists(path("checks.csv")), c.status == 0) << c.name;
    }

    // The alignment page reads the folder's templates: the same rule.
    const QStringList align = {QStringLiteral("--data-folder"), data, QStringLiteral("--out"), path("align.pdf")};
    r = run(QStringLiteral("align-test"), align);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("protected by a password"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("align.pdf")));
    r = run(QStringLiteral("align-test"), align, oldPw);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("align.pdf")));

    // Change: the current password is needed, the new one comes from a file.
    const QStringList change = {QStringLiteral("--data-folder"), data, QStringLiteral("--set"),
                                QStringLiteral("--new-password-file"), newFile};
    // Without the current password, the change is refused even though the new one is given.
    r = run(QStringLiteral("password"), change);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("protected by a password"))) << r.err.toStdString();
    r = run(QStringLiteral("password"), change, oldPw);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // After the change, the old password fails and the new one opens the folder.
    EXPECT_EQ(run(QStringLiteral("print"), print, oldPw).status, 1);
    EXPECT_EQ(run(QStringLiteral("print"), print, {{QStringLiteral("QUILLMERE_PASSWORD"), QStringLiteral("N3w pässword")}}).status, 0);

    // Clear: the tables go back to the default key.
    r = run(QStringLiteral("password"), {QStringLiteral("--data-folder"), data, QStringLiteral("--clear")},
            {{QStringLiteral("QUILLMERE_PASSWORD"), QStringLiteral("N3w pässword")}});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/folder.key")));
    // folder.key is gone, the default key opens the tables again, and print works with no password
    // at all.
    EXPECT_NO_THROW(db.open(data, store::defaultTablePassword()));
    EXPECT_EQ(run(QStringLiteral("print"), print).status, 0);
}
