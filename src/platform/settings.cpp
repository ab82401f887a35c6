#include "platform/settings.h"

#include "store/table_password.h"

#include <QSettings>

namespace platform {

QVariant Settings::value(const QString& group, const QString& key, const QVariant& defaultValue)
{
    QSettings s;
    s.beginGroup(group);
    return s.value(key, defaultValue);
}

void Settings::setValue(const QString& group, const QString& key, const QVariant& value)
{
    QSettings s;
    s.beginGroup(group);
    s.setValue(key, value);
}

int Settings::intValue(const QString& group, const QString& key, int defaultValue)
{
    bool ok = false;
    const int v = value(group, key, defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}

QString Settings::tablePassword()
{
    return value(QStringLiteral("Settings"), QStringLiteral("TablePassword"), store::defaultTablePassword()).toString();
}

QString Settings::defaultUpdateUrl()
{
    return QStringLiteral("https://quillmere.example.com/update/quillmere-x64.txt");
}

QString Settings::updateUrl()
{
    return value(QStringLiteral("General"), QStringLiteral("UpdateURL"), defaultUpdateUrl()).toString();
}

} // namespace platform
