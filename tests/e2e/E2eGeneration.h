#pragma once

// The steps the end-to-end tests of the program share: the program's settings for a test,
// Generate All through the main window, php -S serving the generated site, and a browser of
// its pages.
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>
#include <utility>

struct KTVConnectValues;
namespace Database {
struct TOpenArgs;
}
class QNetworkReply;
class QProcess;
class TMainForm;

namespace E2eGeneration {

struct TPage
{
    int status = 0;
    QString body;
    QByteArray bytes;
    // The headers a redirect and a download are judged by.
    QString location;
    QString type;
};

// The reply's status and body once it has finished (or after 20 s), the body saying why when
// no answer came; the reply is let go.
TPage answerOf(QNetworkReply *reply);

// A browser of the generated application: one session cookie, no redirects followed.
class TBrowser
{
public:
    explicit TBrowser(QString base) : m_base(std::move(base)) {}

    TPage get(const QString &page) { return send(page, nullptr); }
    TPage post(const QString &page, const QList<std::pair<QString, QString>> &form);
    // A multipart post of the form's fields and one file `content` as `fileField`.
    TPage postFile(const QString &page, const QList<std::pair<QString, QString>> &form,
                   const QString &fileField, const QString &fileName, const QByteArray &content);
    // The form token of the page's form.
    QString token(const QString &page);
    // The value of the page's input `name`.
    static QString input(const QString &body, const QString &name);

private:
    QNetworkRequest request(const QString &page) const;
    TPage send(const QString &page, const QByteArray *form);

    QString m_base;
    QNetworkAccessManager m_network;
};

int freePort();

// The program's settings file kept in `folder`; git is looked for in `gitFolder`.
void useProgramSettings(const QString &folder, const QString &gitFolder);

// A SQLite database file made by the statements.
void createSqlite(const QString &file, std::span<const char *const> statements);

// The first value of `sql`'s first row in the SQLite file; invalid when there is none.
QVariant sqliteScalar(const QString &file, const QString &sql);

// Generate All into `site` with `templateFile`, the node on the PATH running the generator.
void generateAll(TMainForm &form, const QString &templateFile, const QString &site);
// The Generate dialog's selection alone into `site`, as generateAll.
void generateSelection(TMainForm &form, const QString &templateFile, const QString &site);

// What the console of a run that did not end cleanly shows.
QString consoleText(TMainForm &form);

// php -S serving `site` on a free port, its sessions in `sessions` (PHP's own place when
// empty); returns the base URL once index.php answers.
QString startPhp(QProcess &php, const QString &site, const QString &sessions);
void stopPhp(QProcess &php);

// The text of an HTML fragment: tags dropped, the escaper's entities read back, blanks folded.
QString plainText(QString html);

// The part of `body` from the first `from` to the next `to`; empty when either is missing.
QString between(const QString &body, const QString &from, const QString &to);

// The JSON of the first chart canvas's data attribute in `body`; empty when the page has none.
QJsonObject chartData(const QString &body);

// Every .php file below `site` passes php -l; a file that does not fails the test with its text.
void lintPhpFiles(const QString &site);

// Runs the browser `script` with node and its `arguments` (the site's base URL, the screenshot
// folder, ...); fails when it does not end with 0 within two minutes.
void runBrowserScript(
    const QString &script, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// A direct connection: to the SQLite file when `sqliteFile` is given, else to the server of
// `args` as `dbType` ("PostgreSQL", "MySQL") in `schema`.
KTVConnectValues directConnection(const QString &name, const QString &sqliteFile,
                                  const Database::TOpenArgs &args, const QString &dbType,
                                  const QString &schema);

} // namespace E2eGeneration
