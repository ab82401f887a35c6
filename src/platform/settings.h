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

    // "Settings"/"TablePassword": the password of the table files.
    static QString tablePassword();
    // "General"/"UpdateURL": the version file the update check reads.
    static QString updateUrl();
    static QString defaultUpdateUrl();
};

} // namespace platform
