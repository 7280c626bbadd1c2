#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

// The template server's update check: the request, the reply and what it means for the
// local template file, and the HTTPS transfers. No widgets.
namespace Generation {

// The "q" value of the check request: the compact JSON object {"app", "ver"[, "template"]}
// in that order, Base64 with CR LF after every 76 characters, URL-encoded. An empty
// templateMember leaves "template" out.
QString templateCheckQuery(const QString &app, const QString &version,
                           const QString &templateMember);

// The check address + "?q=" + the query.
QUrl templateCheckUrl(const QString &checkAddress, const QString &app, const QString &version,
                      const QString &templateMember);

struct TTemplateCheckReply
{
    bool isObject = false;               // false: the reply is ignored
    std::optional<QString> templateText; // the "template" member when it is a string
    bool old = false;                    // the program itself is outdated
    QString version;                     // the newest program version
    QString sha256;                      // the update package's checksum
};

// Reads a reply body: Base64 of a UTF-8 JSON object. Throws when the body is not Base64;
// text that is not a JSON object gives isObject false.
TTemplateCheckReply parseTemplateCheckReply(const QByteArray &body);

struct TTemplateCheckVerdict
{
    enum Kind { Nothing, Download, UpToDate, Error };
    Kind kind = Nothing;
    QString message;       // for UpToDate and Error
    QString programNotice; // the "is released" text when the program is outdated
};

// What a reply means for the template file: download when the server's version is newer
// than the file's zip comment. Throws when the template file is not a readable zip.
TTemplateCheckVerdict evaluateTemplateCheckReply(const TTemplateCheckReply &reply,
                                                 const QString &templateFile,
                                                 const QString &productName);

// Progress of a download: bytes so far, the response's content length (0 when not given)
// and whether it is sent chunked.
struct TDownloadProgress
{
    qint64 received = 0;
    qint64 contentLength = 0;
    bool chunked = false;
};

// GET over HTTPS with the certificate checked against tls; runs a local event loop, so the
// window keeps painting. Throws on a non-https address and on any network or TLS error.
QByteArray httpsGet(QNetworkAccessManager &manager, const QUrl &url,
                    const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration());

// The same, writing the body into out as it arrives and reporting progress.
void httpsDownload(QNetworkAccessManager &manager, const QUrl &url, QIODevice &out,
                   const std::function<void(const TDownloadProgress &)> &progress = {},
                   const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration());

} // namespace Generation
