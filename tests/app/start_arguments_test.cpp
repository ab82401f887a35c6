// The program's command line: what each kind of argument does, decided without a window, and the
// real program run as a user runs it from a terminal.
#include "app_fixture.h"
#include "start_arguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app::test {
namespace {

using Action = StartArguments::Action;

// StartArguments::parse alone decides each case from the argument list; no window or application
// object is made.
TEST(StartArguments, EachKindOfArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("checks"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString ctf = dir.filePath(QStringLiteral("blankstock.CTF"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both files get content so they exist as regular files. The template's upper-case .CTF
    // extension is still recognised as a check template.
    for (const QString& file : {text, ctf}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    // Its parent "new" does not exist either; the check at the end proves that parsing made
    // neither.
    const QString missing = dir.filePath(QStringLiteral("new/checks"));

    const struct {
        const char* name;
        QStringList args;
        Action action;
        QString dataFolder, templateFile;
        // Each case's expected text is searched for in s.text; an empty string matches any text.
        const char* text;  // part of the text printed or shown
    } cases[] = {
        {"--help", {"--help"}, Action::Help, {}, {}, "[FOLDER | FILE.ctf]"},
        {"-h", {"-h"}, Action::Help, {}, {}, "--version"},
        {"--version", {"--version"}, Action::Version, {}, {}, ""},
        {"no argument", {}, Action::Run, {}, {}, ""},
        {"a folder", {folder}, Action::Run, folder, {}, ""},
        {"a missing folder", {missing}, Action::Run, missing, {}, ""},
        {"a file", {text}, Action::Refuse, {}, {}, "notes.txt is not a folder"},
        {"a check template file", {ctf}, Action::Run, {}, ctf, ""},
        {"a missing check template file", {dir.filePath(QStringLiteral("none.ctf"))}, Action::Refuse, {}, {},
         "none.ctf does not exist"},
        {"an unknown option", {"--frobnicate"}, Action::Refuse, {}, {}, "frobnicate"},
        {"two arguments", {folder, ctf}, Action::Refuse, {}, {}, "not 2 arguments"},
        {"a folder named like an option, after --", {"--", folder}, Action::Run, folder, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // parse expects the program name first, as in argv, so it is prepended here.
        const StartArguments s = StartArguments::parse(QStringList{QStringLiteral("quillmere")} + c.args);
        EXPECT_EQ(s.action, c.action);
        EXPECT_EQ(s.dataFolder, c.dataFolder);
        EXPECT_EQ(s.templateFile, c.templateFile);
        EXPECT_TRUE(s.text.contains(QString::fromUtf8(c.text))) << s.text.toStdString();
        // A refused argument ends with status 2; every other action with 0.
        EXPECT_EQ(s.exitCode, c.action == Action::Refuse ? 2 : 0);
    }
    // Deciding creates nothing.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The real program from a terminal: --help and --version print and end, a file is refused, and
// none of them makes a folder (an earlier release took "--version" for a data folder).
TEST(StartArguments, TheProgramFromATerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        QStringList args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"--help", {"--help"}, 0, "Usage: ", ""},
        {"--version", {"--version"}, 0, "Quillmere " QUILLMERE_VERSION "\n", ""},
        {"a file", {text}, 2, "", "is not a folder"},
        {"an unknown option", {"--frobnicate"}, 2, "", "frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and the XDG folders point into the temporary folder, so anything the program might
        // create lands where the check below sees it.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
        // The offscreen platform lets the GUI program start with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/app/quillmere"), c.args);
        // A program that opened a window instead of printing and ending would hit this 60 s limit.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.status);
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.out))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        // The folder still holds only notes.txt: none of these runs made a data folder or
        // settings.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    }
}

} // namespace
} // namespace app::test
