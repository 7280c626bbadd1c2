#include "database/HttpTunnel.h"

#include "database/DatabaseError.h"
#include "database/HttpRequest.h"

namespace Database {

bool isHttpTunnel(const QString &url, int timeoutMs)
{
    if (url.isEmpty())
        return false;
    THttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.maxBytes = 1024 * 1024;
    const THttpReply reply = httpRequest(request);
    if (reply.status >= 400)
        throw TDatabaseError(
            QStringLiteral("%1 answered with the status %2.").arg(url).arg(reply.status));
    return reply.body.contains("HttpTunnel") ||
           QString::fromUtf8(reply.body).contains(QLatin1String("HttpTunnel"), Qt::CaseInsensitive);
}

} // namespace Database
