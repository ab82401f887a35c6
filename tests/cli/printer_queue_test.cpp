// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a printer queue from the command line, against a print server of the test's own: a
// cupsd on a private socket, with its configuration, spool and output in a temporary folder, and a
// PDF queue whose default paper is A4. What the queue made is read back from its PDF files.

#include "report/definition.h"
#include "support/print_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>

using namespace report;

namespace {

using namespace testsupport;
const QString kQueue = kPdfQueue;

class PrinterQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = PrintServer::start(whyNot_);
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!server_)
            GTEST_SKIP() << "no print server of the test's own: " << whyNot_.toStdString();
        ASSERT_TRUE(dir.isValid());
        Definition d;
        d.page.title = QStringLiteral("Payroll");
        d.band(BandKind::Detail) = Band{true, 3.5};
        Element memo;
        memo.kind = ElementKind::Expression;
        memo.text = QStringLiteral("Memo1");
        memo.geometry = QRectF(1.0, 1.0, 3.0, 0.25);
        d.addElement(memo);
        Element number = memo;
        number.name.clear();
        number.text = QStringLiteral("CheckNo");
        number.geometry.moveLeft(6.0);
        d.addElement(number);
        d.save(path("check.ctf"));
        ASSERT_TRUE(writeFile(path("rows.csv"), "CheckNo,Memo1,Print\n"
                                                "1001,Rent for March,true\n"
                                                "1002,Office supplies,true\n"
                                                "1003,Window cleaning,true\n"));
        // The offsets stored for the queue, as the alignment dialog keeps them.
        QDir(dir.path()).mkpath(QStringLiteral("config/Quillmere"));
        ASSERT_TRUE(writeFile(path("config/Quillmere/Quillmere.conf"),
                              QStringLiteral("[PrinterAlignment]\n%1=0.12 0.07\n").arg(kQueue).toUtf8()));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    Outcome cli(const QStringList& args) const
    {
        QProcessEnvironment env = server_->environment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        return runTool(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args, env, 120000);
    }

    QStringList render(const QStringList& target) const
    {
        return QStringList{QStringLiteral("render"), QStringLiteral("--template"), path("check.ctf"),
                           QStringLiteral("--rows"), path("rows.csv")}
            + target;
    }

    static inline std::unique_ptr<PrintServer> server_;
    static inline QString whyNot_;
    QTemporaryDir dir;
};

} // namespace

// Letter checks on a queue whose paper is A4 come out on Letter, every word where the export puts
// it moved by exactly the printer's stored offset (0.12 in right, 0.07 in down), nothing scaled;
// --copies makes the queue print the run that often.
TEST_F(PrinterQueue, LetterChecksLandOnLetterMovedByTheStoredOffset)
{
    const Outcome exported = cli(render({QStringLiteral("--out"), path("export.pdf")}));
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();

    const QStringList before = server_->pdfs();
    const Outcome printed = cli(render({QStringLiteral("--printer"), kQueue, QStringLiteral("--copies"), QStringLiteral("2")}));
    ASSERT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.contains(QStringLiteral("printer %1: 3 row(s), 1 page(s), 2 copies").arg(kQueue)))
        << printed.out.toStdString();
    const QString pdf = server_->awaitNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";

    EXPECT_TRUE(pdfInfo(pdf, "Page size").startsWith(QLatin1String("612 x 792"))) << pdfInfo(pdf, "Page size").toStdString();
    EXPECT_EQ(pdfInfo(pdf, "Pages").toInt(), 2 * pdfInfo(path("export.pdf"), "Pages").toInt());

    // Pixels of 1/300 in: the offset is 36 right and 21 down; a check moved by the queue onto A4 or
    // scaled to it would be off by far more, and its ink box would change size.
    const QRect design = inkBox(path("export.pdf"), 1, dir.path());
    const QRect ink = inkBox(pdf, 1, dir.path());
    ASSERT_FALSE(design.isEmpty());
    EXPECT_NEAR(ink.left() - design.left(), 36, 2);
    EXPECT_NEAR(ink.top() - design.top(), 21, 2);
    EXPECT_NEAR(ink.width(), design.width(), 2);
    EXPECT_NEAR(ink.height(), design.height(), 2);
}

// The alignment test page goes to the queue on the template's paper too, once per copy.
TEST_F(PrinterQueue, AlignmentTestPageGoesToTheQueueOnTheTemplatesPaper)
{
    const QString folder = path("data");
    const Outcome init = cli({QStringLiteral("init"), QStringLiteral("--data-folder"), folder});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    const QStringList before = server_->pdfs();
    const Outcome r = cli({QStringLiteral("align-test"), QStringLiteral("--data-folder"), folder, QStringLiteral("--printer"),
                           kQueue, QStringLiteral("--copies"), QStringLiteral("2")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("printer %1: alignment test, 1 page(s), 2 copies").arg(kQueue)))
        << r.out.toStdString();
    const QString pdf = server_->awaitNewPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    EXPECT_TRUE(pdfInfo(pdf, "Page size").startsWith(QLatin1String("612 x 792"))) << pdfInfo(pdf, "Page size").toStdString();
    EXPECT_EQ(pdfInfo(pdf, "Pages").toInt(), 2);
}

// "printers" lists the queue with the paper it takes by default and the offsets stored for it.
TEST_F(PrinterQueue, PrintersListsTheQueueWithItsPaperAndOffset)
{
    const Outcome listed = cli({QStringLiteral("printers")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("%1\tpaper A4\toffset 0.12 in right, 0.07 in down").arg(kQueue)))
        << listed.out.toStdString();
}

// A queue that is stopped or does not take jobs refuses the run before anything is laid out, in
// the queue's own words; so does a queue of a name the server does not know, and one without the
// template's paper.
TEST_F(PrinterQueue, QueueThatCannotPrintExitsOneWithItsOwnWords)
{
    struct Case {
        const char* name;
        const char* stop;
        const char* restart;
        QString queue;
        QString words;
    } cases[] = {
        {"stopped", "cupsdisable", "cupsenable", kQueue, QStringLiteral("Out of check stock")},
        {"refusing jobs", "cupsreject", "cupsaccept", kQueue, QStringLiteral("Closed for the audit")},
        {"unknown", nullptr, nullptr, QStringLiteral("NoSuchQueue"), QStringLiteral("no printer queue \"NoSuchQueue\"")},
        // Nobody is there to choose another paper: a check is never put on a paper not its own.
        {"without the paper", nullptr, nullptr, kA4OnlyQueue,
         QStringLiteral("does not offer the paper of this template, Letter")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stop) {
            ASSERT_EQ(server_->tool(c.stop, {QStringLiteral("-r"), c.words, c.queue}).status, 0);
        }
        const QStringList before = server_->pdfs();
        const Outcome r = cli(render({QStringLiteral("--printer"), c.queue}));
        if (c.restart) {
            ASSERT_EQ(server_->tool(c.restart, {c.queue}).status, 0);
        }
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.words)) << r.err.toStdString();
        EXPECT_EQ(server_->pdfs(), before);
    }
}

// Without any print server, --printer still exits 1 naming the queue; --copies without --printer
// and --printer with --out are command lines that cannot be used (2).
TEST(PrinterQueueOptions, UnknownQueueAndWrongOptions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Definition d;
    d.band(BandKind::Detail) = Band{true, 3.5};
    d.save(dir.filePath(QStringLiteral("check.ctf")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("rows.csv")), "CheckNo\n1\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), dir.filePath(QStringLiteral("no-server.sock")));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    const QStringList render{QStringLiteral("render"), QStringLiteral("--template"), dir.filePath(QStringLiteral("check.ctf")),
                             QStringLiteral("--rows"), dir.filePath(QStringLiteral("rows.csv"))};
    struct Case {
        const char* name;
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {"unknown queue", render + QStringList{QStringLiteral("--printer"), QStringLiteral("Nowhere")}, 1,
         "no printer queue \"Nowhere\""},
        {"copies without printer",
         render + QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("--copies"),
                              QStringLiteral("2")},
         2, "--copies goes with --printer only"},
        {"printer and out",
         render + QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("--printer"),
                              QStringLiteral("Nowhere")},
         2, "choose either --out or --printer"},
        {"no copies", render + QStringList{QStringLiteral("--printer"), QStringLiteral("Nowhere"), QStringLiteral("--copies"),
                                            QStringLiteral("0")},
         2, "--copies takes 1 to 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = runTool(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), c.args, env);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.pdf"))));
    }
}
