// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A check of a file that is meant to hold UTF-8 text, before anything reads it as text: a byte
// that is no part of UTF-8 would become a replacement character, and a NUL character has no place
// in any field, so both are found with their line and column.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>

namespace text {

struct Utf8Fault {
    enum class Kind { InvalidUtf8, Nul } kind = Kind::InvalidUtf8;
    qint64 line = 1;    // 1-based; a line ends at LF, CR LF or CR
    qint64 column = 1;  // 1-based, in characters
    // "line 3, column 7: a byte that is not UTF-8 (0xFF)", or "...: a NUL character".
    QString describe() const;
    quint8 byte = 0;
};

// The first fault of bytes (a byte order mark at the start is allowed), or nothing.
std::optional<Utf8Fault> findUtf8Fault(QByteArrayView bytes);
// The same for what device holds from where it stands, read in pieces.
std::optional<Utf8Fault> findUtf8Fault(QIODevice& device);

} // namespace text
