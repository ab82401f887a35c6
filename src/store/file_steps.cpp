// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/file_steps.h"

#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

// One hook for the whole process, shared by every operation below; it is empty until setHook() is
// called.
FileSteps::Hook& hook()
{
    static FileSteps::Hook h;
    return h;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The hook gets a short text such as "rename /a/x /a/y", with the paths as given and not converted
// to native separators.
void step(const QString& what)
{
    if (hook())
        hook()(what);
}

} // namespace

void FileSteps::setHook(Hook h)
{
    hook() = std::move(h);
}

void FileSteps::rename(const QString& from, const QString& to)
{
    step(QStringLiteral("rename %1 %2").arg(from, to));
    // std::rename is used because QFile::rename refuses to overwrite an existing target.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw StoreError(QStringLiteral("Cannot move %1 to %2: %3").arg(native(from), native(to), lastError()));
}

void FileSteps::copy(const QString& from, const QString& to)
{
    step(QStringLiteral("copy %1 %2").arg(from, to));
    // QFile::copy fails when the target exists, so it is removed first. A failed removal is
    // ignored here and shows up as a copy error.
    QFile::remove(to);
    QFile source(from);
    if (!source.copy(to))
        throw StoreError(QStringLiteral("Cannot copy %1 to %2: %3").arg(native(from), native(to), source.errorString()));
}

// QFileInfo::exists follows links, so a link that leads nowhere reports false; isSymLink still
// finds it.
bool FileSteps::existsOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void FileSteps::remove(const QString& path)
{
    // Nothing there means no hook call at all, so a rerun calls the hook fewer times.
    if (!existsOrLink(path))
        return;
    step(QStringLiteral("remove %1").arg(path));
    // unlink removes a link itself, not its target. ENOENT is accepted for a file that vanished
    // between the check and the call.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw StoreError(QStringLiteral("Cannot remove %1: %2").arg(native(path), lastError()));
}

void FileSteps::removeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    step(QStringLiteral("remove folder %1").arg(path));
    // For a link to a folder only the link goes; the folder it points to is left alone.
    if (info.isSymLink() ? !QFile::remove(path) : !QDir(path).removeRecursively())
        throw StoreError(QStringLiteral("Cannot remove the folder %1").arg(native(path)));
}

void FileSteps::writeFile(const QString& path, const QByteArray& bytes)
{
    // The temporary file sits next to the target, so the rename stays in one file system; a
    // leftover ".new" from an earlier run is truncated.
    const QString temp = path + QStringLiteral(".new");
    step(QStringLiteral("write %1").arg(temp));
    {
        QFile file(temp);
        // Unbuffered writes go straight to the file descriptor, so the fsync below covers all of
        // them. The inner block closes the file before the rename.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            || file.write(bytes) != bytes.size())
            throw StoreError(QStringLiteral("Cannot write %1: %2").arg(native(temp), file.errorString()));
        if (::fsync(file.handle()) != 0)
            throw StoreError(QStringLiteral("Cannot write %1: %2").arg(native(temp), lastError()));
    }
    rename(temp, path);
    // Flushing the parent folder makes the rename itself survive a crash.
    sync(QFileInfo(path).absolutePath());
}

void FileSteps::sync(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(native(path), lastError()));
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems do not sync folders
    // The reason is read before close(), which could change errno.
    const QString reason = ok ? QString() : lastError();
    ::close(fd);
    if (!ok)
        throw StoreError(QStringLiteral("Cannot write %1: %2").arg(native(path), reason));
}

} // namespace store
