// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line of long commands: shown on a terminal, updated in place with the work done,
// the work in all and the rate; absent when standard error is a pipe, and silenced by --quiet.

#include "report/definition.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using namespace report;

namespace {

// Path of the built command-line tool; onTerminal passes it both as the file that execve runs and
// as argv[0], and the piped run starts the same file.
const char* const kCli = QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli";

// A status of -1 means the child did not exit normally or forkpty failed, so either case fails the
// status assertions.
struct TerminalRun {
    int status = -1;
    QByteArray shown;  // what the terminal showed: standard output and standard error
};

// Runs quillmere-cli with a pseudo-terminal as its standard input, output and error, with the
// settings of `home` when given.
TerminalRun onTerminal(const QStringList& args, const QString& home = QString())
{
    // Copies this process's environment. When `home` is given, its HOME and XDG_CONFIG_HOME
    // entries are left out so that the two pushed below are the only ones the child sees.
    std::vector<QByteArray> environment;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (home.isEmpty() || !(entry.startsWith("HOME=") || entry.startsWith("XDG_CONFIG_HOME=")))
            environment.push_back(entry);
    }
    if (!home.isEmpty()) {
        environment.push_back("HOME=" + home.toLocal8Bit());
        environment.push_back("XDG_CONFIG_HOME=" + home.toLocal8Bit() + "/config");
    }
    // Built only once `environment` has stopped growing, because these pointers reach into its
    // byte arrays and must stay valid until execve.
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // argv[0] is the tool's full path. execve does not search PATH, so that path is also the one
    // executed.
    std::vector<QByteArray> storage{QByteArray(kCli)};
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int master = -1;
    // forkpty makes the new pseudo-terminal the child's standard input, output and error. The
    // parent reads everything the child writes through `master`.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // A failed fork yields a default TerminalRun, with status -1 and nothing shown.
    if (pid < 0)
        return {};
    // In the child, execve returns only on failure. _exit(127) then ends the child at once, so it
    // never goes on to run the rest of the test.
    if (pid == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    TerminalRun run;
    char buffer[4096];
    // Reads until the child side is gone. EINTR is retried, and any other error or end of file
    // ends the loop.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            run.shown.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the program has closed the terminal
    }
    // The wait comes only after all output is drained, so the child never stays blocked on a full
    // terminal buffer.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    // WEXITSTATUS is read only for a normal exit; a child killed by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CliProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Definition d;
        // A 3.5 in detail band. The 14 pages expected below are 40 rows at 3 per page, rounded up.
        d.band(BandKind::Detail) = Band{true, 3.5};
        Element memo;
        memo.kind = ElementKind::Expression;
        memo.text = QStringLiteral("Memo1");
        d.addElement(memo);
        Element number = memo;
        number.name.clear();
        number.text = QStringLiteral("CheckNo");
        number.geometry.moveLeft(6.0);
        d.addElement(number);
        d.save(path("check.ctf"));
        QFile rows(path("rows.csv"));
        ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
        rows.write("CheckNo,Memo1,Print\n");
        // Forty rows, check numbers 1000 to 1039, all marked to print, so the progress has enough
        // states to show.
        for (int i = 0; i < 40; ++i)
            rows.write(QStringLiteral("%1,Memo %1,true\n").arg(1000 + i).toUtf8());
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QStringList render(QStringList extra = {}) const
    {
        // Each run writes out.pdf in the temporary folder; any extra options go at the end.
        return QStringList{QStringLiteral("render"), QStringLiteral("--template"), path("check.ctf"),
                           QStringLiteral("--rows"), path("rows.csv"), QStringLiteral("--out"), path("out.pdf")}
            + extra;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CliProgress, ShownOnATerminalOnly)
{
    const TerminalRun terminal = onTerminal(render());
    ASSERT_EQ(terminal.status, 0) << terminal.shown.toStdString();
    // Rewritten in place: a carriage return before each state, ending with all rows done and a rate.
    EXPECT_TRUE(terminal.shown.contains("\rwriting row(s): 40/40 (")) << terminal.shown.toStdString();
    // The rate follows the counts inside the parentheses and ends in "/s)".
    EXPECT_TRUE(terminal.shown.contains("/s)")) << terminal.shown.toStdString();
    EXPECT_TRUE(terminal.shown.contains("40 row(s), 14 page(s)")) << "the result still follows";

    const TerminalRun quiet = onTerminal(render({QStringLiteral("--quiet")}));
    ASSERT_EQ(quiet.status, 0) << quiet.shown.toStdString();
    EXPECT_FALSE(quiet.shown.contains("writing row(s):")) << quiet.shown.toStdString();
    // char plus QByteArray gives the QByteArray "\rwriting", which checks that no in-place redraw
    // happened.
    EXPECT_FALSE(quiet.shown.contains('\r' + QByteArray("writing")));

    // QProcess connects standard error to a pipe, not a terminal, so no progress and no carriage
    // return may show up there.
    QProcess piped;
    piped.start(QString::fromLatin1(kCli), render());
    ASSERT_TRUE(piped.waitForFinished(60000));
    EXPECT_EQ(piped.exitCode(), 0);
    const QByteArray err = piped.readAllStandardError();
    EXPECT_FALSE(err.contains("writing row(s):")) << err.toStdString();
    EXPECT_FALSE(err.contains('\r'));
}

// Importing check records and backing a data folder up show their progress the same way.
TEST_F(CliProgress, ImportAndBackupShowProgressOnATerminal)
{
    const QString folder = path("data");
    // Each run is given the temporary folder as its home, so settings are read and written there.
    const TerminalRun init = onTerminal({QStringLiteral("init"), QStringLiteral("--data-folder"), folder}, dir.path());
    ASSERT_EQ(init.status, 0) << init.shown.toStdString();
    QFile csv(path("records.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("CheckNo,Payee1\n");
    // Twenty-five records, check numbers 100 to 124; the progress must end at 25/25.
    for (int i = 0; i < 25; ++i)
        csv.write(QStringLiteral("%1,Payee %1\n").arg(100 + i).toUtf8());
    csv.close();

    const TerminalRun imported = onTerminal({QStringLiteral("data"), QStringLiteral("import"), QStringLiteral("--data-folder"),
                                             folder, QStringLiteral("--file"), path("records.csv")},
                                            dir.path());
    ASSERT_EQ(imported.status, 0) << imported.shown.toStdString();
    EXPECT_TRUE(imported.shown.contains("\rimporting records: 25/25 (")) << imported.shown.toStdString();

    const TerminalRun backup = onTerminal(
        {QStringLiteral("backup"), QStringLiteral("--data-folder"), folder, QStringLiteral("--out"), path("backup.zip")},
        dir.path());
    ASSERT_EQ(backup.status, 0) << backup.shown.toStdString();
    // Backup progress counts in percent, so its last state is 100/100.
    EXPECT_TRUE(backup.shown.contains("\rbacking up (%): 100/100 (")) << backup.shown.toStdString();

    const TerminalRun quiet = onTerminal({QStringLiteral("backup"), QStringLiteral("--data-folder"), folder,
                                          QStringLiteral("--out"), path("quiet.zip"), QStringLiteral("--quiet")},
                                         dir.path());
    ASSERT_EQ(quiet.status, 0) << quiet.shown.toStdString();
    EXPECT_FALSE(quiet.shown.contains("backing up (%)")) << quiet.shown.toStdString();
}
