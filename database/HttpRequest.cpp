/*
 * Makes an asynchronous Qt network request look like a plain function call. httpRequest starts the
 * request and runs a local event loop until the reply finishes; the time limit and the size limit
 * both end it by aborting the reply, and flags remember which one it was. While the loop runs, a
 * filter on the application drops user input. Timers and other events are still handled, so other
 * code of the program can run before the call returns.
 */
#include "database/HttpRequest.h"

#include "database/DatabaseError.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Database {

namespace {

// Swallows the user's input while a request waits, so a click or a key press made meanwhile is
// gone rather than acted on once the answer is in; painting, timers and the network go on.
class TUserInputBlocker : public QObject
{
public:
    // The filter sits on the application object, so it sees events before the windows they are
    // meant for. QObject's destructor takes it off again, which ends the blocking with the
    // blocker's scope.
    TUserInputBlocker()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

int httpTimeoutMs()
{
    const int seconds = TSettingsStore::program().readInteger(QStringLiteral("Settings\\General"),
                                                              QStringLiteral("HttpTimeout"), 60);
    return (seconds > 0 ? seconds : 60) * 1000;
}

THttpReply httpRequest(const THttpRequest &request)
{
    const QUrl url(request.url);
    // Only the address without a query goes into messages: a query may hold secrets.
    const QString shown = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
    const int timeout = request.timeoutMs > 0 ? request.timeoutMs : httpTimeoutMs();
    QNetworkAccessManager manager;
    QNetworkRequest outgoing(url);
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          request.headers.isEmpty() ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                    : QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        outgoing.setRawHeader(name, value);
    if (request.post)
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    QNetworkReply *reply =
        request.post ? manager.post(outgoing, request.body) : manager.get(outgoing);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;
    // abort() makes the reply finish, which quits the loop through the finished signal; the flag
    // tells this case apart from other failed transfers.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Counting while the data arrives stops an oversized reply early instead of after it has been
    // held in memory whole.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > request.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    // A reply that has already finished emits no further finished signal, so nothing would quit
    // the loop.
    if (!reply->isFinished()) {
        const TUserInputBlocker blocker;
        loop.exec();
    }
    body += reply->readAll();
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // The flags are tested before the error, because abort() itself sets a cancelled error and the
    // message would otherwise not name the limit. The division keeps fractions: 1500 ms reads 1.5
    // seconds.
    if (timedOut)
        throw TDatabaseError(QStringLiteral("%1 gave no complete answer within %2 seconds.")
                                 .arg(shown)
                                 .arg(timeout / 1000.0));
    if (tooLarge)
        throw TDatabaseError(QStringLiteral("The answer of %1 is larger than %2 bytes.")
                                 .arg(shown)
                                 .arg(request.maxBytes));
    // An HTTP error status still carries a page to show; only a failed transfer is an error.
    if (error != QNetworkReply::NoError && status == 0)
        throw TDatabaseError(QStringLiteral("%1: %2").arg(shown, errorText));
    return {status, body};
}

} // namespace Database
