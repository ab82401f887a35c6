// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings the user saves on purpose (printer offsets and the like): written to the settings file
// at once, and a file that cannot be written is reported instead of the values being lost at the
// end of the run.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace platform {

// Stores `values` in `group` and writes the settings file. Throws text::Error naming the settings
// file and the reason when it cannot be written; the values stored before stay as they were.
void storeSettings(const QString& group, const QList<std::pair<QString, QVariant>>& values);

// Who hears of the settings that Settings::setValue(), setValues() and rememberFolder() could
// not write (the window shows them to the user); nobody by default. The message names the file
// and the reason; the values are not kept.
void setSettingsProblemReporter(std::function<void(const QString& message)> reporter);
void reportSettingsProblem(const QString& message);

// "The settings could not be saved in FILE: REASON."
QString settingsProblemMessage(const QString& fileName, const QString& why);

// Why the settings file `fileName` cannot be written, in the system's words ("Permission
// denied"); empty when nothing stands in the way.
QString settingsWriteObstacle(const QString& fileName);

} // namespace platform
