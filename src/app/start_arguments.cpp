// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

// Exit code of every refusal made here, set by refuse().
constexpr int kExitUsage = 2;

StartArguments refuse(const QString& text)
{
    StartArguments s;
    s.action = StartArguments::Action::Refuse;
    s.text = text;
    s.exitCode = kExitUsage;
    return s;
}

// Compares only the text after the last dot, ignoring case: "list.CTF" and "a.b.ctf" both count, a
// name "ctf" with no dot does not.
bool isTemplateFileName(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ctf"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Checks run in the order parse error, help, version, argument count, then what the one path
// names; the first that applies decides the result.
StartArguments StartArguments::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints bank checks from check templates and check records kept in an encrypted data folder.\n"
        "FOLDER is the data folder to work in (by default the one in your application data folder); a new "
        "folder is made and, when you agree, filled with empty tables. A check template file (.ctf) opens "
        "the template list and offers to import it."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The data folder, or a check template file to import."),
                                 QStringLiteral("[FOLDER | FILE.ctf]"));
    // Fails, for example, on an unknown option; the refusal text adds a pointer to --help.
    if (!parser.parse(arguments))
        return refuse(parser.errorText() + QStringLiteral("\nTry \"quillmere --help\"."));

    StartArguments s;
    // Help is tested before version, so a command line with both prints the help.
    if (parser.isSet(help)) {
        s.action = Action::Help;
        s.text = parser.helpText();
        return s;
    }
    if (parser.isSet(version)) {
        s.action = Action::Version;
        s.text = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return s;
    }
    const QStringList given = parser.positionalArguments();
    if (given.size() > 1)
        return refuse(QStringLiteral("Quillmere takes one data folder or one check template file, not %1 arguments.")
                          .arg(given.size()));
    // No argument: Run with an empty dataFolder, which means the default folder.
    if (given.isEmpty())
        return s;

    const QString path = given.first();
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Branch order matters: an existing folder wins even when its name ends in .ctf, and a .ctf
    // path that exists but is not a regular file falls to the refusal below.
    if (info.isDir()) {
        s.dataFolder = path;
    } else if (isTemplateFileName(path) && info.isFile()) {
        s.templateFile = info.absoluteFilePath();
    } else if (isTemplateFileName(path) && !info.exists()) {
        return refuse(QStringLiteral("The check template file %1 does not exist.").arg(shown));
    } else if (info.exists() || info.isSymLink()) {
        return refuse(QStringLiteral("%1 is not a folder. Quillmere takes the data folder to work in, or a check "
                                     "template file (.ctf) to import.")
                          .arg(shown));
    } else {
        // A folder that does not exist yet: the start makes it, and asks before filling it.
        s.dataFolder = path;
    }
    return s;
}

} // namespace app
