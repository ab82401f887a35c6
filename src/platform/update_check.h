// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

// The update information file: lines "version=1.2.0.0" and
// "url=https://...", blank lines and lines starting with "#" ignored.
struct UpdateInfo {
    QString version;
    QUrl url;

    static std::optional<UpdateInfo> parse(const QByteArray& text);
};

// Compares dotted version numbers part by part ("1.10" > "1.9"; missing
// parts count as 0). Negative, zero or positive like strcmp.
int compareVersions(const QString& a, const QString& b);

// Fetches the update information file once. It only reads that small text
// file: nothing is downloaded or run. The fetch itself is in a module that
// the first check loads (update_fetch.h).
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QObject* parent = nullptr);

    void start(const QUrl& address, int timeoutMs = 15000);

    // Where the fetch module is for a program in appDir: beside an installed
    // program in lib/quillmere/modules, else where the build made it.
    static QString modulePath(const QString& appDir);

signals:
    void found(const platform::UpdateInfo& info);
    void failed(const QString& message);

private:
    static void done(void* context, const char* bytes, qint64 size, const char* error);

    QObject* fetch_ = nullptr;
};

} // namespace platform
