// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

struct zip;

namespace platform {

// A zip archive (libzip): written with its entries added from files and
// committed in one go, or read entry by entry with every byte checked
// against the entry's checksum. Failures throw Archive::Error with a
// message for the user and libzip's or the system's words as its detail.
class Archive {
public:
    class Error : public text::Error {
    public:
        using text::Error::Error;
    };

    struct Entry {
        QString name;          // as stored, with any folder part
        qint64 size = 0;       // uncompressed
        qint64 compressedSize = 0;
        bool isDirectory = false;
        bool isSymlink = false;
    };

    Archive() = default;
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // A new archive at path; an existing file is replaced when commit() runs.
    static Archive create(const QString& path);
    // An existing archive, read only; its central directory is checked.
    static Archive openForReading(const QString& path);

    Archive(Archive&& other) noexcept;
    Archive& operator=(Archive&& other) noexcept;

    // Adds the file sourcePath under entryName, deflated at the fastest level.
    // The file is read when commit() runs.
    void addFile(const QString& entryName, const QString& sourcePath);
    // Writes the archive to its path and closes it.
    void commit();
    // Hears how far every commit() of the process has come (0 to 1) while it writes; none by
    // default. A command line shows it as its progress.
    static void setCommitProgress(std::function<void(double)> progress);
    // Closes without writing anything.
    void discard();

    std::vector<Entry> entries() const;
    // Writes entry index to targetPath (replacing it), verifying its checksum and flushing the
    // file to disk. An entry that holds more than maxBytes (when not negative) is refused as soon
    // as it passes the limit.
    void extract(int index, const QString& targetPath, qint64 maxBytes = -1) const;
    // The bytes of a small entry, checked like extract(); an entry longer than maxBytes is refused.
    QByteArray read(int index, qint64 maxBytes) const;

private:
    explicit Archive(zip* handle, const QString& path) : zip_(handle), path_(path) {}
    [[noreturn]] void fail(const QString& what) const;

    zip* zip_ = nullptr;
    QString path_;
};

} // namespace platform
