// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings the user saves on purpose (printer offsets and the like): written to the settings file
// at once, and a file that cannot be written is reported instead of the values being lost at the
// end of the run.

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace platform {

// Stores `values` in `group` and writes the settings file. Throws text::Error naming the settings
// file and the reason when it cannot be written; the values stored before stay as they were.
void storeSettings(const QString& group, const QList<std::pair<QString, QVariant>>& values);

// Why the settings file `fileName` cannot be written, in the system's words ("Permission
// denied"); empty when nothing stands in the way.
QString settingsWriteObstacle(const QString& fileName);

} // namespace platform
