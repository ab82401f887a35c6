// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a printer queue from the command line, against a print server of the test's own: a
// cupsd on a private socket, with its configuration, spool and output in a temporary folder, and a
// PDF queue whose default paper is A4. What the queue made is read back from its PDF files.

#include "report/definition.h"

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

const QString kQueue = QStringLiteral("QuillmereTest");

struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env, int waitMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("%1 did not finish").arg(program)};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString systemTool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/bin")});
}

bool writeFile(const QString& fileName, const QByteArray& content)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// cupsd of the test's own. Its PDF backend reads its settings from one fixed file of the system:
// in a mount namespace of its own, the server sees the test's settings over that file, so the
// PDFs land in the test's folder and nothing outside it changes.
class PrintServer {
public:
    // The server with the A4 queue, or none and why.
    static std::unique_ptr<PrintServer> start(QString& whyNot)
    {
        auto server = std::unique_ptr<PrintServer>(new PrintServer);
        whyNot = server->begin();
        if (!whyNot.isEmpty())
            return nullptr;
        return server;
    }

    ~PrintServer()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000)) {
                cupsd_.kill();
                cupsd_.waitForFinished();
            }
        }
    }

    QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }
    QString outFolder() const { return dir_.filePath(QStringLiteral("out")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        return env;
    }

    Outcome tool(const char* name, const QStringList& args) const
    {
        return runTool(systemTool(name), args, environment());
    }

    // The PDF files the queue has written so far.
    QStringList pdfs() const
    {
        QStringList files;
        for (const QFileInfo& f : QDir(outFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time))
            files << f.filePath();
        return files;
    }

    // Waits for the queue to finish its jobs and returns the PDF that is new since `before`.
    QString awaitNewPdf(const QStringList& before) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 90000) {
            const Outcome pending = tool("lpstat", {QStringLiteral("-o"), kQueue});
            if (pending.status == 0 && pending.out.trimmed().isEmpty()) {
                for (const QString& f : pdfs())
                    if (!before.contains(f) && runTool(QStringLiteral("pdfinfo"), {f}, environment()).status == 0)
                        return f;
            }
            QThread::msleep(200);
        }
        return QString();
    }

private:
    PrintServer() = default;

    QString begin()
    {
        if (::geteuid() != 0)
            return QStringLiteral("the PDF backend writes only for a print server that runs as root");
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "unshare", "cupsdisable", "cupsenable", "cupsaccept",
                                 "cupsreject", "pdfinfo", "pdftoppm"})
            if (systemTool(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        const QString backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        const QString backendSettings = QStringLiteral("/etc/cups/cups-pdf.conf");
        for (const QString& f : {backend, ppd, backendSettings})
            if (!QFileInfo::exists(f))
                return QStringLiteral("%1 is missing (printer-driver-cups-pdf)").arg(f);
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        // The filters run as an unprivileged user: they must reach the folder.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                               | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char* sub : {"spool", "cache", "state", "tmp", "log", "out"})
            QDir(dir_.path()).mkdir(QLatin1String(sub));
        QFile::setPermissions(dir_.filePath(QStringLiteral("tmp")), QFile::Permissions(0x7777));
        const QString d = dir_.path();
        const QByteArray cupsd = QStringLiteral("Listen %1\nLogLevel warn\nDefaultAuthType None\nWebInterface No\n"
                                                "Browsing Off\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                "</Policy>\n")
                                     .arg(socket())
                                     .toUtf8();
        const QByteArray files = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                                "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                                "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                                "Sandboxing Relaxed\nUser lp\nGroup lp\nSystemGroup root\n")
                                     .arg(d)
                                     .toUtf8();
        const QByteArray pdf = QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/spool/cups-pdf\nLog %1/log\n")
                                   .arg(d)
                                   .toUtf8();
        if (!writeFile(dir_.filePath(QStringLiteral("cupsd.conf")), cupsd)
            || !writeFile(dir_.filePath(QStringLiteral("cups-files.conf")), files)
            || !writeFile(dir_.filePath(QStringLiteral("cups-pdf.conf")), pdf))
            return QStringLiteral("the server's settings cannot be written");

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(systemTool("unshare"),
                     {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\" -f -c \"$4\" -s \"$5\""), QStringLiteral("sh"),
                      dir_.filePath(QStringLiteral("cups-pdf.conf")), backendSettings, systemTool("cupsd"),
                      dir_.filePath(QStringLiteral("cupsd.conf")), dir_.filePath(QStringLiteral("cups-files.conf"))});
        if (!cupsd_.waitForStarted(10000))
            return QStringLiteral("cupsd could not be started");
        QElapsedTimer clock;
        clock.start();
        while (tool("lpstat", {QStringLiteral("-r")}).out.contains(QLatin1String("not running"))
               || !QFileInfo::exists(socket())) {
            if (cupsd_.state() == QProcess::NotRunning)
                return QStringLiteral("cupsd stopped at once (no private mount namespace here?): %1")
                    .arg(QString::fromUtf8(cupsd_.readAll()).trimmed());
            if (clock.elapsed() > 20000)
                return QStringLiteral("cupsd did not answer on its socket");
            QThread::msleep(100);
        }
        const Outcome added = tool("lpadmin", {QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), ppd, QStringLiteral("-o"),
                                               QStringLiteral("PageSize=A4")});
        if (added.status != 0)
            return QStringLiteral("the PDF queue could not be added: %1").arg(added.err.trimmed());
        return QString();
    }

    QTemporaryDir dir_;
    QProcess cupsd_;
};

// The box around every dark pixel of a page, drawn at `dpi`: where the ink lands. Fonts may be
// turned into others on the queue's way, the ink stays where it was put.
QRect inkBox(const QString& pdf, int page, const QString& folder, int dpi = 300)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("ink-%1").arg(page));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    p.waitForFinished(60000);
    const QImage image(prefix + QStringLiteral(".pgm"));
    QFile::remove(prefix + QStringLiteral(".pgm"));
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString pdfInfo(const QString& pdf, const char* field)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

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

// "printers" lists the queue with the paper it takes by default and the offsets stored for it.
TEST_F(PrinterQueue, PrintersListsTheQueueWithItsPaperAndOffset)
{
    const Outcome listed = cli({QStringLiteral("printers")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("%1\tpaper A4\toffset 0.12 in right, 0.07 in down").arg(kQueue)))
        << listed.out.toStdString();
}

// A queue that is stopped or does not take jobs refuses the run before anything is laid out, in
// the queue's own words; so does a queue of a name the server does not know.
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
