#pragma once

#include <QString>

#include <functional>

namespace Database {

struct THttpRequest;

// Whether `url` answers as an HTTP tunnel: one GET of the address as given, true when the
// reply contains "HttpTunnel" in any letter case. A failed request (no answer within the time
// limit, an error status) throws TDatabaseError naming the address. An empty address is false
// without a request. The wait keeps user input away. `timeoutMs` 0: httpTimeoutMs().
bool isHttpTunnel(const QString &url, int timeoutMs = 0);

// The header of the access key that the connection script and the tunnel take before anything
// else; a request without the right key gets 403 and nothing more.
inline constexpr const char *kScriptKeyHeader = "X-Varnisto-Key";
inline constexpr int kScriptKeyRefusedStatus = 403;

// Where the program's requests to the scripts take the access key from (the main window: the
// open project's key). While it lives, the newest source that has a key gives it.
class TScriptKeySource
{
public:
    explicit TScriptKeySource(std::function<QString()> key);
    ~TScriptKeySource();
    TScriptKeySource(const TScriptKeySource &) = delete;
    TScriptKeySource &operator=(const TScriptKeySource &) = delete;

    QString key() const { return m_key ? m_key() : QString(); }

private:
    std::function<QString()> m_key;
};

// The key of the newest source that has one; empty when none has.
QString scriptKey();

// Adds the access key header to a request for one of the scripts (none without a key).
void addScriptKey(THttpRequest &request);

// What the program says when a script refused the key (status 403).
QString scriptKeyRefusedText(const QString &url);

} // namespace Database
