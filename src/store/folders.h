// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace store {

// The folders the program works in, each ending in "/". Set once at start,
// before the main window is made; read everywhere through the functions below.
namespace Folders {

// appDir: the folder of the executable. arguments: the command line
// without the program name; the first one, when given, is the data
// folder. The "temp" folder inside the data folder is created (with the
// data folder itself when that is missing); when that fails the engine's
// temporary files go to the program folder.
void init(const QString& appDir, const QStringList& arguments);
// Sets the program folder alone, for a program that is told its data
// folder otherwise (the command-line tool): nothing is created.
void setAppDir(const QString& appDir);

// The default data folder: "data" beside the executable when it can be
// written there, else "data" in the user's application data folder. An
// installed program always keeps its data in the user's folder: its
// program folder belongs to the package, even when root could write it.
QString defaultDataDir(const QString& appDir);
// The data folder in the user's application data folder: "<data home>/<program name>/data/"
// (~/.local/share/Quillmere/data/), or the folder that earlier releases made one level deeper
// (".../Quillmere/Quillmere/data/") when that exists.
QString userDataDir();
// The same below the given data home and the earlier application data folder.
QString userDataDir(const QString& dataHome, const QString& earlierAppData);

// The folder of the program's read-only files (seed data folder, help
// pages, MICR font), ending in "/": <prefix>/share/quillmere/ for a
// program installed as <prefix>/bin/<name> (found as appDir +
// "../share/quillmere", so an installed tree can be moved whole), else
// the program folder itself (a build folder or an unpacked copy).
QString shareDir(const QString& appDir);
// True when appDir is the bin folder of an installed program.
bool isInstalled(const QString& appDir);

bool dataDirFromCommandLine();

} // namespace Folders

QString AppDir();
QString DataDir();
QString TempDir();
// Folders::shareDir(AppDir()).
QString ShareDir();
// The program's seed data folder, ShareDir() + "seed/".
QString SeedDir();
// The help pages installed with the program, ShareDir() + "help/".
QString HelpDir();
// The MICR font file installed with the program, in ShareDir() + "fonts/".
QString MicrFontFile();
// True when the user's currency symbol contains the euro sign.
bool EuroCurrency();

// Adds a trailing "/" to a folder path that lacks one.
QString withTrailingSeparator(const QString& folder);

} // namespace store
