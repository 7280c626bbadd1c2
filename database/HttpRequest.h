#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// One HTTP request of the connection code, waited for on the calling thread with user input
// kept away (a click meanwhile does nothing). A request fails with TDatabaseError naming the
// address when no complete reply arrived within the time limit, when the reply grows beyond
// the size limit, or on a network error; a reply with an error status is a reply like another.
namespace Database {

struct THttpReply
{
    int status = 0;
    QByteArray body;
};

struct THttpRequest
{
    QString url;
    QByteArray body; // POSTed when `post`; else a GET
    bool post = false;
    QByteArray contentType; // of the body
    // Further headers (name, value). A request with one of its own follows a redirect only to
    // the same scheme, host and port, so that its values cannot go to another server.
    QList<std::pair<QByteArray, QByteArray>> headers;
    int timeoutMs = 0; // 0: httpTimeoutMs()
    qint64 maxBytes = 64 * 1024 * 1024;
};

THttpReply httpRequest(const THttpRequest &request);

// Milliseconds a request may take: the setting "HttpTimeout" (seconds) of "Settings\General"
// in the program's settings store; 60 s when unset or not positive.
int httpTimeoutMs();

} // namespace Database
