#include "database/QtConnection.h"

#include "database/DatabaseError.h"
#include "database/DbTypes.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("varnisto-connection-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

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
    if (!QSqlDatabase::isDriverAvailable(s.driver))
        throw TDatabaseError(
            QStringLiteral("The Qt SQL driver %1 is not installed on this system.").arg(s.driver));
    if (s.driver == QLatin1String("QSQLITE") && !QFileInfo(s.sqliteFile).isFile())
        throw TDatabaseError(
            QStringLiteral("Database file \"%1\" does not exist.").arg(s.sqliteFile));
    m_name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(s.driver, m_name);
        db.setHostName(s.hostName);
        if (s.port >= 0)
            db.setPort(s.port);
        db.setDatabaseName(s.databaseName);
        db.setUserName(s.userName);
        db.setPassword(s.password);
        db.setConnectOptions(s.connectOptions);
        if (!db.open()) {
            const QString message = withoutSecret(db.lastError().text(), s.password);
            db = QSqlDatabase();
            close();
            throw TDatabaseError(message.isEmpty() ? QStringLiteral("The connection failed.")
                                                   : message);
        }
    }
    if (s.driver == QLatin1String("QPSQL") && !s.searchPath.isEmpty())
        runSessionStatement(QStringLiteral("SET search_path TO ")
                                + Database::quoteIdentifier(s.searchPath, dbPostgreSQL),
                            s.password);
    if (readOnlySession && s.driver == QLatin1String("QPSQL"))
        runSessionStatement(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"),
                            s.password);
    if (readOnlySession && s.driver == QLatin1String("QMYSQL"))
        runSessionStatement(QStringLiteral("SET SESSION TRANSACTION READ ONLY"), s.password);
}

void TQtConnection::runSessionStatement(const QString &statement, const QString &password)
{
    QSqlQuery query(database());
    if (!query.exec(statement)) {
        const QString message = withoutSecret(query.lastError().text(), password);
        query = QSqlQuery();
        close();
        throw TDatabaseError(message);
    }
}

void TQtConnection::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool TQtConnection::isOpen() const
{
    return !m_name.isEmpty() && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TQtConnection::database() const
{
    return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false);
}
