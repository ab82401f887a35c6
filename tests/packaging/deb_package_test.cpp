// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package that `make package` builds: its dependencies cover every library the programs
// link, and dpkg installs it on this machine and removes it again without a file left behind.
// Installing needs root; a quillmere package the machine already has is never touched.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kBinaryDir = QStringLiteral(QUILLMERE_BINARY_DIR);
const QString kPackage = QStringLiteral("quillmere");

struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& args, int timeoutMs = 240000)
{
    QProcess p;
    p.start(program, args);
    Outcome r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(" did not start");
        return r;
    }
    const bool finished = p.waitForFinished(timeoutMs);
    r.status = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

std::string show(const Outcome& r)
{
    return QStringLiteral("status %1\n%2%3").arg(r.status).arg(r.out, r.err).toStdString();
}

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// dpkg refuses to start while apt or another dpkg holds its lock: wait for it a while.
Outcome dpkg(const QStringList& args)
{
    Outcome r;
    for (int attempt = 0; attempt < 30; ++attempt) {
        r = run(tool("dpkg"), args);
        if (r.status == 0 || !r.err.contains(QLatin1String("lock")))
            break;
        QThread::sleep(10);
    }
    return r;
}

bool packageInstalled()
{
    const Outcome r = run(tool("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), kPackage});
    return r.status == 0 && !r.out.contains(QLatin1String("not-installed"))
        && !r.out.contains(QLatin1String("config-files"));
}

// The packages that hold the shared libraries a program links directly.
QStringList libraryPackages(const QString& program)
{
    QStringList packages;
    const Outcome needed = run(tool("readelf"), {QStringLiteral("-d"), program});
    const Outcome ldd = run(tool("ldd"), {program});
    static const QRegularExpression neededLine(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (auto m = neededLine.globalMatch(needed.out); m.hasNext();) {
        const QString soname = m.next().captured(1);
        const QRegularExpression resolved(QRegularExpression::escape(soname) + QStringLiteral(" => (\\S+)"));
        // The dynamic loader, needed by a program that uses thread-local storage, is listed by its
        // path alone.
        const QRegularExpression loader(QStringLiteral("(/\\S*") + QRegularExpression::escape(soname)
                                        + QStringLiteral(") \\("));
        auto path = resolved.match(ldd.out);
        if (!path.hasMatch())
            path = loader.match(ldd.out);
        if (!path.hasMatch()) {
            ADD_FAILURE() << "no path for " << soname.toStdString();
            continue;
        }
        // A merged /usr has the library under both names; dpkg knows one of them.
        const QString canonical = QFileInfo(path.captured(1)).canonicalFilePath();
        QStringList candidates = {path.captured(1), canonical};
        for (const QString& c : QStringList(candidates))
            candidates << (c.startsWith(QLatin1String("/usr/")) ? c.mid(4) : QStringLiteral("/usr") + c);
        QString owner;
        for (const QString& c : candidates) {
            const Outcome s = run(tool("dpkg"), {QStringLiteral("-S"), c});
            if (s.status == 0) {
                owner = s.out.section(u':', 0, 0).trimmed();
                break;
            }
        }
        if (owner.isEmpty())
            ADD_FAILURE() << "no package holds " << soname.toStdString();
        else
            packages << owner;
    }
    return packages;
}

TEST(DebianPackage, DependsOnTheLinkedLibrariesAndInstallsAndRemovesCleanly)
{
    for (const char* needed : {"dpkg", "dpkg-deb", "dpkg-shlibdeps", "dpkg-query", "readelf", "ldd"})
        if (tool(needed).isEmpty())
            GTEST_SKIP() << needed << " is missing: the package was not built (scripts/install-deps installs dpkg-dev)";

    // Other copies of this check on the machine wait for each other: one package name, one dpkg.
    QLockFile lock(QDir::temp().filePath(QStringLiteral("quillmere-deb-check.lock")));
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock(600000));

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const Outcome cpack = run(QStringLiteral(QUILLMERE_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           kBinaryDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
    ASSERT_EQ(cpack.status, 0) << show(cpack);
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("quillmere_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << debs.join(u' ').toStdString();
    const QString deb = QDir(out.path()).filePath(debs.first());

    // Debian's own check of a package: no error and no warning at its default level.
    if (tool("lintian").isEmpty()) {
        ADD_FAILURE() << "lintian is missing: scripts/install-deps installs it";
    } else {
        const Outcome lint = run(tool("lintian"), {QStringLiteral("--no-cfg"), deb}, 600000);
        QStringList problems;
        for (const QString& line : (lint.out + lint.err).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
                problems << line;
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        EXPECT_NE(lint.status, -1) << show(lint);
    }

    // One version everywhere: the package's is the programs'.
    const Outcome versionField = run(tool("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")});
    EXPECT_EQ(versionField.out.trimmed(), QStringLiteral(QUILLMERE_VERSION));

    // The control data: name, and a dependency on each package whose library a program links.
    const Outcome fields = run(tool("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Depends")});
    ASSERT_EQ(fields.status, 0) << show(fields);
    EXPECT_TRUE(fields.out.contains(QLatin1String("Package: quillmere\n"))) << fields.out.toStdString();
    const QString depends = fields.out.section(QLatin1String("Depends:"), 1);
    QStringList dependencyNames;
    for (const QString& alternative : depends.split(QRegularExpression(QStringLiteral("[,|]"))))
        dependencyNames << alternative.trimmed().section(u' ', 0, 0).section(u':', 0, 0);
    for (const char* program : {"src/app/quillmere", "src/cli/quillmere-cli"})
        for (const QString& package : libraryPackages(kBinaryDir + u'/' + QLatin1String(program)))
            EXPECT_TRUE(dependencyNames.contains(package.section(u':', 0, 0)))
                << program << " links a library of " << package.toStdString() << "; Depends: " << depends.toStdString();
    for (const char* byHand : {"qt6-qpa-plugins", "hicolor-icon-theme"})
        EXPECT_TRUE(dependencyNames.contains(QLatin1String(byHand))) << byHand;

    // The package's own files: under /usr, owned by root.
    const Outcome contents = run(tool("dpkg-deb"), {QStringLiteral("-c"), deb});
    ASSERT_EQ(contents.status, 0) << show(contents);
    for (const QString& line : contents.out.split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.contains(QLatin1String(" ./usr/"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String(" root/root "))) << line.toStdString();
    }

    if (geteuid() != 0)
        GTEST_SKIP() << "not root: the package was built and checked but not installed";
    if (packageInstalled())
        GTEST_SKIP() << "a quillmere package is installed on this machine; it is left as it is";

    struct Purge {
        ~Purge()
        {
            if (armed)
                dpkg({QStringLiteral("--purge"), kPackage});
        }
        bool armed = true;
    } purge;

    const Outcome install = dpkg({QStringLiteral("-i"), deb});
    ASSERT_EQ(install.status, 0) << show(install);
    ASSERT_TRUE(packageInstalled());
    const Outcome listed = run(tool("dpkg-query"), {QStringLiteral("-L"), kPackage});
    ASSERT_EQ(listed.status, 0) << show(listed);
    QStringList files;
    for (const QString& path : listed.out.split(u'\n', Qt::SkipEmptyParts))
        if (QFileInfo(path).isFile())
            files << path;
    for (const char* file : {"/usr/bin/quillmere", "/usr/bin/quillmere-cli", "/usr/share/quillmere/seed/update.dat",
                             "/usr/share/man/man1/quillmere-cli.1.gz"})
        EXPECT_TRUE(files.contains(QLatin1String(file))) << file;

    // The installed tool runs from its place and fills a user's folder from the installed seed.
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    const QString data = user.filePath(QStringLiteral("data"));
    const Outcome version = run(QStringLiteral("/usr/bin/quillmere-cli"), {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << show(version);
    EXPECT_EQ(version.out, QStringLiteral("quillmere-cli " QUILLMERE_VERSION "\n"));
    const Outcome init = run(QStringLiteral("/usr/bin/quillmere-cli"), {QStringLiteral("init"), QStringLiteral("--data-folder"), data});
    EXPECT_EQ(init.status, 0) << show(init);
    const QStringList userTables = QDir(data).entryList(QDir::Files);

    const Outcome remove = dpkg({QStringLiteral("--purge"), kPackage});
    ASSERT_EQ(remove.status, 0) << show(remove);
    purge.armed = false;
    EXPECT_FALSE(packageInstalled());
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString() << " was left behind";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/usr/share/quillmere")));
    // The user's data stays where it was.
    EXPECT_EQ(QDir(data).entryList(QDir::Files), userTables);
    EXPECT_FALSE(userTables.isEmpty());
}

} // namespace
