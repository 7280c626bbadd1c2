/*
 * Keeps a list of access key sources and uses it when probing an address for the tunnel. Sources
 * enter the list when constructed and leave it when destroyed, so it holds plain pointers without
 * owning them. isHttpTunnel adds the current key to its request and judges the reply by its status
 * first, then by its body.
 */
#include "database/HttpTunnel.h"

#include "database/DatabaseError.h"
#include "database/HttpRequest.h"

#include <QList>
#include <QUrl>

namespace Database {

namespace {

QList<const TScriptKeySource *> &keySources()
{
    // Created on first use, so a source built during static initialisation already finds the list.
    static QList<const TScriptKeySource *> sources;
    return sources;
}

} // namespace

TScriptKeySource::TScriptKeySource(std::function<QString()> key) : m_key(std::move(key))
{
    keySources().append(this);
}

TScriptKeySource::~TScriptKeySource()
{
    keySources().removeOne(this);
}

QString scriptKey()
{
    const auto &sources = keySources();
    for (auto it = sources.crbegin(); it != sources.crend(); ++it) {
        if (const QString key = (*it)->key(); !key.isEmpty())
            return key;
    }
    return {};
}

void addScriptKey(THttpRequest &request)
{
    if (const QString key = scriptKey(); !key.isEmpty())
        request.headers.append({kScriptKeyHeader, key.toUtf8()});
}

QString scriptKeyRefusedText(const QString &url)
{
    return QStringLiteral("%1 refused the request: the project's access key is missing or is not "
                          "the one in varnisto-config.php on the server. Write the connection "
                          "scripts again (Database tab, \"Scripts...\") and copy "
                          "varnisto-config.php to the server.")
        .arg(QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
}

bool isHttpTunnel(const QString &url, int timeoutMs)
{
    if (url.isEmpty())
        return false;
    THttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    request.maxBytes = 1024 * 1024;
    addScriptKey(request);
    const THttpReply reply = httpRequest(request);
    // Tested before the general error statuses, since 403 would otherwise get the plain status
    // message without the advice on the key.
    if (reply.status == kScriptKeyRefusedStatus)
        throw TDatabaseError(scriptKeyRefusedText(url));
    if (reply.status >= 400)
        throw TDatabaseError(
            QStringLiteral("%1 answered with the status %2.").arg(url).arg(reply.status));
    // The exact spelling is searched in the raw bytes first; only without it is the body decoded.
    return reply.body.contains("HttpTunnel") ||
           QString::fromUtf8(reply.body).contains(QLatin1String("HttpTunnel"), Qt::CaseInsensitive);
}

} // namespace Database
