// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounds of what a check template may hold, shared by the file reader and the designer's dialogs,
// so that the designer never saves what the reader refuses.

#include <QtGlobal>

namespace report {

// The longest label text: far more than any check holds.
inline constexpr qsizetype kMaxLabelLength = 4096;

} // namespace report
