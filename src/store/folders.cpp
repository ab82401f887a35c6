// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/folders.h"

#include "text/locale_info.h"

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
    return withTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
           + QStringLiteral("data/");
}

void Folders::init(const QString& appDir, const QStringList& arguments)
{
    State& s = state();
    s.appDir = withTrailingSeparator(appDir);
    s.fromCommandLine = !arguments.isEmpty() && !arguments.first().isEmpty();
    s.dataDir = s.fromCommandLine ? withTrailingSeparator(arguments.first()) : defaultDataDir(s.appDir);
    s.tempDir = s.dataDir + QStringLiteral("temp/");
    if (!QDir().mkpath(s.tempDir))
        s.tempDir = s.appDir;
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
