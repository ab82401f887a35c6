// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli: runs one command of the command table.

#include "command_table.h"

#include "report/micr_font.h"
#include "store/engine_error.h"
#include "store/folders.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void listCommands(QTextStream& stream)
{
    stream << "Usage: quillmere-cli COMMAND [OPTIONS]\n\nCommands:\n";
    for (const cli::Command& c : cli::commands())
        stream << "  " << c.usage << "\n      " << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Rendering needs fonts, not a screen: without a display, use the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The same settings as the program, where the table password is kept.
    QGuiApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QGuiApplication::setApplicationName(QStringLiteral("Quillmere"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    // The seed folder and the font come from beside the program (or from its installed share folder).
    store::Folders::setAppDir(QCoreApplication::applicationDirPath());
    report::loadMicrFont(store::MicrFontFile());
    // Advice to restore a backup names this tool's command, not the window's menu.
    store::setRestoreCommand(QStringLiteral("quillmere-cli restore --data-folder DIR --archive FILE.zip"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QGuiApplication::arguments().mid(1);
    if (args.isEmpty()) {
        listCommands(err);
        return cli::kExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        listCommands(out);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        out << "quillmere-cli " << QUILLMERE_VERSION << "\n";
        return 0;
    }
    const cli::Command* command = cli::findCommand(name);
    if (!command) {
        err << "quillmere-cli: unknown command \"" << name << "\"\n\n";
        listCommands(err);
        return cli::kExitUsage;
    }
    try {
        args = cli::withoutEndOfOptions(args);
    } catch (const std::exception& e) {
        return cli::reportFailure(err, name, e);
    }
    // "COMMAND --help" shows the command's synopsis and what it does.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << "Usage: quillmere-cli " << command->usage << "\n\n" << command->summary << "\n";
        return 0;
    }
    return command->run(args, out, err);
}
