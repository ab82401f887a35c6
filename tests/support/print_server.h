// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A print server of the test's own: a cupsd on a private socket, with its configuration, spool and
// output in a temporary folder, and PDF queues whose PDFs the tests read back. Tests that need it
// skip, saying why, where none can run (not root, no mount namespace, the packages missing).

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

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace testsupport {

// A PDF queue whose default paper is A4 and that offers Letter and most other papers.
inline const QString kPdfQueue = QStringLiteral("QuillmereTest");
// A PDF queue that offers A4 and nothing else.
inline const QString kA4OnlyQueue = QStringLiteral("QuillmereA4Only");

// Result of one tool run: status stays -1 when the tool did not finish in time or did not exit
// normally (crashed or was killed), so callers can test `status == 0` alone for success.
struct Outcome {
    int status = -1;
    QString out, err;
};

// Runs a program to its end with the given environment and collects its output as UTF-8. If it is
// still running after waitMs (60 s by default), it is killed and waited for, so no child outlives
// the call, and err names the program.
inline Outcome runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env, int waitMs = 60000)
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

// Looks only in the system's sbin and bin folders, not the PATH. An empty result means the tool is
// absent, which begin() turns into a reason to skip.
inline QString systemTool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/bin")});
}

// True only if the file opened and every byte was written. WriteOnly replaces whatever the file
// held before.
inline bool writeFile(const QString& fileName, const QByteArray& content)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// cupsd of the test's own. Its PDF backend reads its settings from one fixed file of the system:
// in a mount namespace of its own, the server sees the test's settings over that file, so the
// PDFs land in the test's folder and nothing outside it changes.
// A printer that takes A4 paper only.
inline const QByteArray kA4OnlyPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "A4ONLY.PPD"
*Manufacturer: "Test"
*Product: "(A4 Only)"
*ModelName: "A4 Only"
*ShortNickName: "A4 Only"
*NickName: "A4 Only"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-postscript 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// Owns a running cupsd and the temporary folder that holds its settings, spool, logs and output.
// Create it only through start(); the destructor stops the server.
class PrintServer {
public:
    // The server with the A4 queue, or none and why.
    static std::unique_ptr<PrintServer> start(QString& whyNot)
    {
        // When begin() fails, the returned pointer is dropped here, and the destructor stops any
        // cupsd that begin() had already started.
        auto server = std::unique_ptr<PrintServer>(new PrintServer);
        whyNot = server->begin();
        if (!whyNot.isEmpty())
            return nullptr;
        return server;
    }

    // Asks the server to stop, and kills it if it has not stopped after 10 s, so a test run never
    // leaves a scheduler behind on the private socket.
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

    // The same path is the Listen line of cupsd.conf and the CUPS_SERVER of environment(), so the
    // tools reach this server and not the system's.
    QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }
    QString outFolder() const { return dir_.filePath(QStringLiteral("out")); }

    // Every tool started through tool() or runTool() with this environment talks to the private
    // socket.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        return env;
    }

    // The tool's path is looked up on each call. An absent tool gives an empty program, which
    // QProcess cannot start, and so a status of -1.
    Outcome tool(const char* name, const QStringList& args) const
    {
        return runTool(systemTool(name), args, environment());
    }

    // The PDF files the queue has written so far.
    QStringList pdfs() const
    {
        QStringList files;
        // QDir::Time sorts newest first.
        for (const QFileInfo& f : QDir(outFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time))
            files << f.filePath();
        return files;
    }

    // Waits for the queue to finish its jobs and returns the PDF that is new since `before`.
    QString awaitNewPdf(const QStringList& before) const
    {
        // Polls every 200 ms for at most 90 s and returns an empty string if no new PDF shows up
        // in that time.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 90000) {
            const Outcome pending = tool("lpstat", {QStringLiteral("-o")});
            // `lpstat -o` prints nothing once no jobs are pending. A new file must also open in
            // pdfinfo, so a PDF the backend is still writing is passed over until a later round.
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
    // Private so that a server exists only through start(), which runs begin().
    PrintServer() = default;

    // Returns an empty string once both queues exist, or else the first reason the server cannot
    // run. The checks come before anything is started, so a missing package costs no process.
    QString begin()
    {
        // The reason text is what a skipping test reports.
        if (::geteuid() != 0)
            return QStringLiteral("the PDF backend writes only for a print server that runs as root");
        for (const char* tool : {"cupsd", "lpadmin", "lpstat", "unshare", "cupsdisable", "cupsenable", "cupsaccept",
                                 "cupsreject", "pdfinfo", "pdftoppm"})
            if (systemTool(tool).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
        const QString backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
        const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
        const QString backendSettings = QStringLiteral("/etc/cups/cups-pdf.conf");
        // These are the files of the cups-pdf package. The backend settings file must exist
        // because it is the mount point for the test's own copy below.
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
        // In Qt's flag layout 0x7777 sets every read, write and execute flag, so the unprivileged
        // filters can also write their temporary files here.
        QFile::setPermissions(dir_.filePath(QStringLiteral("tmp")), QFile::Permissions(0x7777));
        const QString d = dir_.path();
        // Listens only on the socket file, with no authentication and no web interface, and allows
        // every request from any client.
        const QByteArray cupsd = QStringLiteral("Listen %1\nLogLevel warn\nDefaultAuthType None\nWebInterface No\n"
                                                "Browsing Off\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                "</Policy>\n")
                                     .arg(socket())
                                     .toUtf8();
        // ServerRoot and the other roots point into the temporary folder, so the server keeps no
        // state in the system's folders. It still takes its filters from /usr/lib/cups and its
        // data from /usr/share/cups.
        const QByteArray files = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                                "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                                "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                                "Sandboxing Relaxed\nUser lp\nGroup lp\nSystemGroup root\n")
                                     .arg(d)
                                     .toUtf8();
        // Sends the backend's PDFs, spool and log into the temporary folder. Both Out and
        // AnonDirName point there, so jobs with and without a known user land in out/.
        const QByteArray pdf = QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/spool/cups-pdf\nLog %1/log\n")
                                   .arg(d)
                                   .toUtf8();
        if (!writeFile(dir_.filePath(QStringLiteral("cupsd.conf")), cupsd)
            || !writeFile(dir_.filePath(QStringLiteral("cups-files.conf")), files)
            || !writeFile(dir_.filePath(QStringLiteral("cups-pdf.conf")), pdf))
            return QStringLiteral("the server's settings cannot be written");

        // Merged channels let the early-exit message below show everything cupsd printed.
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // In sh -c, $0 is "sh", $1 is the test's cups-pdf.conf and $2 is the system's
        // /etc/cups/cups-pdf.conf. The bind mount lays the first over the second only inside this
        // private mount namespace. exec then lets cupsd ($3) take the shell's place, running in
        // the foreground with $4 as its configuration and $5 as its files configuration.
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
        // The server counts as ready only when lpstat stops saying it is not running and the
        // socket file exists. Checking both covers the time before cupsd has created its socket.
        while (tool("lpstat", {QStringLiteral("-r")}).out.contains(QLatin1String("not running"))
               || !QFileInfo::exists(socket())) {
            // An exit this early usually means unshare or the bind mount was refused. The merged
            // output says which.
            if (cupsd_.state() == QProcess::NotRunning)
                return QStringLiteral("cupsd stopped at once (no private mount namespace here?): %1")
                    .arg(QString::fromUtf8(cupsd_.readAll()).trimmed());
            if (clock.elapsed() > 20000)
                return QStringLiteral("cupsd did not answer on its socket");
            QThread::msleep(100);
        }
        // -E enables the queue and lets it accept jobs, and cups-pdf:/ sends its jobs to the PDF
        // backend. PageSize=A4 makes A4 the default while the stock PPD still offers its other
        // papers.
        const Outcome added = tool("lpadmin", {QStringLiteral("-p"), kPdfQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), ppd, QStringLiteral("-o"),
                                               QStringLiteral("PageSize=A4")});
        if (added.status != 0)
            return QStringLiteral("the PDF queue could not be added: %1").arg(added.err.trimmed());
        // This queue's description is the kA4OnlyPpd text, whose only page size is A4.
        const QString a4Only = dir_.filePath(QStringLiteral("a4only.ppd"));
        if (!writeFile(a4Only, kA4OnlyPpd))
            return QStringLiteral("the A4 queue's description cannot be written");
        const Outcome addedA4 = tool("lpadmin", {QStringLiteral("-p"), kA4OnlyQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                                 QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), a4Only});
        if (addedA4.status != 0)
            return QStringLiteral("the A4 queue could not be added: %1").arg(addedA4.err.trimmed());
        return QString();
    }

    QTemporaryDir dir_;
    QProcess cupsd_;
};

// The box around every dark pixel of a page, drawn at `dpi`: where the ink lands. Fonts may be
// turned into others on the queue's way, the ink stays where it was put.
inline QRect inkBox(const QString& pdf, int page, const QString& folder, int dpi = 300)
{
    // The page number in the file name keeps renderings of different pages apart in the same
    // folder.
    const QString prefix = QDir(folder).filePath(QStringLiteral("ink-%1").arg(page));
    QProcess p;
    // -f and -l equal to page render just that page, and -singlefile with -gray makes pdftoppm
    // write exactly prefix.pgm, with no page suffix.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    p.waitForFinished(60000);
    // If rendering failed, the image is null and has zero size, so the scan below finds nothing
    // and the result is an empty QRect.
    const QImage image(prefix + QStringLiteral(".pgm"));
    QFile::remove(prefix + QStringLiteral(".pgm"));
    // left and top start past the image and right and bottom start at -1, so the first dark pixel
    // sets all four. If right is still -1 afterwards, no pixel was dark.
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
    // The corners are inclusive. Dark pixels only at (10, 20) and (30, 40) give a box from (10,
    // 20) to (30, 40), 21 pixels wide and 21 high.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline QString pdfInfo(const QString& pdf, const char* field)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    // Matches one "Name: value" line of pdfinfo's report. For field "Pages" and the line "Pages:
    // 2" the result is "2". A field that does not appear gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

} // namespace testsupport
