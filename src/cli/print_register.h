// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the print command asks of the check register: the guard against paying twice before a
// run, and the record of a run after it.

#include <QString>

class QTextStream;

namespace store {
class Database;
}

namespace cli {

class Options;

inline const QString kRecordOption = QStringLiteral("--record");
inline const QString kAllowReissueOption = QStringLiteral("--allow-reissue");

// Refuses (text::Error naming every check) print rows whose number the register holds for the
// same account, or whose payee and amount a check of the last 30 days paid, unless allowed; when
// allowed, names them on out.
void guardRepeats(store::Database& db, bool allowed, QTextStream& out);

// Enters the print rows as printed to `output`, and clears the Print marks of their records.
void recordRun(store::Database& db, const Options& options, const QString& output, QTextStream& out);

} // namespace cli
