// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the program's command line asks for: "quillmere [FOLDER | FILE.ctf]", with --help and
// --version as every Qt program has them. Nothing here touches the disk but to look.
struct StartArguments {
    enum class Action {
        Run,     // start the program
        Help,    // print `text` to standard output and end
        Version, // likewise
        Refuse,  // print `text` to standard error (and show it) and end with exitCode
    };
    Action action = Action::Run;
    // The data folder named on the command line; empty for the default folder.
    QString dataFolder;
    // A check template file to offer for import on the template list; empty for none.
    QString templateFile;
    QString text;
    int exitCode = 0;

    // arguments: the whole command line, the program's name first.
    static StartArguments parse(const QStringList& arguments);
};

} // namespace app
