#pragma once

#include <QString>
#include <QStringList>

namespace store {

// The folders the program works in, each ending in "/". Set once at start,
// before the main window is made; read everywhere through the functions below.
class Folders {
public:
    // appDir: the folder of the executable. arguments: the command line
    // without the program name; the first one, when given, is the data
    // folder. The "temp" folder inside the data folder is created (with the
    // data folder itself when that is missing); when that fails the engine's
    // temporary files go to the program folder.
    static void init(const QString& appDir, const QStringList& arguments);

    // The default data folder: "data" beside the executable when it can be
    // written there, else "data" in the user's application data folder.
    static QString defaultDataDir(const QString& appDir);

    static bool dataDirFromCommandLine();
};

QString AppDir();
QString DataDir();
QString TempDir();
// The program's seed data folder, AppDir + "seed/".
QString SeedDir();
// True when the user's currency symbol contains the euro sign.
bool EuroCurrency();

// Adds a trailing "/" to a folder path that lacks one.
QString withTrailingSeparator(const QString& folder);

} // namespace store
