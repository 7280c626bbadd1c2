#include "database/HttpTunnel.h"

#include "database/DatabaseError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Database {

bool isHttpTunnel(const QString &url, int timeoutMs)
{
    if (url.isEmpty())
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString error = reply->errorString();
    reply->deleteLater();
    if (failed)
        throw TDatabaseError(error);
    return body.contains("HttpTunnel") ||
           QString::fromUtf8(body).contains(QLatin1String("HttpTunnel"), Qt::CaseInsensitive);
}

} // namespace Database
