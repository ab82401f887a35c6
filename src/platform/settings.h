// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QList>
#include <QVariant>

#include <utility>

namespace platform {

// The program's settings: QSettings of the application "Quillmere" with the
// groups "General", "Settings" and "Preview". Missing values give the
// default passed in.
namespace Settings {
QVariant value(const QString& group, const QString& key, const QVariant& defaultValue = {});
void setValue(const QString& group, const QString& key, const QVariant& value);
// Several values of one group: the settings file is written once, and not at all when each
// value is already stored.
void setValues(const QString& group, const QList<std::pair<QString, QVariant>>& values);
int intValue(const QString& group, const QString& key, int defaultValue);

// The folder a file dialog opens in: the one remembered under `group`/`key` while it still
// exists, else the user's documents folder (the home folder when there is none). Ends in a
// separator.
QString startFolder(const QString& group, const QString& key);
// Remembers the folder of `fileName` under `group`/`key`, with a trailing separator.
void rememberFolder(const QString& group, const QString& key, const QString& fileName);
// The user's documents folder, with a trailing separator.
QString documentsFolder();

// "Settings"/"TablePassword": the password of the table files.
QString tablePassword();
// "General"/"UpdateURL": the version file the update check reads.
QString updateUrl();
QString defaultUpdateUrl();

} // namespace Settings

} // namespace platform
