// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_store.h"

#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace platform {

namespace {

std::function<void(const QString&)>& reporter()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void setSettingsProblemReporter(std::function<void(const QString& message)> hook)
{
    reporter() = std::move(hook);
}

void reportSettingsProblem(const QString& message)
{
    if (reporter())
        reporter()(message);
}

QString settingsProblemMessage(const QString& fileName, const QString& why)
{
    return QStringLiteral("The settings could not be saved in %1: %2.").arg(QDir::toNativeSeparators(fileName), why);
}

QString settingsWriteObstacle(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (file.isDir())
        return QStringLiteral("a folder of that name is in the way");
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("its folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
    }
    // The file is replaced through a new file beside it: the folder must take one.
    QTemporaryFile probe(folder + QStringLiteral("/.settings-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    if (file.exists()) {
        QFile existing(fileName);
        if (!existing.open(QIODevice::ReadWrite))
            return existing.errorString();
    }
    return QString();
}

void storeSettings(const QString& group, const QList<std::pair<QString, QVariant>>& values)
{
    QSettings s;
    const QString fileName = s.fileName();
    // Looked at first: QSettings keeps what it could not write until the end of the run and
    // then drops it without a word.
    QString why = settingsWriteObstacle(fileName);
    if (why.isEmpty()) {
        s.beginGroup(group);
        QList<std::pair<QString, QVariant>> before;
        for (const auto& [key, value] : values) {
            before.append({key, s.value(key)});
            s.setValue(key, value);
        }
        s.sync();
        if (s.status() == QSettings::NoError)
            return;
        // What could not be written is not left for the rest of the run to read as stored.
        for (const auto& [key, value] : before) {
            if (value.isValid())
                s.setValue(key, value);
            else
                s.remove(key);
        }
        s.endGroup();
        why = s.status() == QSettings::FormatError ? QStringLiteral("the file cannot be read as settings")
                                                   : settingsWriteObstacle(fileName);
        if (why.isEmpty())
            why = QStringLiteral("the file could not be written");
    }
    throw text::Error(settingsProblemMessage(fileName, why));
}

} // namespace platform
