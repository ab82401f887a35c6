// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli as a user runs it: a real process, real files.

#include "report/definition.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

class CliRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Definition d;
        // Band is given its two values by position; the rows below fill this detail band.
        d.band(BandKind::Detail) = Band{true, 3.5};
        Element payee;
        payee.kind = ElementKind::Expression;
        payee.text = QStringLiteral("PayeeCalc4");
        d.addElement(payee);
        // The copy keeps payee's kind and geometry, and QRectF::moveLeft then sets the left edge
        // to 6.0 without changing the width, so the two elements sit side by side.
        Element amount = payee;
        amount.name.clear();
        // The amount is formatted by the template's own expression, so "1234.50" in the rows must
        // come out as "1,234.50" in every output format, as the CSV check in the first test shows.
        amount.text = QStringLiteral("FORMATNUMERIC('#,##0.00', Amount)");
        amount.geometry.moveLeft(6.0);
        d.addElement(amount);
        d.save(path("check.ctf"));
        // Quoted fields that hold commas ("Smith, Jane" and the long words) must each stay one
        // field. Row 1003 has a 3/7/2024 date and "1" for Print, and row 1004 has Print "no". The
        // first test expects all four rows to be counted.
        write("rows.csv", "CheckNo,CheckDate,PayeeCalc4,Amount,AmountInWords,Print\n"
                          "1001,2024-03-05,\"Smith, Jane\",1234.50,"
                          "\"One Thousand, Two Hundred, Thirty Four Dollars and Fifty Cents\",true\n"
                          "1002,2024-03-06,Acme Ltd,0.01,no Dollars and One Cent,true\n"
                          "1003,3/7/2024,Bob,99,Ninety Nine Dollars only,1\n"
                          "1004,2024-03-08,Eve,5,Five Dollars only,no\n");
    }

    // Every file the tests read or write is resolved inside the temporary directory, which is
    // removed when the fixture is destroyed.
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // If the open fails, ASSERT_TRUE records a fatal failure but returns only from this helper,
    // not from the calling test.
    void write(const char* name, const QByteArray& content) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Holds the exit code and the child's standard output and standard error, decoded as UTF-8.
    struct Result {
        int status;
        QString out, err;
    };

    // Runs the binary built in this tree and waits up to 60 seconds. A timeout fails the
    // expectation, but the code and output are still read and returned.
    Result cli(const QStringList& args) const
    {
        QProcess p;
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Builds "render --template T --rows R --out O" followed by any extra options. Index 2 is
    // always the template path, and a later test relies on that to swap templates.
    QStringList render(const char* rows, const char* out, QStringList extra = {}) const
    {
        return QStringList{QStringLiteral("render"), QStringLiteral("--template"), path("check.ctf"),
                           QStringLiteral("--rows"), path(rows), QStringLiteral("--out"), path(out)}
            + extra;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CliRender, WritesPdfByDefaultAndOtherFormatsOnRequest)
{
    const Result pdf = cli(render("rows.csv", "checks.pdf"));
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.out.contains(QLatin1String("4 row(s), 2 page(s)"))) << pdf.out.toStdString();
    QFile file(path("checks.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    const Result csv = cli(render("rows.csv", "checks.csv", {QStringLiteral("--format"), QStringLiteral("csv")}));
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    QFile csvFile(path("checks.csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QByteArray text = csvFile.readAll();
    EXPECT_TRUE(text.contains("1,234.50")) << text.constData();
    EXPECT_TRUE(text.contains("Smith, Jane")) << text.constData();

    // Without --format the extension of the output's name decides; --format outranks it.
    const struct {
        // out is the output name inside the directory, extra holds any added options, and starts
        // is the prefix the written file must begin with.
        const char* out;
        QStringList extra;
        const char* starts;
    } cases[] = {
        {"named.rtf", {}, "{\\rtf1"},
        {"named.HTML", {}, "<!DOCTYPE html>"},
        {"named.data", {}, "%PDF"},
        {"forced.rtf", {QStringLiteral("--format"), QStringLiteral("pdf")}, "%PDF"},
    };
    // named.HTML shows that the extension is matched regardless of case. named.data, whose
    // extension names no format, falls back to PDF. forced.rtf shows that --format pdf wins over a
    // .rtf name.
    for (const auto& c : cases) {
        const Result r = cli(render("rows.csv", c.out, c.extra));
        // The ASSERT ends the whole test at the first case that fails; the output name is streamed
        // to show which case it was.
        ASSERT_EQ(r.status, 0) << c.out << r.err.toStdString();
        QFile out(path(c.out));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.out;
        EXPECT_TRUE(out.readAll().startsWith(c.starts)) << c.out;
    }
}

TEST_F(CliRender, BadInputStopsWithAMessageAndWritesNothing)
{
    // Each file breaks one rule: a column that is not a field, an amount with six decimals,
    // February 30, a non-numeric CheckNo, and a data line with more fields than the header.
    write("unknown.csv", "CheckNo,Payee\n1,x\n");
    write("amount.csv", "CheckNo,Amount\n1,12.345678\n");
    write("date.csv", "CheckNo,CheckDate\n1,2024-02-30\n");
    write("number.csv", "CheckNo\nabc\n");
    write("fields.csv", "CheckNo\n1,2\n");
    // This template is valid JSON, but its only element has a name and no kind.
    write("bad.ctf", "{\"format\": \"quillmere-report\", \"formatVersion\": 1, \"elements\": [{\"name\": \"A\"}]}");
    // A header with no rows yields no pages, which counts as bad input (exit 1), not a usage
    // error.
    write("empty.csv", "CheckNo\n");

    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"unknown column", render("unknown.csv", "out.pdf"), "unknown column \"Payee\""},
        {"bad amount", render("amount.csv", "out.pdf"), "Line 2, column Amount: \"12.345678\" is not an amount"},
        {"bad date", render("date.csv", "out.pdf"), "column CheckDate: \"2024-02-30\" is not a date"},
        {"bad number", render("number.csv", "out.pdf"), "column CheckNo: \"abc\" is not a whole number"},
        {"too many fields", render("fields.csv", "out.pdf"), "line 2: 2 fields"},
        {"missing rows file", render("nothing.csv", "out.pdf"), "Cannot read"},
        {"no rows", render("empty.csv", "out.pdf"), "no pages"},
        {"unknown format", render("rows.csv", "out.pdf", {QStringLiteral("--format"), QStringLiteral("doc")}),
         "unknown format \"doc\""},
        {"unknown option", render("rows.csv", "out.pdf", {QStringLiteral("--colour"), QStringLiteral("red")}),
         "unknown option \"--colour\""},
        {"missing template", {QStringLiteral("render"), QStringLiteral("--template"), path("none.ctf"),
                              QStringLiteral("--rows"), path("rows.csv"), QStringLiteral("--out"), path("out.pdf")},
         "none.ctf"},
        {"unreadable template", {QStringLiteral("render"), QStringLiteral("--template"), path("bad.ctf"),
                                 QStringLiteral("--rows"), path("rows.csv"), QStringLiteral("--out"), path("out.pdf")},
         "element 'A': has no kind"},
        {"missing --out", {QStringLiteral("render"), QStringLiteral("--template"), path("check.ctf"),
                           QStringLiteral("--rows"), path("rows.csv")},
         "missing --out"},
        {"unknown command", {QStringLiteral("draw")}, "unknown command \"draw\""},
    };
    // A command line that cannot be used exits 2, with the synopsis; bad input exits 1.
    const QStringList usage{"unknown format", "unknown option", "missing --out", "unknown command"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        // Only the four cases named in usage count as command-line errors and must exit 2; every
        // other refusal exits 1.
        EXPECT_EQ(r.status, usage.contains(QLatin1String(c.name)) ? 2 : 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // All cases name the same out.pdf. Since no case may create it, nothing has to be removed
        // between iterations.
        EXPECT_FALSE(QFile::exists(path("out.pdf")));
    }
}

// An expression that fails is refused with the element, the check and the reason unless the user
// asks for the error marks; a MICR line a bank could not read is refused either way.
TEST_F(CliRender, ChecksThatWouldPrintErrorsAreRefused)
{
    // typo.ctf is check.ctf plus one element reading Check.Memmo1, a field the rows lack. "Check."
    // is six characters long, so the unknown name starts at position 7, which matches the expected
    // message.
    Definition d = Definition::load(path("check.ctf"));
    Element typo;
    typo.name = QStringLiteral("Memo");
    typo.kind = ElementKind::Expression;
    typo.text = QStringLiteral("Check.Memmo1");
    typo.geometry.moveTop(1.0);
    d.addElement(typo);
    d.save(path("typo.ctf"));
    Definition m = Definition::load(path("check.ctf"));
    Element micr;
    micr.name = QStringLiteral("MICR");
    micr.kind = ElementKind::Expression;
    micr.text = QStringLiteral("MICR");
    micr.geometry = QRectF(2.8125, 3.125, 5.375, 1.0 / 6.0);
    micr.style.font.family = QStringLiteral("GnuMICR");
    micr.style.font.pointSize = 12;
    m.addElement(micr);
    m.save(path("micr.ctf"));
    // In row 1002, "A0210-0021A" puts "-" as its 6th character (A, 0, 2, 1, 0, -). Row 1001 has no
    // such character, so the refusal names check 1002.
    write("micr.csv", "CheckNo,MICR\n1001,A021000021A  C123C  1001\n1002,A0210-0021A  C123C  1002\n");

    // Replaces the value after --template (index 2 of render's list) with another template,
    // keeping the same rows and out.pdf.
    auto withTemplate = [this](const char* templ, const char* rows, QStringList extra = {}) {
        QStringList args = render(rows, "out.pdf", extra);
        args[2] = path(templ);
        return args;
    };
    const struct {
        const char* name;
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {"unknown field", withTemplate("typo.ctf", "rows.csv"), 1,
         "check 1001, text (element \"Memo\"): Unknown field 'Memmo1' at position 7"},
        {"unknown field allowed", withTemplate("typo.ctf", "rows.csv", {QStringLiteral("--allow-errors")}), 0, ""},
        {"foreign MICR character", withTemplate("micr.ctf", "micr.csv"), 1,
         "check 1002, MICR line (element \"MICR\"): MICR line: \"-\" (the 6th character) is not an E-13B MICR "
         "character"},
        {"MICR refused even so", withTemplate("micr.ctf", "micr.csv", {QStringLiteral("--allow-errors")}), 1,
         "check 1002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // out.pdf must exist exactly when the exit code is 0. It is removed after each case so the
        // next case starts without it.
        EXPECT_EQ(QFile::exists(path("out.pdf")), c.status == 0);
        QFile::remove(path("out.pdf"));
    }
}

// The command line as Linux tools take it: "--option=value" and "--option value" alike, "--" to end
// the options, "COMMAND --help", and exit status 2 for a command line that cannot be used, 1 for
// input that fails, 0 for work done.
TEST_F(CliRender, CommandLineConventions)
{
    const QString tpl = path("check.ctf");
    const QString rows = path("rows.csv");
    const struct {
        const char* name;
        QStringList args;
        int status;
        const char* output;  // expected in standard output (status 0) or standard error
    } cases[] = {
        {"value in the next argument", {"render", "--template", tpl, "--rows", rows, "--out", path("a.pdf")}, 0, "4 row(s)"},
        {"value after =", {"render", "--template=" + tpl, "--rows=" + rows, "--out=" + path("b.pdf")}, 0, "4 row(s)"},
        {"-- ends the options", {"render", "--template", tpl, "--rows", rows, "--out", path("c.pdf"), "--"}, 0, "4 row(s)"},
        {"an argument after --", {"render", "--template", tpl, "--rows", rows, "--", "--out", path("e.pdf")}, 2,
         "unexpected argument \"--out\""},
        {"= on an option that is not known", {"render", "--template", tpl, "--rows", rows, "--colour=red"}, 2,
         "unknown option \"--colour\""},
        {"an option without its value", {"render", "--template", tpl, "--rows", rows, "--out"}, 2,
         "option \"--out\" needs a value"},
        {"a usage error shows the synopsis", {"render", "--rows", rows}, 2, "Usage: quillmere-cli render --template"},
        {"an input that fails", {"render", "--template", path("none.ctf"), "--rows", rows, "--out", path("f.pdf")}, 1,
         "cannot be read"},
        {"no command", {}, 2, "Usage: quillmere-cli COMMAND"},
        {"an unknown command", {"draw"}, 2, "unknown command \"draw\""},
        {"command --help", {"render", "--help"}, 0, "Usage: quillmere-cli render --template"},
        {"--help", {"--help"}, 0, "Commands:"},
        {"--version", {"--version"}, 0, "quillmere-cli " QUILLMERE_VERSION "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        // Successful runs are checked on standard output and failures on standard error, so help
        // and version text must go to stdout.
        EXPECT_TRUE((c.status == 0 ? r.out : r.err).contains(QString::fromUtf8(c.output)))
            << r.out.toStdString() << r.err.toStdString();
    }
    // Only the three successful render cases write files. In the "e.pdf" case, "--out" after "--"
    // is a plain argument and is rejected, and the "f.pdf" case names a template that does not
    // exist.
    for (const char* written : {"a.pdf", "b.pdf", "c.pdf"})
        EXPECT_TRUE(QFile::exists(path(written))) << written;
    for (const char* refused : {"e.pdf", "f.pdf"})
        EXPECT_FALSE(QFile::exists(path(refused))) << refused;
}
