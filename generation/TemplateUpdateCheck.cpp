/*
 * Asks a template server whether a newer template exists and carries out the HTTPS transfers this
 * takes. templateCheckUrl() packs the question into one address, httpsGet() can fetch the answer,
 * parseTemplateCheckReply() unpacks it, and evaluateTemplateCheckReply() compares the server's
 * version with the zip comment of the local file. The caller links these steps and acts on the
 * verdict, for example with httpsDownload(). Both transfers go through transfer(), which blocks in
 * a local event loop and turns every failure it finds into an exception. Nothing is remembered
 * between calls.
 */
#include "generation/TemplateUpdateCheck.h"

#include "core/UrlEncoding.h"
#include "core/Versions.h"
#include "generation/TemplatePackage.h"
#include "platform/OrderedJson.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>

namespace Generation {

namespace {

// Qt counts this from the last bytes moved, so it ends a stalled transfer, not a long one that
// still makes progress.
const int kTransferTimeoutMs = 60000;

// The break goes before each slice except the first, so the text never ends with one: 60 bytes
// encode to 80 characters and give 76, CR LF, 4.
QByteArray base64WithLineBreaks(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    for (qsizetype start = 0; start < encoded.size(); start += 76) {
        if (start > 0)
            lines += "\r\n";
        lines += encoded.mid(start, 76);
    }
    return lines;
}

QString productNotice(const TTemplateCheckReply &reply, const QString &productName)
{
    if (!reply.old || reply.version.isEmpty())
        return {};
    return productName + QStringLiteral(" v") + reply.version +
           QStringLiteral(" is released, please visit ") + productName +
           QStringLiteral(" website to update.");
}

// The server uses one text for two things: four numbers joined by dots are a version, and other
// non-empty text is its own error message, shown unchanged. "2021.0.3.0" is therefore compared,
// while "2021.0.3" ends up as an error. Only a strictly lower local version asks for a download;
// an equal one is up to date.
TTemplateCheckVerdict templateVerdict(const QString &serverVersion, const QString &templateFile)
{
    static const QRegularExpression versionText(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    if (!versionText.match(serverVersion).hasMatch()) {
        if (serverVersion.isEmpty())
            return {TTemplateCheckVerdict::Error,
                    QStringLiteral("Failed to get version number from server."),
                    {}};
        return {TTemplateCheckVerdict::Error, serverVersion, {}};
    }
    // This has to come before zipComment(), which throws on a file it cannot read; here a missing
    // file becomes an ordinary verdict instead.
    if (!QFileInfo::exists(templateFile))
        return {TTemplateCheckVerdict::Error,
                QDir::toNativeSeparators(templateFile) + QStringLiteral(" does not exist."),
                {}};
    if (VersionToNumber(zipComment(templateFile)) < VersionToNumber(serverVersion))
        return {TTemplateCheckVerdict::Download, {}, {}};
    return {
        TTemplateCheckVerdict::UpToDate, QStringLiteral("Existing template is up-to-date."), {}};
}

// Returns only when the reply has finished, and throws if it failed. onData may already have
// received part of the body by then, so output handed on before an exception is incomplete.
void transfer(QNetworkAccessManager &manager, const QUrl &url, const QSslConfiguration &tls,
              const std::function<void(QNetworkReply &)> &onData,
              const std::function<void(QNetworkReply &, qint64)> &onProgress)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw std::runtime_error(
            QStringLiteral("Only https addresses are used for the template server, not \"%1\".")
                .arg(url.toDisplayString())
                .toStdString());
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(kTransferTimeoutMs);
    // deleteLater() leaves the deletion to the event loop, because the reply may still have events
    // waiting when this function ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        manager.get(request), [](QNetworkReply *done) { done->deleteLater(); });
    // A failure while the data arrives is kept and ends the transfer; nothing is thrown
    // through the event loop.
    QString failure;
    const auto takeData = [&] {
        try {
            onData(*reply);
        } catch (const std::exception &error) {
            // Stored before abort(), which makes the reply report its own "cancelled" error; the
            // checks after the loop then keep this first cause.
            failure = QString::fromUtf8(error.what());
            reply->abort();
        }
    };
    QEventLoop loop;
    // The loop is the context of these connections and is destroyed before the reply and the
    // captured locals, so no handler can run with dangling references.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (failure.isEmpty())
            takeData();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64) {
                         try {
                             onProgress(*reply, received);
                         } catch (const std::exception &) {
                             // progress is only shown; a failure to show it ends nothing
                         }
                     });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit finished() again, and the loop would never
    // quit. User input is held back meanwhile, so a click cannot start something else in the
    // middle of the transfer.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Picks up bytes that arrived after the last readyRead(). This can itself fail, hence the
    // second look at failure below.
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError)
        takeData();
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace

QString templateCheckQuery(const QString &app, const QString &version,
                           const QString &templateMember)
{
    // The server reads the members in this order, which QJsonObject would sort.
    TOrderedJson request = TOrderedJson::object();
    request.insert(QStringLiteral("app"), TOrderedJson::fromString(app));
    request.insert(QStringLiteral("ver"), TOrderedJson::fromString(version));
    if (!templateMember.isEmpty())
        request.insert(QStringLiteral("template"), TOrderedJson::fromString(templateMember));
    // Base64 can hold "+", "/" and "=", which together with the line breaks need escaping inside a
    // query.
    return UrlEncodeParam(QString::fromLatin1(base64WithLineBreaks(request.toJson())));
}

QUrl templateCheckUrl(const QString &checkAddress, const QString &app, const QString &version,
                      const QString &templateMember)
{
    // In strict mode a malformed address gives an empty QUrl, which transfer() then refuses for
    // its missing scheme. checkAddress must not carry a query of its own.
    return QUrl(checkAddress + QStringLiteral("?q=") +
                    templateCheckQuery(app, version, templateMember),
                QUrl::StrictMode);
}

TTemplateCheckReply parseTemplateCheckReply(const QByteArray &body)
{
    // The strict decoder below stops at any foreign character, so line breaks and outer blanks go
    // first.
    QByteArray base64 = body;
    base64.replace('\r', QByteArray()).replace('\n', QByteArray());
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("The server's reply is not Base64 text.");
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    TTemplateCheckReply reply;
    if (!document.isObject())
        return reply;
    const QJsonObject object = document.object();
    reply.isObject = true;
    // Absent and empty differ: without the member the verdict is Nothing, while an empty string
    // becomes the "Failed to get version number" error. Members of a wrong type below fall back to
    // false or empty text.
    if (object.value(QLatin1String("template")).isString())
        reply.templateText = object.value(QLatin1String("template")).toString();
    reply.old = object.value(QLatin1String("old")).toBool(false);
    reply.version = object.value(QLatin1String("version")).toString();
    reply.sha256 = object.value(QLatin1String("sha256")).toString();
    return reply;
}

TTemplateCheckVerdict evaluateTemplateCheckReply(const TTemplateCheckReply &reply,
                                                 const QString &templateFile,
                                                 const QString &productName)
{
    if (!reply.isObject || !reply.templateText)
        return {};
    TTemplateCheckVerdict verdict = templateVerdict(*reply.templateText, templateFile);
    verdict.programNotice = productNotice(reply, productName);
    return verdict;
}

QByteArray httpsGet(QNetworkAccessManager &manager, const QUrl &url, const QSslConfiguration &tls)
{
    QByteArray body;
    transfer(
        manager, url, tls, [&](QNetworkReply &reply) { body += reply.readAll(); },
        [](QNetworkReply &, qint64) {});
    return body;
}

void httpsDownload(QNetworkAccessManager &manager, const QUrl &url, QIODevice &out,
                   const std::function<void(const TDownloadProgress &)> &progress,
                   const QSslConfiguration &tls)
{
    const auto write = [&](QNetworkReply &reply) {
        const QByteArray data = reply.readAll();
        // A short write counts as a failure. The exception is caught in transfer(), which aborts
        // the download and throws the same text again once the loop has ended.
        if (out.write(data) != data.size())
            throw std::runtime_error(out.errorString().toStdString());
    };
    const auto report = [&](QNetworkReply &reply, qint64 received) {
        if (!progress)
            return;
        TDownloadProgress state;
        state.received = received;
        // A missing header converts to 0.
        state.contentLength = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
        state.chunked = reply.rawHeader("Transfer-Encoding").contains("chunked");
        progress(state);
    };
    transfer(manager, url, tls, write, report);
}

} // namespace Generation
