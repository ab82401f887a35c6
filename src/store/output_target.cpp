// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/output_target.h"

#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFileInfo>

namespace store {

namespace {

// The bare names of the files of a data folder, in lower case.
bool isDataFolderFile(const QString& name)
{
    const QString lower = name.toLower();
    QString base = lower;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (lower.endsWith(QLatin1String(suffix)))
            base = lower.chopped(int(qstrlen(suffix)));
    if (base == Database::mainFileName() || base.startsWith(Database::mainFileName() + QStringLiteral("-mj")))
        return true;
    for (const TableDef& table : Schema::tables())
        if (base == table.fileName().toLower())
            return true;
    return false;
}

bool isDataFolder(const QDir& dir)
{
    if (QFileInfo(dir.filePath(Database::mainFileName())).exists())
        return true;
    for (const TableDef& table : Schema::tables())
        if (QFileInfo(dir.filePath(table.fileName())).exists())
            return true;
    return false;
}

QString refusalOf(const QFileInfo& info, const QString& shown)
{
    if (info.exists() && info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(shown);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(shown);
    if (isDataFolderFile(info.fileName()) && isDataFolder(info.absoluteDir()))
        return QStringLiteral("%1 is a file of the data folder %2; choose another file")
            .arg(shown, QDir::toNativeSeparators(info.absolutePath()));
    return {};
}

} // namespace

QString OutputTarget::refusal(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return QStringLiteral("No file name was given");
    const QFileInfo info(path);
    if (QString r = refusalOf(info, shown); !r.isEmpty())
        return r;
    // A symbolic link is replaced by the new file, but the file it leads to says what is meant.
    if (info.isSymLink())
        return refusalOf(QFileInfo(info.canonicalFilePath().isEmpty() ? info.symLinkTarget() : info.canonicalFilePath()),
                         shown);
    return {};
}

} // namespace store
