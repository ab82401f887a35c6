// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/archive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Turns a libzip error code into libzip's own wording. zip_open has no archive to ask when it
// fails, so the code is wrapped in a zip_error_t, and the text is copied into a QString before
// zip_error_fini releases it.
QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

Archive::~Archive()
{
    discard();
}

// The source is left with a null handle, so its destructor's discard() does nothing and the
// archive is closed only once.
Archive::Archive(Archive&& other) noexcept
    : zip_(std::exchange(other.zip_, nullptr)), path_(std::move(other.path_))
{
}

Archive& Archive::operator=(Archive&& other) noexcept
{
    // Without the self-move check, discard() would drop the very handle that is about to be taken
    // over.
    if (this != &other) {
        discard();
        zip_ = std::exchange(other.zip_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void Archive::fail(const QString& what) const
{
    // The detail is the last libzip error recorded on the open archive. A closed or moved-from
    // archive has no handle, so the detail stays empty.
    const QString detail = zip_ ? QString::fromUtf8(zip_strerror(zip_)) : QString();
    throw Error(what, detail);
}

Archive Archive::create(const QString& path)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when path exists. Nothing is written to disk
    // before zip_close in commit().
    zip* handle = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!handle)
        throw Error(QStringLiteral("Cannot create %1").arg(nativePath(path)), errorText(code));
    return Archive(handle, path);
}

Archive Archive::openForReading(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("The file %1 does not exist").arg(nativePath(path)));
    int code = 0;
    // ZIP_CHECKCONS has libzip check the archive's consistency while opening, so a damaged central
    // directory fails here rather than at the first read.
    zip* handle = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle)
        throw Error(QStringLiteral("%1 is not a readable zip archive").arg(nativePath(path)), errorText(code));
    return Archive(handle, path);
}

void Archive::addFile(const QString& entryName, const QString& sourcePath)
{
    if (!QFileInfo(sourcePath).isFile())
        throw Error(QStringLiteral("The file %1 does not exist").arg(nativePath(sourcePath)));
    // A start of 0 and a length of -1 take the whole file. It is read only when the archive is
    // written.
    zip_source_t* source = zip_source_file(zip_, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source)
        fail(QStringLiteral("Cannot read %1").arg(nativePath(sourcePath)));
    const zip_int64_t index = zip_file_add(zip_, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // Until zip_file_add succeeds the source still belongs to this code, so it is freed here.
    // After success the archive owns it.
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("Cannot add %1").arg(entryName));
    }
    // Level 1 is deflate's fastest setting.
    if (zip_set_file_compression(zip_, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
        fail(QStringLiteral("Cannot add %1").arg(entryName));
}

namespace {

std::function<void(double)>& commitProgress()
{
    // A function-local static shared by every Archive of the process, so one setCommitProgress()
    // call covers every later commit().
    static std::function<void(double)> progress;
    return progress;
}

// The plain callback libzip calls; its state pointer is unused and the fraction goes straight to
// the stored function.
void reportCommitProgress(zip_t*, double done, void*)
{
    if (commitProgress())
        commitProgress()(done);
}

} // namespace

void Archive::setCommitProgress(std::function<void(double)> progress)
{
    commitProgress() = std::move(progress);
}

void Archive::commit()
{
    if (!zip_)
        throw Error(QStringLiteral("The archive is not open"));
    if (commitProgress())
        zip_register_progress_callback_with_state(zip_, 0.001, reportCommitProgress, nullptr, nullptr);
    // When zip_close fails the handle stays open, so fail() can read its error. Then zip_ stays
    // set and the destructor's discard() drops the archive.
    if (zip_close(zip_) < 0)
        fail(QStringLiteral("Cannot write %1").arg(nativePath(path_)));
    zip_ = nullptr;
}

void Archive::discard()
{
    // The null check lets discard() run again after commit(), a move or an earlier discard without
    // touching a freed handle.
    if (zip_) {
        zip_discard(zip_);
        zip_ = nullptr;
    }
}

std::vector<Archive::Entry> Archive::entries() const
{
    std::vector<Entry> result;
    if (!zip_)
        return result;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, zip_uint64_t(i), 0, &st) < 0)
            fail(QStringLiteral("Cannot read the entries of %1").arg(nativePath(path_)));
        Entry entry;
        entry.name = QString::fromUtf8(st.name);
        // When libzip does not know a size, the entry reports 0, and a missing compressed size
        // falls back to the uncompressed one.
        entry.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : entry.size;
        // A name ending in '/' marks a folder even when no Unix attributes are stored.
        entry.isDirectory = entry.name.endsWith(u'/');
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip_, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // Unix mode bits sit in the upper 16 bits of the external attributes. For example,
            // 0xA1FF0000 >> 16 gives 0xA1FF, which is S_IFLNK with permissions 0777, a symlink.
            const mode_t mode = mode_t(attributes >> 16);
            entry.isSymlink = S_ISLNK(mode);
            entry.isDirectory = entry.isDirectory || S_ISDIR(mode);
        }
        result.push_back(entry);
    }
    return result;
}

void Archive::extract(int index, const QString& targetPath, qint64 maxBytes) const
{
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file)
        fail(QStringLiteral("Cannot read entry %1 of %2").arg(index).arg(nativePath(path_)));
    // Unbuffered, so that a full disk is reported by the write that meets it, with its reason.
    QFile out(targetPath);
    // If the target cannot be opened, the read loop is skipped and the open error is the one
    // reported.
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    QString failure;
    QString detail;
    if (!ok) {
        failure = QStringLiteral("Cannot write %1").arg(nativePath(targetPath));
        detail = out.errorString();
    }
    qint64 written = 0;
    char buffer[64 * 1024];
    while (ok) {
        // libzip checks the entry's CRC when the last byte has been read.
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            failure = QStringLiteral("%1 is damaged").arg(nativePath(path_));
            detail = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
            ok = false;
        } else if (n == 0) {
            break;
        } else if (maxBytes >= 0 && written + n > maxBytes) {
            failure = QStringLiteral("%1 holds an entry larger than it declares or than a backup can be")
                          .arg(nativePath(path_));
            ok = false;
        } else if (out.write(buffer, n) != n) {
            failure = QStringLiteral("Cannot write %1").arg(nativePath(targetPath));
            detail = out.errorString();
            ok = false;
        } else {
            written += n;
        }
    }
    zip_fclose(file);
    // fsync runs only after a complete copy, so a full disk at flush time is reported with errno's
    // reason.
    if (ok && ::fsync(out.handle()) != 0) {
        failure = QStringLiteral("Cannot write %1").arg(nativePath(targetPath));
        detail = QString::fromLocal8Bit(strerror(errno));
        ok = false;
    }
    out.close();
    // On any failure the partly written target is removed before throwing, and the entry was
    // already closed above.
    if (!ok) {
        out.remove();
        throw Error(failure, detail);
    }
}

QByteArray Archive::read(int index, qint64 maxBytes) const
{
    zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file)
        fail(QStringLiteral("Cannot read entry %1 of %2").arg(index).arg(nativePath(path_)));
    QByteArray bytes;
    char buffer[4096];
    QString failure;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            // The thrown Error carries no detail here, so libzip's reason is put into the message
            // itself.
            failure = QStringLiteral("%1 is damaged: %2")
                          .arg(nativePath(path_), QString::fromUtf8(zip_error_strerror(zip_file_get_error(file))));
            break;
        }
        if (n == 0)
            break;
        // The limit is checked unconditionally: a negative maxBytes refuses any entry with at
        // least one byte.
        if (bytes.size() + n > maxBytes) {
            failure = QStringLiteral("%1 holds an entry larger than it declares or than a backup can be").arg(nativePath(path_));
            break;
        }
        bytes.append(buffer, qsizetype(n));
    }
    // The entry is closed on every path before a failure is thrown.
    zip_fclose(file);
    if (!failure.isEmpty())
        throw Error(failure);
    return bytes;
}

} // namespace platform
