// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Template files (".ctf") as the designer reads and writes them, without a designer: importing
// and exporting a template converts a file through these, so that a command line or a test
// needs no window.

#include "report/definition.h"

#include <QString>

namespace report {

// Reads a template file. Throws ReportError: the message a sentence for the user, the detail
// what is wrong and where (for a file that is no JSON, its line and column).
Definition readDefinitionFile(const QString& fileName);

// Reads a stored template blob the same way. Throws ReportError.
Definition readDefinitionBlob(const QByteArray& blob);

// Writes the definition to `fileName`. An existing file is first kept as base name + ".BAK"
// (an older ".BAK" of that name is deleted), then the file is written atomically. Throws
// ReportError.
void writeDefinitionFile(const Definition& definition, const QString& fileName);

} // namespace report
