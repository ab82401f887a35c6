// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program as a user gets it: `cmake --install` into a temporary DESTDIR, the
// installed quillmere-cli started from there, the desktop files through their validators, and the
// Debian package installed and removed with dpkg.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QLibrary>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Tests the program as installed rather than as built: one `cmake --install` for the whole suite
// puts it into a temporary DESTDIR under the prefix /usr, and each test then inspects or runs what
// landed there. The source and build tree paths come from compile definitions and feed insideTree,
// which the tests use to show that nothing installed points or reaches back into those trees. run
// wraps QProcess and reports -1 for anything that did not end normally, and show turns an Outcome
// into a failure message. tool looks external programs up on PATH, and several tests skip the
// checks whose tool is absent once the rest has run.
const QString kSourceDir = QStringLiteral(QUILLMERE_SOURCE_DIR);
const QString kBinaryDir = QStringLiteral(QUILLMERE_BINARY_DIR);
const QString kAppId = QStringLiteral(QUILLMERE_APP_ID);

struct Outcome {
    // Stays -1 when the process never started, timed out or crashed, so any check of status
    // against 0 fails in all three cases.
    int status = -1;
    QString out, err;
};

// Waits up to 10 s for the start and timeoutMs, two minutes by default, for the end; a failed
// start returns at once with only err filled. Both output streams are read whole after the wait.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(" did not start");
        return r;
    }
    const bool finished = p.waitForFinished(timeoutMs);
    // A process that timed out or crashed reports -1 rather than whatever exit code QProcess still
    // holds.
    r.status = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

std::string show(const Outcome& r)
{
    // For example status 1, out "a\n" and err "b" give "status 1\na\nb", the text printed after a
    // failed ASSERT.
    return QStringLiteral("status %1\n%2%3").arg(r.status).arg(r.out, r.err).toStdString();
}

bool insideTree(const QString& path)
{
    // The added slash on both sides makes a tree's own path match while a sibling does not: with a
    // build tree at /b, "/b" becomes "/b/" and matches, but "/bx" becomes "/bx/" and does not.
    // cleanPath first folds ".." and doubled slashes, so "/b/x/.." still counts as inside.
    const QString p = QDir::cleanPath(path) + u'/';
    return p.startsWith(kSourceDir + u'/') || p.startsWith(kBinaryDir + u'/');
}

int DataFolderTables(const QString& folder)
{
    // A folder that does not exist yet gives an empty list and so 0, which lets the polling loop
    // run before the program creates the folder.
    return int(QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files).size());
}

QString tool(const char* name)
{
    // Empty when the program is not on PATH; callers test isEmpty to skip, or hand the empty path
    // to run, whose start then fails.
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// One install for the whole program: a DESTDIR away from the source and build trees.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once before the suite's tests. root_ lives on the heap so the install outlives each
    // test object, and TearDownTestSuite deletes it, which removes the whole temporary tree.
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir;
        ASSERT_TRUE(root_->isValid());
        // Were the temporary folder inside a tree, every installed path would count as inside it
        // and the later checks could no longer tell installed files from build files.
        ASSERT_FALSE(insideTree(root_->path())) << "the temporary folder lies inside the build tree";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // cmake prepends DESTDIR to the absolute prefix, so files meant for /usr/bin land in
        // dest/usr/bin.
        env.insert(QStringLiteral("DESTDIR"), root_->filePath(QStringLiteral("dest")));
        const Outcome r = run(QStringLiteral(QUILLMERE_CMAKE_COMMAND),
                          {QStringLiteral("--install"), kBinaryDir, QStringLiteral("--prefix"), QStringLiteral("/usr")}, env);
        ASSERT_EQ(r.status, 0) << show(r);
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    // Both need SetUpTestSuite to have created root_.
    static QString prefix() { return root_->filePath(QStringLiteral("dest/usr")); }
    static QString installed(const QString& relative) { return prefix() + u'/' + relative; }

    // The environment of a user who has never run the program, in a home of its own.
    static QProcessEnvironment userEnvironment(const QString& home)
    {
        // Removing the XDG overrides makes the program fall back to folders under HOME, such as
        // ~/.local/share, which the data folder test expects. QUILLMERE_TEST is removed too, so
        // the installed program runs without it. offscreen lets the window program start with no
        // display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QUILLMERE_TEST"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        return env;
    }

    static QTemporaryDir* root_;
};

QTemporaryDir* InstalledTree::root_ = nullptr;

TEST_F(InstalledTree, PutsEveryFileInItsFolderUnderThePrefix)
{
    const QStringList expected = {
        QStringLiteral("bin/quillmere"),
        QStringLiteral("bin/quillmere-cli"),
        QStringLiteral("lib/quillmere/modules/libquillmere-update.so"),
        QStringLiteral("share/quillmere/seed/update.dat"),
        QStringLiteral("share/quillmere/seed/data.dat"),
        QStringLiteral("share/quillmere/seed/template.dat"),
        QStringLiteral("share/quillmere/help/10.html"),
        QStringLiteral("share/quillmere/fonts/quillmere-micr.ttf"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
        QStringLiteral("share/man/man1/quillmere-cli.1.gz"),
        QStringLiteral("share/man/man1/quillmere.1.gz"),
        QStringLiteral("share/mime/packages/%1.xml").arg(kAppId),
        QStringLiteral("share/doc/quillmere/copyright"),
        QStringLiteral("share/doc/quillmere/changelog.gz"),
    };
    // isFile fails for directories and missing paths alike, and the file's name is printed with
    // each failure.
    for (const QString& file : expected)
        EXPECT_TRUE(QFileInfo(installed(file)).isFile()) << file.toStdString();
    for (const char* program : {"bin/quillmere", "bin/quillmere-cli"})
        EXPECT_TRUE(QFileInfo(installed(QLatin1String(program))).isExecutable()) << program;

    // Every help page, and nothing but the table files in the seed.
    EXPECT_EQ(QDir(installed(QStringLiteral("share/quillmere/help"))).entryList(QDir::Files),
              QDir(kSourceDir + QStringLiteral("/docs/help")).entryList(QDir::Files));
    // Listing all files against only the *.dat files gives equal lists only when every file in the
    // seed is a table.
    EXPECT_EQ(QDir(installed(QStringLiteral("share/quillmere/seed"))).entryList(QDir::Files),
              QDir(installed(QStringLiteral("share/quillmere/seed"))).entryList({QStringLiteral("*.dat")}, QDir::Files));

    // Each PNG icon has the size of the folder it is in.
    const QString icons = installed(QStringLiteral("share/icons/hicolor"));
    int pngs = 0;
    for (QDirIterator it(icons, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        // For hicolor/48x48/apps/<id>.png the parent is "apps" and its parent "48x48"; a PNG
        // outside an apps folder gets an empty folder name and fails the size check below.
        const QString folder = QFileInfo(QFileInfo(file).path()).fileName() == QLatin1String("apps")
            ? QFileInfo(QFileInfo(QFileInfo(file).path()).path()).fileName()
            : QString();
        const QImage image(file);
        // A 48 by 48 image gives "48x48"; an unreadable file loads as a null image and gives
        // "0x0", which matches no folder.
        EXPECT_EQ(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), folder) << file.toStdString();
        EXPECT_EQ(QFileInfo(file).completeBaseName(), kAppId);
        ++pngs;
    }
    // At least four PNG sizes must be found, and 48x48 must be one of them.
    EXPECT_GE(pngs, 4);
    EXPECT_TRUE(QFileInfo(icons + QStringLiteral("/48x48/apps/%1.png").arg(kAppId)).isFile());

    // Nothing lands beside the prefix.
    EXPECT_EQ(QDir(root_->filePath(QStringLiteral("dest"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("usr")});
}

TEST_F(InstalledTree, ProgramsLoadNoLibraryFromTheBuildTree)
{
    const QString readelf = tool("readelf");
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf is missing (binutils)";
    for (const char* program : {"bin/quillmere", "bin/quillmere-cli", "lib/quillmere/modules/libquillmere-update.so"}) {
        const Outcome r = run(readelf, {QStringLiteral("-d"), installed(QLatin1String(program))});
        ASSERT_EQ(r.status, 0) << show(r);
        // Matches dynamic section lines such as "(RUNPATH) Library runpath:
        // [$ORIGIN/../lib:/opt/x]" and captures the bracketed list. Without the dotall option `.`
        // stops at a newline, so each match stays on one line; each colon-separated folder is then
        // checked on its own.
        static const QRegularExpression searchPath(QStringLiteral("\\((?:RPATH|RUNPATH)\\).*\\[(.*)\\]"));
        for (auto m = searchPath.globalMatch(r.out); m.hasNext();)
            for (const QString& folder : m.next().captured(1).split(u':'))
                EXPECT_FALSE(insideTree(folder)) << program << " searches " << folder.toStdString();
    }
}

// The update check's fetch is a module that the installed program loads from its own tree.
TEST_F(InstalledTree, UpdateFetchModuleLoadsFromTheInstalledTree)
{
    // resolve loads the library first, so a null result can come from either a failed load or a
    // missing symbol; errorString tells which.
    QLibrary module(installed(QStringLiteral("lib/quillmere/modules/libquillmere-update.so")));
    EXPECT_NE(module.resolve("quillmere_update_fetch"), nullptr) << module.errorString().toStdString();
}

// The installed quillmere-cli makes a new data folder from its own seed and prints three blank
// checks, while strace records every file it opens: none lies in the source or build tree.
TEST_F(InstalledTree, CliPrintsOnANewDataFolderReadingNothingFromTheSourceOrBuildTree)
{
    const QString home = root_->filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QProcessEnvironment env = userEnvironment(home);
    const QString cli = installed(QStringLiteral("bin/quillmere-cli"));
    // Both the data folder and the PDF have a space in their paths, so each must reach the program
    // as a single argument.
    const QString data = root_->filePath(QStringLiteral("checks/new folder"));
    const QString pdf = root_->filePath(QStringLiteral("three checks.pdf"));
    const QString strace = tool("strace");
    const QString traceFile = root_->filePath(QStringLiteral("trace.txt"));

    // init must come first: print reads the data folder that init creates.
    const QList<QStringList> steps = {
        {QStringLiteral("init"), QStringLiteral("--data-folder"), data},
        {QStringLiteral("print"), QStringLiteral("--data-folder"), data, QStringLiteral("--blank"), QStringLiteral("--start"),
         QStringLiteral("1001"), QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--template"),
         QStringLiteral("Check on Top (Voucher)"), QStringLiteral("--out"), pdf},
    };
    QStringList opened;
    for (const QStringList& args : steps) {
        // strace's -f follows child processes, -qq drops attach and exit notices, the filter
        // records file system calls and execs, and -o writes them to traceFile. strace exits with
        // the traced program's status, so the status check below works either way.
        const Outcome r = strace.isEmpty()
            ? run(cli, args, env)
            : run(strace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                      QStringLiteral("trace=%file,execve"), QStringLiteral("-o"), traceFile, cli}
                              + args,
                  env);
        ASSERT_EQ(r.status, 0) << show(r);
        QFile trace(traceFile);
        // strace rewrites traceFile on each step, so it is read after every step to keep both
        // steps' files. With no strace the file never opens and nothing is added.
        if (trace.open(QIODevice::ReadOnly))
            opened << QString::fromUtf8(trace.readAll()).split(u'\n');
    }

    // pdfinfo and pdftotext are not optional: an empty tool path fails to start, status stays -1
    // and the assertion fails.
    const Outcome info = run(tool("pdfinfo"), {pdf});
    ASSERT_EQ(info.status, 0) << show(info);
    // The newline after the digit keeps "Pages: 30" from passing as 3.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")).match(info.out).hasMatch()) << info.out.toStdString();
    const Outcome text = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
    // Start 1001 with count 3 gives the numbers 1001, 1002 and 1003.
    for (const char* number : {"1001", "1002", "1003"})
        EXPECT_TRUE(text.out.contains(QLatin1String(number))) << number;

    // The skip comes after the PDF checks, so those still count when strace is absent.
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is missing: the files the program opened were not checked";
    ASSERT_FALSE(opened.isEmpty());
    // Takes each quoted string on a trace line, for example the path in openat(AT_FDCWD,
    // "/usr/share/...", O_RDONLY). Relative strings and non-path arguments are ignored by the
    // startsWith('/') test.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (const QString& line : opened)
        for (auto m = quoted.globalMatch(line); m.hasNext();) {
            const QString path = m.next().captured(1);
            EXPECT_FALSE(path.startsWith(u'/') && insideTree(path)) << line.toStdString();
        }
    // The seed and the MICR font really came from the installed share folder.
    const QString all = opened.join(u'\n');
    // These positive checks keep an empty or cut-off trace from passing the negative check above;
    // the trailing slash means a file inside the seed folder was opened, not just the folder.
    EXPECT_TRUE(all.contains(installed(QStringLiteral("share/quillmere/seed/"))));
    EXPECT_TRUE(all.contains(installed(QStringLiteral("share/quillmere/fonts/quillmere-micr.ttf"))));
}

// The installed program, started from the menu with no argument, fills the user's own data folder
// from the installed seed and writes nothing into its prefix, though the prefix here is writable.
TEST_F(InstalledTree, ProgramKeepsTheUsersDataInTheUsersFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Qt expects XDG_RUNTIME_DIR, here the home, to be private to its owner, so the folder is set
    // to owner-only access.
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString userData = home.filePath(QStringLiteral(".local/share/Quillmere/data"));
    QStringList before;
    // Hidden entries are included so that a dot file written into the prefix would also show up.
    for (QDirIterator it(prefix(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        before << it.next();

    QProcess program;
    program.setProcessEnvironment(userEnvironment(home.path()));
    program.start(installed(QStringLiteral("bin/quillmere")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The window opens after the folder is filled: wait for the last table, then close the program.
    for (int i = 0; i < 300 && DataFolderTables(userData) < 9 && program.state() == QProcess::Running; ++i)
        QThread::msleep(100);
    // The program is killed because the test has no window to close; the folder is already filled
    // by then.
    program.kill();
    program.waitForFinished(10000);

    // The program's error output is printed when the count is wrong.
    EXPECT_EQ(DataFolderTables(userData), 9) << QString::fromUtf8(program.readAllStandardError()).toStdString();
    QStringList after;
    for (QDirIterator it(prefix(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        after << it.next();
    // QDirIterator gives no set order, so both lists are sorted before comparing; any entry
    // created, removed or renamed under the prefix makes them differ.
    before.sort();
    after.sort();
    EXPECT_EQ(after, before);
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoPassTheirValidators)
{
    const QString desktop = installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    QFile file(desktop);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Each entry must be an exact whole line of the desktop file, so extra spaces or a different
    // value fail it.
    for (const QString& entry : {QStringLiteral("Name=Quillmere"), QStringLiteral("GenericName=Check Printing"),
                                 QStringLiteral("Categories=Office;Finance;"), QStringLiteral("Exec=quillmere %f"),
                                 QStringLiteral("Icon=") + kAppId,
                                 QStringLiteral("MimeType=application/x-quillmere-check-template;")})
        EXPECT_TRUE(lines.contains(entry)) << entry.toStdString();

    // The MIME type that the entry declares is the one the installed MIME file gives ".ctf" files,
    // and the metainfo names no placeholder address.
    QFile mime(installed(QStringLiteral("share/mime/packages/%1.xml").arg(kAppId)));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString mimeText = QString::fromUtf8(mime.readAll());
    EXPECT_TRUE(mimeText.contains(QLatin1String("type=\"application/x-quillmere-check-template\"")));
    EXPECT_TRUE(mimeText.contains(QLatin1String("<glob pattern=\"*.ctf\"/>")));
    QFile metainfo(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QByteArray metainfoText = metainfo.readAll();
    // Any occurrence of the bytes "http" anywhere in the file fails the check.
    EXPECT_FALSE(metainfoText.contains("http")) << "a web address the program does not have";
    EXPECT_FALSE(metainfoText.contains("<url"));

    struct Validator {
        const char* program;
        QStringList args;
        QString file;
    };
    const Validator validators[] = {
        {"desktop-file-validate", {}, desktop},
        {"appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net")},
         installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId))},
    };
    QStringList missing;
    // A missing validator is noted and skipped, so a validator that is present still runs, and its
    // errors fail the test before the skip.
    for (const Validator& v : validators) {
        const QString program = tool(v.program);
        if (program.isEmpty()) {
            missing << QLatin1String(v.program);
            continue;
        }
        const Outcome r = run(program, v.args + QStringList{v.file});
        EXPECT_EQ(r.status, 0) << v.program << "\n" << show(r);
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "not validated, missing: " << missing.join(QLatin1String(", ")).toStdString()
                     << " (scripts/install-deps installs them)";
}

// Every command that quillmere-cli lists has a section in the manual page naming each of its
// options, and the page formats without a warning.
TEST_F(InstalledTree, ManualPageDescribesEveryCommandAndOption)
{
    // help runs with root_ as its home, so it sees no leftover user folders.
    const Outcome help = run(installed(QStringLiteral("bin/quillmere-cli")), {QStringLiteral("help")},
                         userEnvironment(root_->path()));
    ASSERT_EQ(help.status, 0) << show(help);
    const Outcome page = run(tool("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/quillmere-cli.1.gz"))});
    ASSERT_EQ(page.status, 0) << show(page);
    QString roff = page.out;
    // Man pages write a hyphen as \-, so "\-\-count" becomes "--count" and can match the options
    // in the help text.
    roff.replace(QLatin1String("\\-"), QLatin1String("-"));

    // The sections: ".SS name ..." up to the next section heading.
    QMap<QString, QString> sections;
    // Matches both .SS and .SH headings: a .SH heading clears current, which closes the section,
    // so only .SS subsections are collected.
    static const QRegularExpression heading(QStringLiteral("^\\.S[SH] (\\S+)"), QRegularExpression::MultilineOption);
    QString current;
    for (const QString& line : roff.split(u'\n')) {
        const auto m = heading.match(line);
        if (m.hasMatch())
            current = line.startsWith(QLatin1String(".SS")) ? m.captured(1) : QString();
        if (!current.isEmpty())
            sections[current] += line + u'\n';
    }

    // Matches help lines indented by exactly two spaces: "  print --data-folder DIR" gives name
    // "print" and the rest " --data-folder DIR". A line with four spaces fails, because \S cannot
    // match the third space.
    static const QRegularExpression usage(QStringLiteral("^  (\\S+)(.*)$"), QRegularExpression::MultilineOption);
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    int commands = 0;
    for (auto m = usage.globalMatch(help.out); m.hasNext();) {
        const auto command = m.next();
        const QString name = command.captured(1);
        SCOPED_TRACE(name.toStdString());
        ++commands;
        ASSERT_TRUE(sections.contains(name)) << "no section for the command";
        for (auto o = option.globalMatch(command.captured(2)); o.hasNext();) {
            const QString opt = o.next().captured(0);
            // The option must open a .B or .BI line and be followed by whitespace or the line's
            // end, so "--count" is not found in "--counter". Options hold only letters and
            // hyphens, so splicing them into the pattern adds no special characters.
            const QRegularExpression described(QStringLiteral("^\\.BI? ") + opt + QStringLiteral("(\\s|$)"),
                                               QRegularExpression::MultilineOption);
            EXPECT_TRUE(sections[name].contains(described))
                << opt.toStdString() << " is not described";
        }
    }
    // Requiring two commands keeps a help text in some other layout, which would match nothing,
    // from passing with no loop run.
    EXPECT_GE(commands, 2) << help.out.toStdString();

    const QString groff = tool("groff");
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is missing: the page's formatting was not checked";
    for (const char* name : {"quillmere-cli.1.gz", "quillmere.1.gz"}) {
        const Outcome text = run(tool("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/")
                                                                             + QLatin1String(name))});
        QProcess p;
        // -ww turns on all warnings and -z discards the formatted output, so only the exit code
        // and the warnings on stderr are left to check.
        p.start(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z")});
        p.write(text.out.toUtf8());
        // Closing stdin gives groff the end of its input; without it groff would wait until the
        // timeout.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << name;
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString()) << name;
    }
}

} // namespace
