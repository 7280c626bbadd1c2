/*
 * Takes an end-to-end test from an empty folder to checks on a running PHP site. A test picks a
 * settings file, fills a database, has the main window generate into a folder, starts php there
 * and hands the returned base URL to TBrowser. Its requests end in answerOf, which waits in a
 * local event loop, so tests read as straight-line code. The other helpers cut values out of page
 * text or run php and node as child processes.
 */
#include "tests/e2e/E2eGeneration.h"

#include "model/KTVDatabase.h"
#include "app/MainForm.h"
#include "database/ProviderOptions.h"
#include "generation/ProgressForm.h"
#include "platform/SettingsStore.h"
#include "tests/e2e/SharedStyleCache.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace E2eGeneration {

// Blocks until the reply finishes or the timer fires. The reply must still be running on entry: a
// finished signal sent before the connect would not end the loop.
TPage answerOf(QNetworkReply *reply)
{
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(20000, &wait, &QEventLoop::quit);
    wait.exec();
    TPage page;
    // Without an HTTP answer the attribute is invalid and toInt gives 0, the value startPhp keeps
    // polling on.
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.bytes = reply->readAll();
    page.body = QString::fromUtf8(page.bytes);
    // Without an HTTP answer the body says why, for the checks that print it when they fail.
    if (page.status == 0 && page.bytes.isEmpty())
        page.body = reply->isFinished()
                        ? QStringLiteral("(no answer: %1)").arg(reply->errorString())
                        : QStringLiteral("(no answer within 20 s)");
    page.location = QString::fromUtf8(reply->rawHeader("Location"));
    page.type = QString::fromUtf8(reply->rawHeader("Content-Type"));
    reply->deleteLater();
    return page;
}

// Values are percent-encoded before QUrlQuery gets them, because it leaves a plus sign alone and
// PHP would read that as a blank: a+b&c travels as a%2Bb%26c. Names are added as given.
TPage TBrowser::post(const QString &page, const QList<std::pair<QString, QString>> &form)
{
    QUrlQuery query;
    for (const auto &[name, value] : form)
        query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    const QByteArray body = query.query(QUrl::FullyEncoded).toUtf8();
    return send(page, &body);
}

TPage TBrowser::postFile(const QString &page, const QList<std::pair<QString, QString>> &form,
                         const QString &fileField, const QString &fileName,
                         const QByteArray &content)
{
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : form) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        parts->append(part);
    }
    QHttpPart file;
    file.setHeader(
        QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(fileField, fileName));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/csv"));
    file.setBody(content);
    parts->append(file);
    QNetworkReply *reply = m_network.post(request(page), parts);
    // The parts have to live as long as the request reads from them. As the reply's child they are
    // freed with it, after answerOf's deleteLater.
    parts->setParent(reply);
    return answerOf(reply);
}

// Fetches the page with this browser's cookies, so the token fits the session of a later post.
// Without a match the result is empty.
QString TBrowser::token(const QString &page)
{
    static const QRegularExpression field(QStringLiteral("name=\"token\" value=\"([^\"]+)\""));
    return field.match(get(page).body).captured(1);
}

// The name is escaped because the brackets of one such as row[1] would act as a character class.
// The value keeps its HTML entities, and is empty for a missing input too.
QString TBrowser::input(const QString &body, const QString &name)
{
    const QRegularExpression pattern(
        QStringLiteral("name=\"%1\" value=\"([^\"]*)\"").arg(QRegularExpression::escape(name)));
    return pattern.match(body).captured(1);
}

// Base and page are simply joined, so the base must end in a slash, as startPhp's does. Manual
// redirects let a test see the 302 and its Location itself.
QNetworkRequest TBrowser::request(const QString &page) const
{
    QNetworkRequest request(QUrl(m_base + page));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

TPage TBrowser::send(const QString &page, const QByteArray *form)
{
    QNetworkRequest request = this->request(page);
    if (!form)
        return answerOf(m_network.get(request));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    return answerOf(m_network.post(request, *form));
}

// Port 0 lets the system choose. The socket closes on return, so the port is not reserved and
// should be used at once.
int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

void useProgramSettings(const QString &folder, const QString &gitFolder)
{
    TSettingsStore::setProgramFile(QDir(folder).filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), gitFolder);
}

// Opening a file that exists adds to it, which TProjectTest::execute relies on. Each array entry
// must be a single statement, since the SQLite driver refuses several in one exec.
void createSqlite(const QString &file, std::span<const char *const> statements)
{
    const QString connection = QStringLiteral("e2e-sqlite-fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char *statement : statements)
            ASSERT_TRUE(query.exec(QString::fromUtf8(statement))) << statement;
    }
    // The block above has ended, so the connection object and its query are gone; Qt requires that
    // before a connection is removed.
    QSqlDatabase::removeDatabase(connection);
}

// A file that does not open, a failing statement and a result without rows give the same invalid
// QVariant.
QVariant sqliteScalar(const QString &file, const QString &sql)
{
    static const QString kReader = QStringLiteral("e2e-sqlite-reader");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kReader);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kReader);
    return value;
}

namespace {

// Leaves the form one click short of a run. The edits are filled after TabGenerateShow, so the
// given paths are the last ones written.
void prepareGeneration(TMainForm &form, const QString &templateFile, const QString &site)
{
    shareStyleCache(QFileInfo(templateFile).absolutePath());
    form.TabGenerateShow();
    form.TemplateFileOpenEdit->setText(templateFile);
    form.BrowEditDestFolder->setText(site);
    // The node on the PATH runs the generator and the style tools.
    form.SetNodeFolder(
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).absolutePath());
}

} // namespace

void generateAll(TMainForm &form, const QString &templateFile, const QString &site)
{
    prepareGeneration(form, templateFile, site);
    form.dxBarBtnGenerateAllClick();
}

void generateSelection(TMainForm &form, const QString &templateFile, const QString &site)
{
    prepareGeneration(form, templateFile, site);
    form.dxBarBtnGenerateLastClick();
}

// Finds the memo by its object name, so renaming that widget would leave this text empty without
// an error.
QString consoleText(TMainForm &form)
{
    const auto *memo = form.ProgressForm
                           ? form.ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"))
                           : nullptr;
    return memo ? memo->toPlainText() : QString();
}

// The base is returned even when php did not answer in time; the test's own requests then show
// status 0.
QString startPhp(QProcess &php, const QString &site, const QString &sessions)
{
    QStringList arguments;
    if (!sessions.isEmpty()) {
        QDir().mkpath(sessions);
        arguments << QStringLiteral("-d") << QStringLiteral("session.save_path=") + sessions;
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    // php -S keeps compiled files in OPcache and looks at a file's time only every two seconds:
    // a site generated again at once would still run its old descriptions.
    arguments << QStringLiteral("-d") << QStringLiteral("opcache.revalidate_freq=0");
    arguments << QStringLiteral("-d") << QStringLiteral("display_errors=0") << QStringLiteral("-S")
              << address << QStringLiteral("-t") << site;
    // A generated site is served through its own router, as its owner runs it.
    const QString router = QDir(site).filePath(QStringLiteral("router.php"));
    if (QFileInfo::exists(router))
        arguments << router;
    php.start(QStringLiteral("php"), arguments);
    php.waitForStarted(30000);
    const QString base = QStringLiteral("http://") + address + QLatin1Char('/');
    // A machine busy with other tests can take seconds to bring php up: it is given 30 s.
    TBrowser probe(base);
    QElapsedTimer clock;
    clock.start();
    // Any HTTP status ends the wait, an error page too, as it proves the server is listening. The
    // clock is read between probes, so a slow one can carry the wait past 30 s.
    while (clock.elapsed() < 30000 && php.state() == QProcess::Running &&
           probe.get(QStringLiteral("index.php")).status == 0)
        QThread::msleep(50);
    return base;
}

// Does nothing for a process that was never started, so a teardown can call it whatever the test
// reached.
void stopPhp(QProcess &php)
{
    if (php.state() != QProcess::NotRunning) {
        php.kill();
        php.waitForFinished();
    }
}

QString plainText(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // A blank replaces each tag so that neighbouring cells holding 1 and 2 read as "1 2" and not
    // "12". Tags go before the entities are read, or escaped text that looks like a tag would be
    // dropped.
    html.replace(tags, QStringLiteral(" "));
    // The ampersand is read last: &amp;lt; becomes &lt; and stops there, while the other order
    // would turn it into a bare less-than sign.
    html.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#039;"), QLatin1String("'"))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.simplified();
}

QString between(const QString &body, const QString &from, const QString &to)
{
    const qsizetype start = body.indexOf(from);
    // The result includes `from` and leaves out `to`: in a[b]c, from [ to ] gives [b. The search
    // for `to` begins where `from` does, so `to` must not occur inside `from`.
    const qsizetype end = start < 0 ? -1 : body.indexOf(to, start);
    return start < 0 || end < 0 ? QString() : body.mid(start, end - start);
}

// The JSON's own quotes are escaped in the attribute, so the first bare quote ends it. Text that
// is not a JSON object gives an empty object as well.
QJsonObject chartData(const QString &body)
{
    static const QRegularExpression attribute(QStringLiteral("data-chart=\"([^\"]*)\""));
    QString json = attribute.match(body).captured(1);
    json.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#039;"), QLatin1String("'"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

namespace {

// What php -l does to a file (compiled, not run), for every file given in one PHP: OPcache
// compiles each on its own, a file it cannot compile named with PHP's own message. The extensions
// of php.ini's scan folder are left out: a compile needs none of them, and loading them took
// three quarters of a run.
const char *const kLintScript =
    "$failed = 0;"
    "foreach (array_slice($argv, 1) as $file) {"
    "    try { $ok = opcache_compile_file($file); }"
    "    catch (Throwable $e) { $ok = false; fwrite(STDERR, $e->getMessage() . \"\\n\"); }"
    "    if (!$ok) { fwrite(STDERR, \"not compiled: $file\\n\"); ++$failed; }"
    "}"
    "exit($failed ? 1 : 0);";

} // namespace

// One php process compiles the whole list. The check for an empty list keeps a wrong folder from
// passing.
void lintPhpFiles(const QString &site)
{
    QStringList files;
    for (QDirIterator it(site, {QStringLiteral("*.php")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    ASSERT_FALSE(files.isEmpty()) << site.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
    QProcess lint;
    lint.setProcessEnvironment(environment);
    lint.setProcessChannelMode(QProcess::MergedChannels);
    // OPcache is off on the command line by default, and the script needs its compile function,
    // hence the first two settings.
    lint.start(QStringLiteral("php"),
               QStringList{QStringLiteral("-d"), QStringLiteral("zend_extension=opcache"),
                           QStringLiteral("-d"), QStringLiteral("opcache.enable_cli=1"),
                           QStringLiteral("-d"), QStringLiteral("display_errors=0"),
                           QStringLiteral("-r"), QLatin1String(kLintScript)} +
                   files);
    ASSERT_TRUE(lint.waitForFinished(60000)) << site.toStdString();
    EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
}

void runBrowserScript(const QString &script, const QStringList &arguments,
                      const QProcessEnvironment &environment)
{
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.setProcessEnvironment(environment);
    node.start(QStringLiteral("node"), QStringList{script} + arguments);
    // A node that cannot start fails this wait just as one that runs over time does.
    ASSERT_TRUE(node.waitForFinished(120000)) << script.toStdString();
    EXPECT_EQ(node.exitCode(), 0) << node.readAll().toStdString();
}

// A non-empty sqliteFile decides the kind, and args, dbType and schema then go unused. `name`
// counts for SQLite alone; a server connection takes its database name from args.
KTVConnectValues directConnection(const QString &name, const QString &sqliteFile,
                                  const Database::TOpenArgs &args, const QString &dbType,
                                  const QString &schema)
{
    KTVConnectValues values;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    if (!sqliteFile.isEmpty()) {
        values.dbType = QStringLiteral("SQLITE");
        values.dbName = name;
        values.dbPhyPath = sqliteFile;
        return values;
    }
    values.dbType = dbType;
    values.dbHost = args.Server;
    values.dbPort = args.Port;
    values.dbUID = args.Username;
    values.dbPWD = args.Password;
    values.dbName = args.Database;
    values.dbSchema = schema;
    return values;
}

} // namespace E2eGeneration
