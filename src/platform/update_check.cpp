// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/update_check.h"

#include "platform/update_fetch.h"
#include "store/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

namespace {
// The file is a few lines; anything much larger is not an update file.
constexpr qint64 kMaxSize = 64 * 1024;
}

// Reads "key=value" lines. Keys are case-insensitive, and a later line overrides an earlier one.
// Lines without '=' are skipped.
std::optional<UpdateInfo> UpdateInfo::parse(const QByteArray& text)
{
    UpdateInfo info;
    for (const QByteArray& raw : text.split('\n')) {
        // trimmed() also drops a '\r', so files with CRLF line endings read the same.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("version"))
            info.version = value;
        else if (key == QLatin1String("url"))
            info.url = QUrl(value, QUrl::StrictMode);
    }
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!dotted.match(info.version).hasMatch())
        return std::nullopt;
    return info;
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        // A part that is not a number reads as 0. Comparing "1.2" with "1.2.0" gives 0, because
        // the missing third part counts as 0. "1.10" against "1.9" compares 10 with 9 and returns
        // 1.
        const qulonglong x = i < pa.size() ? pa[i].toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb[i].toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent) {}

QString UpdateCheck::modulePath(const QString& appDir)
{
    const QString installed =
        QDir::cleanPath(appDir + QStringLiteral("/../lib/quillmere/modules/libquillmere-update.so"));
    if (store::Folders::isInstalled(appDir))
        return installed;
    return QStringLiteral(QUILLMERE_UPDATE_MODULE);
}

void UpdateCheck::start(const QUrl& address, int timeoutMs)
{
    const QString scheme = address.scheme().toLower();
    // Non-web addresses are rejected here, before any module is loaded.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        emit failed(QStringLiteral("The update address is not a web address: %1").arg(address.toString()));
        return;
    }
    // The module stays loaded for the rest of the run: its code answers until the fetch ends.
    QLibrary module(modulePath(QCoreApplication::applicationDirPath()));
    const auto fetch = reinterpret_cast<QuillmereUpdateFetch>(module.resolve(kUpdateFetchSymbol));
    if (!fetch) {
        emit failed(QStringLiteral("The update check cannot be loaded: %1").arg(module.errorString()));
        return;
    }
    // Deleting the previous fetch object cancels it, and its done is then not called. So only the
    // latest start() reports a result.
    delete fetch_;
    fetch_ = fetch(address.toString(QUrl::FullyEncoded).toUtf8().constData(), timeoutMs, kMaxSize, this, &UpdateCheck::done);
    // Parenting the fetch to this check ends it when the check is destroyed.
    fetch_->setParent(this);
}

// Plain function callback for the module. `context` is the UpdateCheck that started the fetch.
// `bytes` holds at most kMaxSize bytes.
void UpdateCheck::done(void* context, const char* bytes, qint64 size, const char* error)
{
    auto* check = static_cast<UpdateCheck*>(context);
    if (error) {
        emit check->failed(QString::fromUtf8(error));
        return;
    }
    // Bytes that arrive without an error can still fail to parse, for example an HTML page in
    // place of the file; that becomes a failure too.
    const std::optional<UpdateInfo> info = UpdateInfo::parse(QByteArray(bytes, size));
    if (!info) {
        emit check->failed(QStringLiteral("The update information could not be read."));
        return;
    }
    emit check->found(*info);
}

} // namespace platform
