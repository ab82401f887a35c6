// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/output_target.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// The key records of a protected folder (store/folder_protection.h).
const QLatin1String kKeyFiles[] = {QLatin1String("folder.key"), QLatin1String("folder.rekey")};
// The folders inside a data folder that hold its work: the engine's temporary files, a restore's
// staging and journal, the staging of the first start.
const QLatin1String kWorkFolders[] = {QLatin1String("temp"), QLatin1String(".restore"), QLatin1String(".seed")};
// Caps the links resolve() follows, so that a loop of links ends after 40 hops instead of running
// forever.
constexpr int kMaxLinks = 40;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The bare names of the files of a data folder, in lower case.
bool isDataFolderFile(const QString& name)
{
    // Lower-cased and stripped of one engine side-file suffix, so "Main.db-WAL" and a table's
    // "-journal" count as that file; names of the main file followed by "-mj" are caught by
    // prefix.
    const QString lower = name.toLower();
    QString base = lower;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (lower.endsWith(QLatin1String(suffix)))
            base = lower.chopped(int(qstrlen(suffix)));
    if (base == Database::mainFileName() || base.startsWith(Database::mainFileName() + QStringLiteral("-mj")))
        return true;
    for (const QLatin1String& key : kKeyFiles)
        if (base == key)
            return true;
    for (const TableDef& table : Schema::tables())
        if (base == table.fileName().toLower())
            return true;
    return false;
}

bool isDataFolder(const QDir& dir)
{
    // Any one known file is enough: the main file, either key record, or a table file of the
    // schema.
    if (QFileInfo::exists(dir.filePath(Database::mainFileName())))
        return true;
    for (const QLatin1String& key : kKeyFiles)
        if (QFileInfo::exists(dir.filePath(key)))
            return true;
    for (const TableDef& table : Schema::tables())
        if (QFileInfo::exists(dir.filePath(table.fileName())))
            return true;
    return false;
}

// The data folder whose work folder holds path (at any depth), or an empty text.
QString workFolderOwner(const QString& path)
{
    // Climbs from the file's folder, testing each folder name against the work folders; the match
    // must sit directly in a data folder, so /d/temp/x/out.csv gives /d only when /d holds a
    // data-folder file.
    QString dir = QFileInfo(path).absolutePath();
    while (true) {
        const QFileInfo info(dir);
        const QString parent = info.absolutePath();
        // At the root absolutePath() returns the folder itself, which ends the climb.
        if (parent == dir || dir.isEmpty())
            return {};
        for (const QLatin1String& work : kWorkFolders)
            if (info.fileName().compare(work, Qt::CaseInsensitive) == 0 && isDataFolder(QDir(parent)))
                return parent;
        dir = parent;
    }
}

bool isWritableFile(const QString& path)
{
    // A path stat cannot reach counts as writable here; the open in writeFile then reports any
    // real error.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;  // not there yet
    // The owner's write bit counts even for a user (root) whom the system would let write.
    return (st.st_mode & S_IWUSR) != 0 && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

QString OutputTarget::resolve(const QString& path)
{
    // One link per round: a chain that ends at an existing file gets its canonical path at once; a
    // dangling link is replaced by its target, taken relative to the link's folder, and tried
    // again.
    QString current = QFileInfo(path).absoluteFilePath();
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return QDir::cleanPath(current);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        // A link to a file that is not there yet: the file it names, relative to the link's folder.
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty())
            return QDir::cleanPath(current);
        current = QDir(info.absolutePath()).absoluteFilePath(target);
    }
    // Reached only past kMaxLinks hops; the path is still a link, which refusal() reports.
    return QDir::cleanPath(current);
}

// Every test runs on the resolved target and the first reason found is returned, from what makes a
// write impossible to the data-folder rules.
QString OutputTarget::refusal(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given");
    const QString target = resolve(path);
    const QString shown = native(target);
    const QFileInfo info(target);
    // The resolved path is still a link only when its target could not be read or the chain was
    // too long; the message names the path as given.
    if (info.isSymLink())
        return QStringLiteral("%1 is a symbolic link that leads to no file").arg(native(QFileInfo(path).absoluteFilePath()));
    if (info.exists() && info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(shown);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 is a device, a pipe or a socket, not a regular file").arg(shown);
    // A file may only be made in a folder that exists; nothing here creates folders.
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(native(info.absolutePath()));
    // Both tests are needed: a name like a table file's is refused only in a folder that holds
    // data-folder files, so an export of that name elsewhere may be written.
    if (isDataFolderFile(info.fileName()) && isDataFolder(info.absoluteDir()))
        return QStringLiteral("%1 is a file of the data folder %2; choose another file")
            .arg(shown, native(info.absolutePath()));
    if (const QString owner = workFolderOwner(target); !owner.isEmpty())
        return QStringLiteral("%1 lies in a work folder of the data folder %2; choose another file")
            .arg(shown, native(owner));
    // Only an existing file can be read-only; a new file is judged when it is opened.
    if (info.exists() && !isWritableFile(target))
        return QStringLiteral("%1 is read-only").arg(shown);
    return {};
}

QString OutputTarget::require(const QString& path)
{
    if (const QString why = refusal(path); !why.isEmpty())
        throw StoreError(path.isEmpty() ? why + u'.'
                                        : QStringLiteral("Cannot write the file %1: %2.")
                                              .arg(native(QFileInfo(path).absoluteFilePath()), why));
    return resolve(path);
}

QString OutputTarget::tempPathFor(const QString& target)
{
    const QFileInfo info(target);
    // Beside the target so the rename stays in one folder, e.g. ".out.csv.4321-0a1b2c3d.part" for
    // process 4321; the random eight hex digits keep two writes of one process apart.
    return info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                           .arg(info.fileName())
                                           .arg(qint64(::getpid()))
                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

void OutputTarget::removeStale(const QString& target)
{
    const QFileInfo info(target);
    const QDir dir = info.absoluteDir();
    // Matches only names in tempPathFor()'s form for this target, with an optional dot and six
    // letters or digits after them; escaping keeps the file name's own dots literal.
    const QRegularExpression pattern(QStringLiteral("^\\.%1\\.(\\d+)-[0-9a-f]{8}\\.part(\\.[A-Za-z0-9]{6})?$")
                                         .arg(QRegularExpression::escape(info.fileName())));
    const QString prefix = u'.' + info.fileName() + u'.';
    // The names start with a dot, so QDir lists them only with QDir::Hidden.
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.part"), prefix + QStringLiteral("*.part.*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        // A file of this process may belong to a write still running, so it stays.
        if (!ok || pid <= 0 || pid == qint64(::getpid()))
            continue;
        // Signal 0 only probes: success, or any error but ESRCH (such as EPERM for another user's
        // process), means the writer may still live.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;  // its writer is still at work
        QFile::remove(dir.filePath(name));
    }
}

QString OutputTarget::writeFile(const QString& path, const QByteArray& bytes)
{
    const QString target = require(path);
    removeStale(target);
    const QString temp = tempPathFor(target);
    // Every failure removes the temporary file before throwing, so no partial file stays behind.
    const auto fail = [&target, &temp](int error) {
        ::unlink(QFile::encodeName(temp).constData());
        throw StoreError(QStringLiteral("Cannot write the file %1: %2.")
                             .arg(native(target), QString::fromLocal8Bit(std::strerror(error))));
    };
    // O_EXCL with O_NOFOLLOW makes open fail rather than use a file or link already at the
    // temporary name; 0644 is further narrowed by the umask.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        fail(errno);
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        // A write interrupted by a signal before it wrote anything is retried.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes makes no progress, so it is reported as a full disk instead of
        // looping; short writes advance and continue.
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            fail(error);
        }
        data += n;
        left -= n;
    }
    // The new bytes are on disk before the rename lets them replace the old file.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        fail(errno);
    // Checked again just before the rename, as the target may have changed while the bytes were
    // written.
    if (const QString why = refusal(target); !why.isEmpty()) {
        ::unlink(QFile::encodeName(temp).constData());
        throw StoreError(QStringLiteral("Cannot write the file %1: %2.").arg(native(target), why));
    }
    // rename() swaps the file in one step, so a reader sees the old file or the whole new one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        fail(errno);
    return target;
}

} // namespace store
