// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's web fetch, built as a module of its own (see update_fetch.h).
#include "update_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* quillmere_update_fetch(const char* url, int timeoutMs, qint64 maxBytes, void* context,
                                                         QuillmereUpdateDone done)
{
    auto* network = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(QString::fromUtf8(url), QUrl::StrictMode));
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    // A file far larger than asked for is not the one looked for.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, network, [reply, maxBytes, context, done] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            const QByteArray error = reply->errorString().toUtf8();
            done(context, nullptr, 0, error.isEmpty() ? "Unknown error" : error.constData());
            return;
        }
        const QByteArray bytes = reply->read(maxBytes);
        done(context, bytes.constData(), bytes.size(), nullptr);
    });
    return network;
}
