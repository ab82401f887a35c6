// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of quillmere-cli that writes a file, aimed at the files of a password-protected data
// folder, at links into it and at things that are no regular files: each is refused before anything
// is done, the data folder stays byte for byte as it was and the target is untouched.

#include "report/definition.h"
#include "support/release_key_iterations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Tests run the built quillmere-cli as a child process against a data folder that SetUp creates
// and protects with a password, and compare recursive snapshots of the temporary directory taken
// before and after each run. SetUp also writes a report definition and a CSV of rows, so the
// render command has input that lies outside the data folder. The first test aims every writing
// command at folder files, links, a FIFO, a folder, a read-only file and, when the process may
// make one, a device, and expects each run to be refused with nothing changed. The second test
// shows that a link to an ordinary path is followed and written through. The third shows that a
// stale temporary file is cleaned up.
const QString kPassword = QStringLiteral("folder password");

// Exit status of one run, with its standard output and standard error decoded as UTF-8.
struct Result {
    int status;
    QString out, err;
};

class CliOutputTarget : public ::testing::Test {
protected:
    // The order of steps matters: init must create the folder before password --set can protect
    // it. From then on, every call to cli opens the folder with kPassword.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The out folder holds the targets that lie beside the data folder rather than in it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
        ASSERT_EQ(cli({"init", "--data-folder", folder()}).status, 0);
        const Result set = cli({"password", "--data-folder", folder(), "--set"},
                               {{QStringLiteral("QUILLMERE_NEW_PASSWORD"), kPassword}});
        ASSERT_EQ(set.status, 0) << set.err.toStdString();
        // The key file appearing is the sign that the folder is now protected.
        ASSERT_TRUE(QFile::exists(inFolder("folder.key")));

        // A minimal definition: one detail band and one expression element that reads the
        // PayeeCalc4 column of rows.csv.
        report::Definition d;
        d.band(report::BandKind::Detail) = report::Band{true, 3.5};
        report::Element payee;
        payee.kind = report::ElementKind::Expression;
        payee.text = QStringLiteral("PayeeCalc4");
        d.addElement(payee);
        d.save(path("check.ctf"));
        // A header line and one data row. The file is flushed and closed when rows leaves scope at
        // the end of SetUp.
        QFile rows(path("rows.csv"));
        ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
        rows.write("CheckNo,CheckDate,PayeeCalc4,Amount,AmountInWords,Print\n"
                   "1001,2024-03-05,Jane,12.50,Twelve Dollars and Fifty Cents,true\n");
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString path(const char* name) const { return path(QString::fromUtf8(name)); }
    QString folder() const { return path("data"); }
    QString inFolder(const char* name) const { return QDir(folder()).filePath(QString::fromUtf8(name)); }

    // HOME and XDG_CONFIG_HOME point into the temporary directory, so the child reads none of the
    // user's own settings. extraEnv is inserted last, so it overrides the defaults, including the
    // password. The wait is 120000 ms, or two minutes; a timeout fails the expectation, and
    // exitCode is still read.
    Result cli(const QStringList& args, const QMap<QString, QString>& extraEnv = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("QUILLMERE_PASSWORD"), kPassword);
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Every entry below a folder: its kind, mode and bytes.
    static QMap<QString, QByteArray> snapshot(const QString& root)
    {
        // lstat is used, so links are recorded by their target path and are never followed. A
        // retargeted link, a changed mode or changed bytes all show up as a difference. Keys are
        // relative to root, so two snapshots compare as equal maps.
        QMap<QString, QByteArray> entries;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            struct stat st {};
            EXPECT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0);
            // The mode is written in octal: the 0444 regular file gives "100444". rdev tells one
            // device apart from another.
            QByteArray state = QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(qulonglong(st.st_rdev));
            if (S_ISLNK(st.st_mode)) {
                state += ' ' + QFile::encodeName(QFile::symLinkTarget(p));
            } else if (S_ISREG(st.st_mode)) {
                QFile f(p);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
                state += ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
            }
            entries.insert(QDir(root).relativeFilePath(p), state);
        }
        return entries;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CliOutputTarget, EveryWritingCommandRefusesTheFolderItsLinksDevicesPipesFoldersAndReadOnlyFiles)
{
    // The targets, made once: the tests of every command share them, as none may change.
    ASSERT_TRUE(QFile::link(inFolder("folder.key"), path("out/link-to-key.pdf")));
    // link-to-link.zip adds a second hop: it reaches folder.key through link-to-key.pdf.
    ASSERT_TRUE(QFile::link(inFolder("data.dat"), path("out/link-to-table.csv")));
    ASSERT_TRUE(QFile::link(path("out/link-to-key.pdf"), path("out/link-to-link.zip")));
    ASSERT_TRUE(QFile::link(folder(), path("out/link-to-folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("out/fifo")).constData(), 0644), 0);
    // A folder whose name looks like a PDF output.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out/folder.pdf")));
    {
        QFile ro(path("out/read-only.pdf"));
        ASSERT_TRUE(ro.open(QIODevice::WriteOnly));
        ro.write("keep me");
        ro.close();
        // The mode is changed only after the bytes are written; the snapshot records both the mode
        // and the bytes.
        ASSERT_EQ(::chmod(QFile::encodeName(ro.fileName()).constData(), 0444), 0);
    }
    // A device of the test's own, never one of the system's: only root may make one.
    const bool device = ::mknod(QFile::encodeName(path("out/null")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    // Not every folder name here has to exist. A command that created one would add an entry to
    // the snapshot, and the comparison would fail. check.dat is reached through the linked folder.
    QStringList targets = {
        inFolder("folder.key"),    inFolder("folder.rekey"),        inFolder("data.dat"),
        inFolder("template.dat"),  inFolder("update.dat"),          inFolder("main.db"),
        inFolder("main.db-journal"), inFolder("data.dat-journal"),  inFolder("main.db-mj0123"),
        path("out/link-to-key.pdf"), path("out/link-to-table.csv"), path("out/link-to-link.zip"),
        path("out/link-to-folder/check.dat"), path("out/fifo"),     path("out/folder.pdf"),
        path("out/read-only.pdf"),   path("out/link-to-folder"),
    };
    if (device)
        targets << path("out/null");

    // Five commands, each taking --out. render reads check.ctf and rows.csv rather than the data
    // folder.
    const auto commands = [this](const QString& target) {
        return QList<QStringList>{
            {"print", "--data-folder", folder(), "--blank", "--count", "1", "--template", "Three Checks per Page", "--out",
             target, "--format", "pdf"},
            {"align-test", "--data-folder", folder(), "--template", "Three Checks per Page", "--out", target, "--format",
             "pdf"},
            {"render", "--template", path("check.ctf"), "--rows", path("rows.csv"), "--out", target, "--format", "csv"},
            {"backup", "--data-folder", folder(), "--out", target},
            {"data", "export", "--data-folder", folder(), "--out", target},
        };
    };

    // A single baseline is taken after every target is made. All 17 targets, 18 with the device,
    // times 5 commands, are compared against it: 85 or 90 runs.
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    for (const QString& target : targets) {
        for (const QStringList& args : commands(target)) {
            SCOPED_TRACE((args.first() + u' ' + target).toStdString());
            const Result r = cli(args);
            // The exact status 1 is required, so another failing code does not pass.
            EXPECT_EQ(r.status, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot write the file"))) << r.err.toStdString();
            // Everything beside and below the targets, the data folder with it, as it was.
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
    // The skip comes after every run, so any failure recorded above still fails the test.
    if (!device)
        GTEST_SKIP() << "devices were left out: only root may make one";
}

// link.csv starts out dangling, because real.csv is not yet there.
TEST_F(CliOutputTarget, AnOrdinaryTargetIsWrittenAndALinkToOneWritesTheFileItLeadsTo)
{
    const QString real = path("out/real.csv");
    ASSERT_TRUE(QFile::link(real, path("out/link.csv")));
    const auto commands = [this](const QString& target) {
        return QList<QStringList>{
            {"print", "--data-folder", folder(), "--blank", "--count", "1", "--template", "Three Checks per Page", "--out",
             target, "--format", "pdf"},
            {"align-test", "--data-folder", folder(), "--template", "Three Checks per Page", "--out", target, "--format",
             "pdf"},
            {"render", "--template", path("check.ctf"), "--rows", path("rows.csv"), "--out", target, "--format", "csv"},
            {"backup", "--data-folder", folder(), "--out", target},
            {"data", "export", "--data-folder", folder(), "--out", target},
        };
    };
    for (const QStringList& args : commands(path("out/link.csv"))) {
        SCOPED_TRACE(args.first().toStdString());
        // Removing real.csv before each command makes the size check below prove that this command
        // wrote it.
        QFile::remove(real);
        const Result r = cli(args);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(path("out/link.csv")).isSymLink());
        EXPECT_GT(QFileInfo(real).size(), 0);
        // Nothing of the work is left beside the target.
        EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("link.csv"), QStringLiteral("real.csv")}));
    }
}

// Both files share the target's prefix, but only the first has the .part form of a writer's
// temporary file. The export must delete it and leave the second one alone.
TEST_F(CliOutputTarget, WhatAKilledWriterLeftBesideItsTargetIsRemovedByTheNextOne)
{
    // The temporary file of a writer whose process is gone (no process has this id).
    const QString stale = path("out/.checks.csv.2147483646-0badf00d.part");
    const QString foreign = path("out/.checks.csv.notes");
    for (const QString& name : {stale, foreign}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    const Result r = cli({"data", "export", "--data-folder", folder(), "--out", path("out/checks.csv")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(foreign));
}
