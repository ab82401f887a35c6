// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/private_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace store {

namespace {

// The result of chmod is ignored, so a file system without modes does not stop apply or
// makeFolder.
void setMode(const QString& path, mode_t mode)
{
    // chmod follows links; the callers pass only real files and folders.
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

void PrivateFiles::apply(const QString& folder)
{
    const QFileInfo root(folder);
    // A missing folder, or one reached through a symbolic link, is left untouched.
    if (root.isSymLink() || !root.isDir())
        return;
    setMode(root.absoluteFilePath(), 0700);
    QDirIterator it(root.absoluteFilePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Links are skipped because chmod would change whatever they point at.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            setMode(entry.absoluteFilePath(), 0700);
        else if (entry.isFile())
            setMode(entry.absoluteFilePath(), 0600);
    }
}

bool PrivateFiles::makeFolder(const QString& folder)
{
    // The folders that mkpath is about to make, outermost first.
    QStringList made;
    // The loop collects each missing ancestor, outermost first: with /a existing, /a/b/c gives
    // /a/b, then /a/b/c; a dangling link also stops the walk.
    QFileInfo info(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    while (!info.exists() && !info.isSymLink()) {
        made.prepend(info.absoluteFilePath());
        const QString parent = info.absolutePath();
        // At the file system root the parent is the path itself, so this break ends the walk.
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    if (!QDir().mkpath(folder))
        return false;
    // Only folders made here get 0700; parents that already existed keep their modes, and nothing
    // is changed when mkpath fails.
    for (const QString& path : made)
        setMode(path, 0700);
    return true;
}

} // namespace store
