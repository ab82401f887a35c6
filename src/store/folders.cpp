// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folders.h"

#include "store/private_files.h"
#include "text/locale_info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store {

namespace {

struct State {
    QString appDir;
    QString dataDir;
    QString tempDir;
    bool fromCommandLine = false;
    bool euro = false;
};

State& state()
{
    static State s;
    return s;
}

bool canWriteIn(const QString& folder)
{
    // Walk up to the nearest existing folder: that is where mkpath would write.
    QFileInfo info(folder);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return info.isDir() && info.isWritable();
}

} // namespace

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

QString Folders::shareDir(const QString& appDir)
{
    const QString app = withTrailingSeparator(appDir);
    if (app.isEmpty())
        return app;
    const QString installed = QDir::cleanPath(app + QStringLiteral("../share/quillmere"));
    return QFileInfo(installed).isDir() ? installed + u'/' : app;
}

bool Folders::isInstalled(const QString& appDir)
{
    return shareDir(appDir) != withTrailingSeparator(appDir);
}

QString Folders::defaultDataDir(const QString& appDir)
{
    const QString beside = withTrailingSeparator(appDir) + QStringLiteral("data/");
    if (!isInstalled(appDir) && canWriteIn(beside))
        return beside;
    return userDataDir();
}

QString Folders::userDataDir()
{
    return userDataDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Folders::userDataDir(const QString& dataHome, const QString& earlierAppData)
{
    // Earlier releases kept the folder below the organisation's and the program's name, the same
    // word twice; a folder there stays in use.
    const QString earlier = withTrailingSeparator(earlierAppData) + QStringLiteral("data/");
    if (!earlierAppData.isEmpty() && QFileInfo(earlier).isDir())
        return earlier;
    return withTrailingSeparator(dataHome) + QCoreApplication::applicationName() + QStringLiteral("/data/");
}

void Folders::init(const QString& appDir, const QStringList& arguments)
{
    State& s = state();
    s.appDir = withTrailingSeparator(appDir);
    s.fromCommandLine = !arguments.isEmpty() && !arguments.first().isEmpty();
    s.dataDir = s.fromCommandLine ? withTrailingSeparator(arguments.first()) : defaultDataDir(s.appDir);
    s.tempDir = s.dataDir + QStringLiteral("temp/");
    // A folder made here, and the program's own default folder, are the user's alone; a folder
    // the user named keeps the modes the user gave it, and its tables get theirs when they are made.
    const bool newFolder = !QFileInfo::exists(s.dataDir);
    if (!PrivateFiles::makeFolder(s.tempDir))
        s.tempDir = s.appDir;
    else if (newFolder || !s.fromCommandLine)
        PrivateFiles::apply(s.dataDir);
    s.euro = text::LocaleInfo::user().euroCurrency();
}

void Folders::setAppDir(const QString& appDir)
{
    state().appDir = withTrailingSeparator(appDir);
}

bool Folders::dataDirFromCommandLine()
{
    return state().fromCommandLine;
}

QString AppDir() { return state().appDir; }
QString DataDir() { return state().dataDir; }
QString TempDir() { return state().tempDir; }
QString ShareDir() { return Folders::shareDir(state().appDir); }
QString SeedDir() { return ShareDir() + QStringLiteral("seed/"); }
QString HelpDir() { return ShareDir() + QStringLiteral("help/"); }
QString MicrFontFile() { return ShareDir() + QStringLiteral("fonts/quillmere-micr.ttf"); }
bool EuroCurrency() { return state().euro; }

} // namespace store
