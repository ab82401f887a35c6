// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Template files (".ctf") as the designer reads and writes them, without a designer: importing
// and exporting a template converts a file through these, so that a command line or a test
// needs no window.

#include "report/definition.h"

#include <QString>

namespace report {

// Reads a template file. On a file that cannot be read it returns the empty report of the
// defaults and puts the reason into `error` (when given); `ok` (when given) says which.
Definition readDefinitionFile(const QString& fileName, bool* ok = nullptr, QString* error = nullptr);

// Reads a stored template blob the same way: an unreadable blob gives the empty report.
Definition readDefinitionBlob(const QByteArray& blob, bool* ok = nullptr, QString* error = nullptr);

// Writes the definition to `fileName`. An existing file is first kept as base name + ".BAK"
// (an older ".BAK" of that name is deleted), then the file is written atomically. On failure
// returns false with the reason in `error`.
bool writeDefinitionFile(const Definition& definition, const QString& fileName, QString* error = nullptr);

} // namespace report
