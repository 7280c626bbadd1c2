#include "database/SchemaReader.h"

#include "database/DatabaseError.h"
#include "database/OdbcDrivers.h"
#include "database/QtConnection.h"
#include "database/SchemaQueries.h"
#include "database/TypeMapping.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "platform/SettingsStore.h"

#include <QElapsedTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#endif

namespace Database {

namespace SchemaQueries {

int readTimeout()
{
    const int seconds = TSettingsStore::program().readInteger(QStringLiteral("Settings\\General"),
                                                              QStringLiteral("ReadTimeout"), 30);
    return seconds > 0 ? seconds : 30;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw TDatabaseError(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw TDatabaseError(query.lastError().text());
    return query;
}

QString forObject(const QString &sql, const char *column, const TSchemaReadOptions &options)
{
    if (options.objectName.isEmpty())
        return sql;
    const QString condition = QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
    const qsizetype order = sql.lastIndexOf(QLatin1String(" ORDER BY "));
    QString filtered = sql;
    if (order < 0)
        filtered.append(condition);
    else
        filtered.insert(order, condition);
    return filtered;
}

QVariantList valuesFor(QVariantList values, const TSchemaReadOptions &options)
{
    if (!options.objectName.isEmpty())
        values.append(options.objectName);
    return values;
}

QString versionNumber(const QString &versionText)
{
    static const QRegularExpression numbers(QStringLiteral(R"(^\D*(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
    const auto match = numbers.match(versionText);
    if (!match.hasMatch())
        return QStringLiteral("0");
    const int value = match.captured(1).toInt() * 10000 + match.captured(2).toInt() * 100 +
                      match.captured(3).toInt();
    return QString::number(value);
}

void completeObject(TSchemaObject &object)
{
    for (TSchemaField &field : object.fields) {
        field.supported = Ado::isSupported(field.adoType);
        field.attributes =
            object.kind == TSchemaObjectKind::View ? fieldUnknownUpdatable : fieldUpdatable;
        field.isPrimaryKey = object.primaryKey.contains(field.name);
        if (field.isPrimaryKey && object.primaryKey.size() == 1)
            field.unique = true;
    }
}

TObjectIndex::TObjectIndex(QList<TSchemaObject> &objects) : m_objects(objects)
{
    for (qsizetype i = 0; i < objects.size(); ++i)
        m_at.insert(objects[i].name, i);
}

TSchemaObject *TObjectIndex::find(const QString &name) const
{
    const auto it = m_at.constFind(name);
    return it == m_at.constEnd() ? nullptr : &m_objects[*it];
}

void applyMappedType(TSchemaField &field, const TMappedType &type)
{
    field.adoType = type.adoType;
    field.nativeTypeCode = type.nativeTypeCode;
    field.size = type.size;
    field.precision = type.precision;
    field.scale = type.scale;
}

bool isViewType(const QString &tableType)
{
    return tableType.contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
}

void readInformationSchemaObjects(const QSqlDatabase &db, const QString &sql,
                                  QList<TSchemaObject> &objects, const QVariantList &values)
{
    QSqlQuery q = run(db, sql, values);
    while (q.next()) {
        TSchemaObject object;
        object.name = q.value(0).toString();
        if (isViewType(q.value(1).toString())) {
            object.kind = TSchemaObjectKind::View;
            object.viewDefinition = q.value(2).toString();
        }
        objects.append(object);
    }
}

void readInformationSchemaConstraints(const QSqlDatabase &db, const QString &sql,
                                      QList<TSchemaObject> &objects, const QVariantList &values)
{
    const TObjectIndex index(objects);
    TConstraintCollector constraints(index);
    QSqlQuery q = run(db, sql, values);
    while (q.next())
        constraints.add(constraintKind(q.value(1).toString()), q);
    constraints.finish();
}

TConstraintKind constraintKind(const QString &type)
{
    if (type == QLatin1String("PRIMARY KEY"))
        return TConstraintKind::PrimaryKey;
    if (type == QLatin1String("UNIQUE"))
        return TConstraintKind::Unique;
    if (type == QLatin1String("FOREIGN KEY"))
        return TConstraintKind::ForeignKey;
    return TConstraintKind::Other;
}

TConstraintCollector::TConstraintCollector(const TObjectIndex &index) : m_index(index) {}

void TConstraintCollector::finish()
{
    for (auto it = m_uniqueKeys.cbegin(); it != m_uniqueKeys.cend(); ++it) {
        if (it->size() != 1)
            continue;
        TSchemaObject *object = m_index.find(it.key().section(QLatin1Char('\n'), 0, 0));
        for (TSchemaField &field : object->fields) {
            if (field.name == it->first())
                field.unique = true;
        }
    }
}

} // namespace SchemaQueries

TdbType dbTypeOfProvider(const QString &providerName)
{
    if (providerName == QLatin1String("MySQL"))
        return dbMySQL;
    if (providerName == QLatin1String("PostgreSQL"))
        return dbPostgreSQL;
    if (providerName == QLatin1String("SQL Server"))
        return dbMSSQL;
    if (providerName == QLatin1String("SQLite"))
        return dbSQLite;
    if (providerName == QLatin1String("Oracle"))
        return dbOracle;
    if (providerName == QLatin1String("ODBC"))
        return dbODBC;
    return dbOther;
}

namespace {

QStringList argsKey(const TOpenArgs &a)
{
    return {a.ProviderName,  a.Server,
            a.Port,          a.Username,
            a.Password,      a.Database,
            a.Schema,        a.SslCaCert,
            a.SslCert,       a.SslCipherList,
            a.SslKey,        a.SslMode,
            a.ClientLibrary, a.EncryptionAlgorithm,
            a.EncryptionKey, a.ConnectionString,
            a.HttpUrl};
}

// Opens the read-only connection readSchema uses; gives the schema to read.
QString openForReading(TQtConnection &connection, const TOpenArgs &args)
{
    TQtTranslation translation;
    translation.readOnly = true;
    // Only SQL Server is reached through an ODBC driver: no other read needs the driver list.
    if (dbTypeOfProvider(args.ProviderName) == dbMSSQL) {
        const QString odbc = detectSqlServerProvider(TOdbcDriverList::system()).odbcDriver;
        if (!odbc.isEmpty())
            translation.sqlServerOdbcDriver = odbc;
    }
    const TProviderSettings settings = providerSettings(args, args.HttpUrl);
    connection.open(qtConnectionSettings(settings, translation), true);
    return settings.option(QStringLiteral("Schema")).value_or(QString());
}

// A kept SQLite connection still reads a file that was removed or replaced under the same
// name: the file's identity tells whether the name still means the file that was opened.
QString fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
#else
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QString();
#endif
}

#ifdef Q_OS_UNIX
// A function of the client library the Qt driver of a server connection loaded (libpq or
// MariaDB Connector/C), called with the connection's handle; nothing when there is none to
// call.
std::optional<int> callClient(const QSqlDatabase &db, const char *postgresFunction,
                              const char *mariaDbFunction)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const char *library = nullptr;
    const char *function = nullptr;
    // The handles' type names are those of the structures behind the libraries' typedefs.
    const char *type = handle.typeName();
    if (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0) {
        library = "libpq.so.5";
        function = postgresFunction;
    } else if (qstrcmp(type, "st_mysql*") == 0 || qstrcmp(type, "MYSQL*") == 0) {
        library = "libmariadb.so.3";
        function = mariaDbFunction;
    }
    if (!function)
        return std::nullopt;
    void *loaded = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!loaded)
        return std::nullopt;
    using Call = int (*)(void *);
    const auto call = reinterpret_cast<Call>(::dlsym(loaded, function));
    std::optional<int> result;
    if (call)
        result = call(*static_cast<void *const *>(handle.constData()));
    ::dlclose(loaded);
    return result;
}

// The socket of a server connection (libpq's PQsocket, MariaDB Connector/C's
// mysql_get_socket); -1 when there is none to find.
int serverSocket(const QSqlDatabase &db)
{
    return callClient(db, "PQsocket", "mysql_get_socket").value_or(-1);
}
#endif

// A limit on one read through a server connection. The client libraries wait for an answer
// as long as the server keeps the connection open (libpq has no read timeout at all), and a
// server that hangs holds the read and the window with it: when the limit passes, a watcher
// thread shuts the connection's socket down, the waiting read fails at once, and the
// connection is closed as broken. The server's own limit (statement_timeout), set on the
// connection, ends a statement that waits for a lock first.
class TReadDeadline
{
public:
    TReadDeadline(const QSqlDatabase &db, int seconds)
    {
#ifdef Q_OS_UNIX
        const int socket = serverSocket(db);
        if (socket < 0)
            return;
        m_watcher = std::thread([this, socket, seconds] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(seconds),
                                 [this] { return m_finished; }))
                ::shutdown(socket, SHUT_RDWR);
        });
#else
        Q_UNUSED(db);
        Q_UNUSED(seconds);
#endif
    }
    ~TReadDeadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_watcher.joinable())
            m_watcher.join();
    }
    TReadDeadline(const TReadDeadline &) = delete;
    TReadDeadline &operator=(const TReadDeadline &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_watcher;
};

// How a message names the server of a connection.
QString serverNameOf(const QSqlDatabase &db)
{
    if (db.hostName().isEmpty())
        return db.databaseName();
    return db.port() >= 0 ? QStringLiteral("%1:%2").arg(db.hostName()).arg(db.port())
                          : db.hostName();
}

// What a read does, for its failure's message.
QString readActivity(const TSchemaReadOptions &options)
{
    if (!options.objectName.isEmpty())
        return QStringLiteral("reading the object \"%1\" with its columns and keys")
            .arg(options.objectName);
    if (options.namesOnly)
        return QStringLiteral("listing its tables and views");
    return QStringLiteral("reading its tables and views with their columns and keys");
}

struct TLimitedReadFailure
{
    QString message;
    bool timedOut = false;
};

// readSchema through an open connection within the read time limit. A failure names the
// server and what the read was doing, and a read that ran out of time says so.
TSchemaSnapshot limitedRead(const QSqlDatabase &db, TdbType type, const QString &schema,
                            const TSchemaReadOptions &options, TLimitedReadFailure *failure)
{
    if (type == dbSQLite) {
        // A file answers or fails at once; its message stays the driver's own.
        try {
            return readSchema(db, type, schema, options);
        } catch (const TDatabaseError &error) {
            failure->message = error.message();
            return {};
        }
    }
    const int seconds = SchemaQueries::readTimeout();
    QElapsedTimer clock;
    clock.start();
    QString cause;
    {
        TReadDeadline deadline(db, seconds);
        try {
            return readSchema(db, type, schema, options);
        } catch (const TDatabaseError &error) {
            cause = error.message().trimmed();
        }
    }
    failure->timedOut = clock.elapsed() >= qint64(seconds) * 1000 - 250;
    if (failure->timedOut)
        failure->message = QStringLiteral("The server \"%1\" did not answer within %2 seconds "
                                          "while %3.")
                               .arg(serverNameOf(db))
                               .arg(seconds)
                               .arg(readActivity(options));
    else
        failure->message = QStringLiteral("The server \"%1\" failed while %2: %3")
                               .arg(serverNameOf(db), readActivity(options),
                                    cause.isEmpty() ? QStringLiteral("it gave no reason.") : cause);
    return {};
}

TSchemaSnapshot limitedRead(const QSqlDatabase &db, TdbType type, const QString &schema,
                            const TSchemaReadOptions &options)
{
    TLimitedReadFailure failure;
    TSchemaSnapshot snapshot = limitedRead(db, type, schema, options, &failure);
    if (!failure.message.isEmpty())
        throw TDatabaseError(failure.message);
    return snapshot;
}

} // namespace

int SchemaQueries::postgresClientServerVersion(const QSqlDatabase &db)
{
#ifdef Q_OS_UNIX
    return callClient(db, "PQserverVersion", nullptr).value_or(0);
#else
    Q_UNUSED(db);
    return 0;
#endif
}

TSchemaSession::TSchemaSession() = default;

TSchemaSession::~TSchemaSession() = default;

void TSchemaSession::close()
{
    m_connection.reset();
    m_key.clear();
}

void TSchemaSession::open(const TOpenArgs &args)
{
    // The held connection stays until the new one is open: a connect that fails (a mistyped
    // password) leaves the session reading as before.
    auto connection = std::make_unique<TQtConnection>();
    m_schema = openForReading(*connection, args);
    m_connection = std::move(connection);
    m_key = argsKey(args);
    m_file = fileIdentity(args.Database);
}

TSchemaSnapshot TSchemaSession::read(const TOpenArgs &args, const TSchemaReadOptions &options)
{
    const TdbType type = dbTypeOfProvider(args.ProviderName);
    if (m_connection && m_key == argsKey(args) && m_connection->isOpen() &&
        (type != dbSQLite || fileIdentity(args.Database) == m_file)) {
        TLimitedReadFailure failure;
        TSchemaSnapshot snapshot =
            limitedRead(m_connection->database(), type, m_schema, options, &failure);
        if (failure.message.isEmpty())
            return snapshot;
        // A server that did not answer is not asked again; another failure is read again
        // below on a new connection (the server may have closed the kept one), and that
        // failure is the one reported.
        if (failure.timedOut) {
            close();
            throw TDatabaseError(failure.message);
        }
    }
    open(args);
    return limitedRead(m_connection->database(), type, m_schema, options);
}

TSchemaSnapshot readSchema(const TOpenArgs &args, const TSchemaReadOptions &options)
{
    TQtConnection connection;
    const QString schema = openForReading(connection, args);
    return limitedRead(connection.database(), dbTypeOfProvider(args.ProviderName), schema, options);
}

int adoTypeOfField(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        return Ado::adBoolean;
    case QMetaType::Short:
        return Ado::adSmallInt;
    case QMetaType::UShort:
        return Ado::adUnsignedSmallInt;
    case QMetaType::Int:
        return Ado::adInteger;
    case QMetaType::UInt:
        return Ado::adUnsignedInt;
    case QMetaType::LongLong:
        return Ado::adBigInt;
    case QMetaType::ULongLong:
        return Ado::adUnsignedBigInt;
    case QMetaType::Float:
        return Ado::adSingle;
    case QMetaType::Double:
        return Ado::adDouble;
    case QMetaType::QDate:
        return Ado::adDBDate;
    case QMetaType::QTime:
        return Ado::adDBTime;
    case QMetaType::QDateTime:
        return Ado::adDBTimeStamp;
    case QMetaType::QString:
        return field.length() > 0 && field.length() < 4000 ? Ado::adVarWChar : Ado::adLongVarWChar;
    case QMetaType::QByteArray:
        return field.length() > 0 && field.length() < 8000 ? Ado::adVarBinary
                                                           : Ado::adLongVarBinary;
    default:
        return Ado::adEmpty;
    }
}

namespace {

// An ODBC data source whose driver talks to SQL Server (FreeTDS, Microsoft's driver) is read
// through SQL Server's catalogue; any other through what the ODBC driver reports itself.
bool isSqlServerBehindOdbc(const QSqlDatabase &db)
{
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::MSSqlServer;
}

QList<TCatalogueObject> odbcObjects(const QSqlDatabase &db, bool withSystem)
{
    QList<TCatalogueObject> objects;
    auto add = [&](QSql::TableType tableType, TSchemaObjectKind kind, bool system) {
        QStringList names = db.tables(tableType);
        names.sort();
        for (const QString &name : names)
            objects.append({QString(), name, kind, system});
    };
    add(QSql::Tables, TSchemaObjectKind::Table, false);
    add(QSql::Views, TSchemaObjectKind::View, false);
    if (withSystem)
        add(QSql::SystemTables, TSchemaObjectKind::Table, true);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto &a, const auto &b) { return a.name < b.name; });
    // A driver that lists every catalogue it sees names a table of another database under the
    // same name as the session's own; the session reaches only one object by that name.
    const auto sameName = [](const auto &a, const auto &b) { return a.name == b.name; };
    objects.erase(std::unique(objects.begin(), objects.end(), sameName), objects.end());
    return objects;
}

TSchemaSnapshot readOdbc(const QSqlDatabase &db, const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    snapshot.provider = QStringLiteral("ODBC");
    snapshot.serverVersion = QStringLiteral("0");
    for (const TCatalogueObject &found : odbcObjects(db, false)) {
        if (!options.objectName.isEmpty() && found.name != options.objectName)
            continue;
        TSchemaObject object;
        object.kind = found.kind;
        object.name = found.name;
        if (!options.namesOnly) {
            // Quoted, the name reaches the catalogue as spelled: unquoted, the Qt driver folds
            // it to the case the ODBC driver reports for identifiers, which may not be the
            // case the server keeps it in.
            const QString quoted = db.driver()->escapeIdentifier(found.name, QSqlDriver::TableName);
            QSqlRecord record = db.record(quoted);
            if (record.isEmpty()) {
                // Some drivers answer the column catalogue with nothing; an empty result of
                // the object itself describes its columns as well.
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoted))) {
                    // Some drivers list the objects of every catalogue they see, which the
                    // session cannot name unqualified: those are left out of a full read.
                    if (options.objectName.isEmpty())
                        continue;
                    throw TDatabaseError(query.lastError().text());
                }
                record = query.record();
            }
            for (int i = 0; i < record.count(); ++i) {
                const QSqlField f = record.field(i);
                TSchemaField field;
                field.name = f.name();
                field.nativeType = QString::fromLatin1(f.metaType().name());
                field.nativeTypeCode = f.typeID();
                field.adoType = adoTypeOfField(f);
                field.size = f.length() > 0 ? f.length() : 0;
                field.precision = f.precision() > 0 ? f.precision() : 0;
                field.notNull = f.requiredStatus() == QSqlField::Required;
                field.autoIncrement = f.isAutoValue();
                field.position = i + 1;
                object.fields.append(field);
            }
            if (found.kind == TSchemaObjectKind::Table) {
                const QSqlIndex key = db.primaryIndex(quoted);
                for (int i = 0; i < key.count(); ++i)
                    object.primaryKey.append(key.fieldName(i));
            }
        }
        snapshot.objects.append(object);
    }
    return snapshot;
}

} // namespace

TSchemaSnapshot readSchema(const QSqlDatabase &db, TdbType type, const QString &schema,
                           const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    switch (type) {
    case dbSQLite:
        snapshot = SchemaQueries::readSqlite(db, options);
        break;
    case dbPostgreSQL:
        snapshot = SchemaQueries::readPostgres(
            db, schema.isEmpty() ? QStringLiteral("public") : schema, options);
        break;
    case dbMySQL:
        snapshot = SchemaQueries::readMySql(db, options);
        break;
    case dbMSSQL:
        snapshot = SchemaQueries::readSqlServer(db, options);
        break;
    case dbODBC:
        snapshot = isSqlServerBehindOdbc(db) ? SchemaQueries::readSqlServer(db, options)
                                             : readOdbc(db, options);
        break;
    default:
        throw TDatabaseError(QStringLiteral("Reading the schema of this kind of database is not "
                                            "available."));
    }
    snapshot.dbType = type;
    snapshot.namesOnly = options.namesOnly;
    const auto quotes = sqlQuote(type == dbODBC && isSqlServerBehindOdbc(db) ? dbMSSQL : type);
    snapshot.quoteStart = quotes.first;
    snapshot.quoteEnd = quotes.second;
    for (TSchemaObject &object : snapshot.objects)
        SchemaQueries::completeObject(object);
    return snapshot;
}

QList<TCatalogueObject> catalogueObjects(const QSqlDatabase &db, TdbType type,
                                         const QString &schema, bool withSystem)
{
    switch (type) {
    case dbSQLite:
        return SchemaQueries::sqliteObjects(db, withSystem);
    case dbPostgreSQL:
        return SchemaQueries::postgresObjects(
            db, schema.isEmpty() ? QStringLiteral("public") : schema, withSystem);
    case dbMySQL:
        return SchemaQueries::mySqlObjects(db, withSystem);
    case dbMSSQL:
        return SchemaQueries::sqlServerObjects(db, withSystem);
    case dbODBC:
        return isSqlServerBehindOdbc(db) ? SchemaQueries::sqlServerObjects(db, withSystem)
                                         : odbcObjects(db, withSystem);
    default:
        throw TDatabaseError(QStringLiteral("Listing the tables of this kind of database is not "
                                            "available."));
    }
}

} // namespace Database
