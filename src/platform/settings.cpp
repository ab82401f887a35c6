// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include "platform/settings_store.h"
#include "store/table_password.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

QVariant Settings::value(const QString& group, const QString& key, const QVariant& defaultValue)
{
    QSettings s;
    s.beginGroup(group);
    return s.value(key, defaultValue);
}

namespace {

// Decides whether writing `value` would change nothing. A missing key (invalid `stored`) always
// counts as changed. A value from the file may come back as text, so an int 5 matches a stored "5"
// and a bool true matches "true", by comparing their string forms. Other types must compare equal
// as QVariants.
bool alreadyStored(const QVariant& stored, const QVariant& value)
{
    if (!stored.isValid())
        return false;
    if (stored == value)
        return true;
    // The settings file gives numbers and switches back as text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::QString:
        return stored.typeId() == QMetaType::QString && stored.toString() == value.toString();
    default:
        return false;
    }
}

} // namespace

void Settings::setValue(const QString& group, const QString& key, const QVariant& value)
{
    setValues(group, {{key, value}});
}

void Settings::setValues(const QString& group, const QList<std::pair<QString, QVariant>>& values)
{
    // Each write replaces the whole file and syncs it to disk: values that are stored already
    // are not written again.
    QSettings s;
    s.beginGroup(group);
    QList<std::pair<QString, QVariant>> changed;
    // Only changed keys go into `changed`, so a call that changes nothing returns early and
    // touches no file.
    for (const auto& [key, value] : values)
        if (!alreadyStored(s.value(key), value))
            changed.append({key, value});
    if (changed.isEmpty())
        return;
    // A file that cannot be written is said so now, not found out at the next start.
    if (const QString why = settingsWriteObstacle(s.fileName()); !why.isEmpty()) {
        reportSettingsProblem(settingsProblemMessage(s.fileName(), why));
        return;
    }
    for (const auto& [key, value] : changed)
        s.setValue(key, value);
    s.sync();
    // A failure found only at sync is reported with the system's reason when one can be found,
    // else with a general one.
    if (s.status() != QSettings::NoError) {
        const QString why = settingsWriteObstacle(s.fileName());
        reportSettingsProblem(settingsProblemMessage(
            s.fileName(), why.isEmpty() ? QStringLiteral("the file could not be written") : why));
    }
}

int Settings::intValue(const QString& group, const QString& key, int defaultValue)
{
    // A stored value that is not a number, such as "abc", fails toInt and gives `defaultValue`. A
    // missing key gives `defaultValue` through value().
    bool ok = false;
    const int v = value(group, key, defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}

namespace {

QString withSeparator(const QString& folder)
{
    // Adds a '/' only when neither '/' nor the native separator ends the folder: "/home/a" becomes
    // "/home/a/", and "/home/a/" stays as it is.
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString Settings::documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty location or one that is not an existing folder falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return withSeparator(folder);
}

QString Settings::startFolder(const QString& group, const QString& key)
{
    const QString remembered = value(group, key).toString();
    // A remembered folder that has since been removed or renamed falls back to the documents
    // folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return withSeparator(remembered);
    return documentsFolder();
}

void Settings::rememberFolder(const QString& group, const QString& key, const QString& fileName)
{
    // An empty name, as from a cancelled file dialog, leaves the remembered folder unchanged.
    if (fileName.isEmpty())
        return;
    // Stores the absolute folder of the file: "/x/y/z.txt" is stored as "/x/y/".
    setValue(group, key, withSeparator(QFileInfo(fileName).absolutePath()));
}

QString Settings::tablePassword()
{
    // When nothing is stored, the table files' default password from the store is used.
    return value(QStringLiteral("Settings"), QStringLiteral("TablePassword"), store::defaultTablePassword()).toString();
}

QString Settings::defaultUpdateUrl()
{
    return QStringLiteral("https://quillmere.example.com/update/quillmere-x64.txt");
}

QString Settings::updateUrl()
{
    // When nothing is stored, the built-in address from defaultUpdateUrl() is used.
    return value(QStringLiteral("General"), QStringLiteral("UpdateURL"), defaultUpdateUrl()).toString();
}

} // namespace platform
