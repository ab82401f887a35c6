#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The program's settings: QSettings of the application "Quillmere" with the
// groups "General", "Settings" and "Preview". Missing values give the
// default passed in.
class Settings {
public:
    static QVariant value(const QString& group, const QString& key, const QVariant& defaultValue = {});
    static void setValue(const QString& group, const QString& key, const QVariant& value);
    static int intValue(const QString& group, const QString& key, int defaultValue);

    // The folder a file dialog opens in: the one remembered under `group`/`key` while it still
    // exists, else the user's documents folder (the home folder when there is none). Ends in a
    // separator.
    static QString startFolder(const QString& group, const QString& key);
    // Remembers the folder of `fileName` under `group`/`key`, with a trailing separator.
    static void rememberFolder(const QString& group, const QString& key, const QString& fileName);
    // The user's documents folder, with a trailing separator.
    static QString documentsFolder();

    // "Settings"/"TablePassword": the password of the table files.
    static QString tablePassword();
    // "General"/"UpdateURL": the version file the update check reads.
    static QString updateUrl();
    static QString defaultUpdateUrl();
};

} // namespace platform
