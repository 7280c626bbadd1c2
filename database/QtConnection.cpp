/*
 * Opens one Qt SQL connection from ready-made settings, hands out handles to it and removes it
 * again. Opening checks the driver and the SQLite file, registers the connection under a fresh
 * name, adds the time limits to the connect options and then prepares the session with SET
 * statements. The name is the only state: it is set from just before registration until closing,
 * and an empty name means there is no connection. A failure at any step after registration closes
 * the connection again and throws TDatabaseError with the password masked.
 */
#include "database/QtConnection.h"

#include "database/ConnectionStrings.h"
#include "database/DatabaseError.h"
#include "database/DbTypes.h"
#include "database/SchemaQueries.h"
#include "database/TunnelDriver.h"

#include "platform/SettingsStore.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName()
{
    // Qt replaces a registered connection when its name is used again, so names must not repeat
    // within the process. Relaxed ordering is enough, because only the uniqueness of the number
    // matters.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("varnisto-connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The driver's own names for the connect's time limit and the statements', in its connect
// options. Options the user gave (before them) are kept; one named twice takes the user's.
QString withTimeout(const Database::TQtConnectionSettings &s, int seconds)
{
    QString option;
    const int read = Database::SchemaQueries::readTimeout();
    if (s.driver == QLatin1String("QPSQL")) {
        // PostgreSQL counts both limits in milliseconds: 30 seconds become 30000. The
        // multiplication is done in 64 bits so that a large setting cannot overflow an int.
        const QString milliseconds = QString::number(qint64(read) * 1000);
        option = QStringLiteral("connect_timeout=%1").arg(seconds);
        // Options already present keep their own text whole, so no statement_timeout is added to
        // them. The single quotes hold the value together across its blank.
        if (!s.connectOptions.contains(QLatin1String("options="), Qt::CaseInsensitive))
            option += QStringLiteral(";options='-c statement_timeout=%1'").arg(milliseconds);
        if (!s.connectOptions.contains(QLatin1String("tcp_user_timeout"), Qt::CaseInsensitive))
            option += QStringLiteral(";tcp_user_timeout=%1").arg(milliseconds);
    } else if (s.driver == QLatin1String("QMYSQL")) {
        option = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(seconds);
        if (!s.connectOptions.contains(QLatin1String("MYSQL_OPT_READ_TIMEOUT")))
            option += QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1").arg(read);
        if (!s.connectOptions.contains(QLatin1String("MYSQL_OPT_WRITE_TIMEOUT")))
            option += QStringLiteral(";MYSQL_OPT_WRITE_TIMEOUT=%1").arg(read);
    } else if (s.driver == QLatin1String("QODBC")) {
        // ODBC gets a limit for the login only; the read timeout is not passed on here.
        option = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(seconds);
    } else {
        return s.connectOptions;
    }
    // With limits of 15 and 30 seconds, "sslmode=require" becomes
    // "sslmode=require;connect_timeout=15;options='-c
    // statement_timeout=30000';tcp_user_timeout=30000".
    QString options = s.connectOptions;
    if (!options.isEmpty())
        options += QLatin1Char(';');
    return options + option;
}

// How a message names the server: host and port, or the server (else the data source) of an
// ODBC string.
QString serverName(const Database::TQtConnectionSettings &s)
{
    // The translated ODBC settings leave host and port unset, so the name has to come out of the
    // connection string.
    if (s.driver == QLatin1String("QODBC")) {
        const Database::TConnStrParts parts = Database::connStrParts(s.databaseName);
        return parts.server.isEmpty() ? parts.dataSource : parts.server;
    }
    return s.port >= 0 ? QStringLiteral("%1:%2").arg(s.hostName).arg(s.port) : s.hostName;
}

// The password of a connection: an ODBC connection carries it inside its string.
QString secretOf(const Database::TQtConnectionSettings &s)
{
    if (s.driver == QLatin1String("QODBC") && s.password.isEmpty())
        return Database::connStrParts(s.databaseName).password;
    return s.password;
}

// The base name of a Qt SQL driver's plugin file ("qsqlodbc" for libqsqlodbc.so); empty for a
// driver not known here.
QString pluginBaseName(const QString &driver)
{
    static const std::pair<const char *, const char *> plugins[] = {
        {"QODBC", "qsqlodbc"},     {"QPSQL", "qsqlpsql"},  {"QMYSQL", "qsqlmysql"},
        {"QMARIADB", "qsqlmysql"}, {"QSQLITE", "qsqlite"}, {"QOCI", "qsqloci"},
        {"QIBASE", "qsqlibase"},   {"QDB2", "qsqldb2"},
    };
    for (const auto &[name, plugin] : plugins) {
        if (driver == QLatin1String(name))
            return QLatin1String(plugin);
    }
    return {};
}

} // namespace

bool TQtConnection::isDriverInstalled(const QString &driver)
{
    const QString plugin = pluginBaseName(driver);
    if (plugin.isEmpty())
        return QSqlDatabase::isDriverAvailable(driver);
    // Qt's plugin folders are searched by file name. "libqsqlodbc.so" is cut to "qsqlodbc" and
    // matches, while "libqsqlodbc.so.debug" leaves "qsqlodbc.so" and does not, although the
    // wildcard finds it.
    for (const QString &folder : QCoreApplication::libraryPaths()) {
        const QDir drivers(folder + QStringLiteral("/sqldrivers"));
        const QStringList files = drivers.entryList({QLatin1Char('*') + plugin + QLatin1Char('*')},
                                                    QDir::Files | QDir::Readable);
        for (const QString &file : files) {
            QString name = QFileInfo(file).completeBaseName();
            if (name.startsWith(QLatin1String("lib")))
                name.remove(0, 3);
            if (name == plugin && QLibrary::isLibrary(file))
                return true;
        }
    }
    return false;
}

int TQtConnection::connectTimeout()
{
    const int seconds = TSettingsStore::program().readInteger(QStringLiteral("Settings\\General"),
                                                              QStringLiteral("ConnectTimeout"), 15);
    // A 0 must not get through: libpq, for one, takes it as no limit at all.
    return seconds > 0 ? seconds : 15;
}

TQtConnection::~TQtConnection()
{
    close();
}

QString TQtConnection::withoutSecret(QString text, const QString &secret)
{
    // A very short secret would mask ordinary letters; it cannot be told apart anyway.
    if (secret.size() >= 3)
        text.replace(secret, QStringLiteral("********"));
    return text;
}

void TQtConnection::open(const Database::TQtConnectionSettings &s, bool readOnlySession)
{
    close();
    // This comes before the availability check, because Qt knows a driver without a plugin only
    // once it is registered.
    Database::registerTunnelDriver();
    if (!QSqlDatabase::isDriverAvailable(s.driver))
        throw TDatabaseError(
            QStringLiteral("The Qt SQL driver %1 is not installed on this system.").arg(s.driver));
    if (s.driver == QLatin1String("QSQLITE") && !QFileInfo(s.sqliteFile).isFile())
        throw TDatabaseError(
            QStringLiteral("Database file \"%1\" does not exist.").arg(s.sqliteFile));
    // Set before the connection is added, so that close() can find and remove it when opening
    // fails.
    m_name = nextConnectionName();
    {
        // The block ends this handle's life before the session statements, whose failure path
        // removes the connection; Qt wants no handle left at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, m_name);
        db.setHostName(s.hostName);
        if (s.port >= 0)
            db.setPort(s.port);
        db.setDatabaseName(s.databaseName);
        db.setUserName(s.userName);
        db.setPassword(s.password);
        const int timeout = connectTimeout();
        db.setConnectOptions(withTimeout(s, timeout));
        // With a limit of 15 seconds, a failure after 14750 ms or more is reported as a time-out;
        // an earlier one keeps the driver's text.
        QElapsedTimer clock;
        clock.start();
        if (!db.open()) {
            // The error text is read first, since resetting the handle on the next line gives up
            // access to it.
            QString message = withoutSecret(db.lastError().text(), secretOf(s));
            db = QSqlDatabase();
            close();
            // The drivers word a time-out each their own way ("timeout expired", "Lost
            // connection ... during query"); what they share is the time spent.
            if (s.driver != QLatin1String("QSQLITE") && clock.elapsed() >= timeout * 1000 - 250)
                message = QStringLiteral("The server \"%1\" did not answer within %2 seconds.")
                              .arg(serverName(s))
                              .arg(timeout);
            throw TDatabaseError(message.isEmpty() ? QStringLiteral("The connection failed.")
                                                   : message);
        }
    }
    // SET takes no bound values, so the schema is put into the statement as a quoted identifier.
    if (s.driver == QLatin1String("QPSQL") && !s.searchPath.isEmpty())
        runSessionStatement(QStringLiteral("SET search_path TO ") +
                                Database::quoteIdentifier(s.searchPath, dbPostgreSQL),
                            secretOf(s));
    // Both read-only statements act on the session's later transactions, so they must run before
    // the caller gets the connection. SQLite needs none: its read-only mode is part of the connect
    // options.
    if (readOnlySession && s.driver == QLatin1String("QPSQL"))
        runSessionStatement(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"),
                            s.password);
    if (readOnlySession && s.driver == QLatin1String("QMYSQL"))
        runSessionStatement(QStringLiteral("SET SESSION TRANSACTION READ ONLY"), s.password);
}

// A failed statement closes the whole connection, so no caller goes on with a session that lacks
// the requested schema or read-only mode.
void TQtConnection::runSessionStatement(const QString &statement, const QString &password)
{
    QSqlQuery query(database());
    if (!query.exec(statement)) {
        const QString message = withoutSecret(query.lastError().text(), password);
        // The query holds on to the connection's result and must let go before close() removes the
        // connection.
        query = QSqlQuery();
        close();
        throw TDatabaseError(message);
    }
}

// Does nothing without a name, so open(), the error paths and the destructor can all call it
// freely.
void TQtConnection::close()
{
    if (m_name.isEmpty())
        return;
    {
        // The false keeps Qt from opening a closed connection just to look it up.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    // Runs after the block has released its handle. Callers must likewise drop their queries and
    // handles from database() first, or Qt warns and leaves them unusable.
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool TQtConnection::isOpen() const
{
    return !m_name.isEmpty() && QSqlDatabase::database(m_name, false).isOpen();
}

// The result is a handle to the same connection, not a second one, and is invalid when nothing has
// been opened. Qt allows its use only in the thread that opened it.
QSqlDatabase TQtConnection::database() const
{
    return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
}
