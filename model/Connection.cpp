/*
 * Reads and replaces the password inside connection strings, turns connection values into the
 * arguments for opening a database, and copies those values to and from the model. The password
 * functions work on item positions in the string, so all text outside a replaced value stays as it
 * was. readSchema builds its arguments with openArgs, reads through the given session or directly,
 * and turns the exceptions it catches into an error text.
 */
#include "model/Connection.h"
#include "model/KTVError.h"

#include "database/DatabaseError.h"
#include "database/DatabaseFile.h"
#include "database/QtConnection.h"
#include "model/Database.h"

namespace Model::Connection {

namespace {

// One "key=value" item of a connection string, as positions in the string.
struct TItem
{
    // The ranges are half-open. Without "=", both value positions equal keyEnd; an empty value
    // after "=" starts one past it. That is how "PWD" and "PWD=" are told apart.
    qsizetype keyStart = 0;
    qsizetype keyEnd = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// Splits at each ";" outside a braced value. "UID=sa;PWD=x" gives key 0 to 3 with value 4 to 6,
// then key 7 to 10 with value 11 to 12. An empty stretch between two ";" gives an item with an
// empty key.
QList<TItem> itemsOf(const QString &text)
{
    QList<TItem> items;
    qsizetype at = 0;
    while (at < text.size()) {
        TItem item;
        item.keyStart = at;
        while (at < text.size() && text.at(at) != QLatin1Char('=') &&
               text.at(at) != QLatin1Char(';'))
            ++at;
        item.keyEnd = at;
        if (at < text.size() && text.at(at) == QLatin1Char('=')) {
            ++at;
            item.valueStart = at;
            // Looks past blanks for an opening brace without moving valueStart, so the blanks stay
            // part of the value's range.
            qsizetype valueAt = at;
            while (valueAt < text.size() && text.at(valueAt) == QLatin1Char(' '))
                ++valueAt;
            if (valueAt < text.size() && text.at(valueAt) == QLatin1Char('{')) {
                for (at = valueAt + 1; at < text.size(); ++at) {
                    if (text.at(at) != QLatin1Char('}'))
                        continue;
                    // A doubled "}}" is a literal brace and a single one ends the quoting, so
                    // "{a}};b}" is one value. If no closing brace follows, the value runs to the
                    // end of the text.
                    if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('}')) {
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
            }
            // Text between a closing brace and the next ";" still belongs to the value.
            while (at < text.size() && text.at(at) != QLatin1Char(';'))
                ++at;
            item.valueEnd = at;
        } else {
            item.valueStart = item.valueEnd = at;
        }
        items.append(item);
        ++at; // the ";"
    }
    return items;
}

bool isPasswordKey(QStringView key)
{
    key = key.trimmed();
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

QString unquoted(QStringView value)
{
    // Blanks are dropped only around a braced value; an unbraced one is returned with its blanks.
    // The inverse of quoted(): "{p}}q}" gives "p}q".
    const QStringView trimmed = value.trimmed();
    if (trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}')) &&
        trimmed.size() >= 2)
        return trimmed.mid(1, trimmed.size() - 2)
            .toString()
            .replace(QStringLiteral("}}"), QStringLiteral("}"));
    return value.toString();
}

QString quoted(const QString &value)
{
    // Braces are needed when the value holds ";" or a brace, or has blanks at either end. "a;b"
    // becomes "{a;b}", while an empty value stays empty.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && value.trimmed() == value)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

QString connStrPassword(const QString &connStr)
{
    for (const TItem &item : itemsOf(connStr)) {
        const QStringView key =
            QStringView(connStr).mid(item.keyStart, item.keyEnd - item.keyStart);
        // Password items with nothing after "=" are passed over, so "PWD=;Password=x" gives "x".
        if (isPasswordKey(key) && item.valueEnd > item.valueStart)
            return unquoted(
                QStringView(connStr).mid(item.valueStart, item.valueEnd - item.valueStart));
    }
    return {};
}

QString withoutConnStrPassword(const QString &connStr)
{
    // An empty password blanks every password value but keeps its key: "UID=sa;PWD=x" becomes
    // "UID=sa;PWD=".
    return withConnStrPassword(connStr, QString());
}

QString withConnStrPassword(const QString &connStr, const QString &password)
{
    const QList<TItem> items = itemsOf(connStr);
    QString result = connStr;
    // From the end, so that the positions of the earlier items stay valid.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TItem &item = items[i];
        // Keys are read from connStr, not from result, because the positions were measured there.
        const QStringView key =
            QStringView(connStr).mid(item.keyStart, item.keyEnd - item.keyStart);
        if (!isPasswordKey(key) || item.keyEnd == item.valueStart)
            continue; // not a password, or an item without "="
        // A non-empty password only fills empty values: with "a;b", "PWD=" becomes "PWD={a;b}" but
        // "PWD=x" keeps its own. A string without a password item gets none added.
        if (password.isEmpty() || item.valueEnd == item.valueStart)
            result.replace(item.valueStart, item.valueEnd - item.valueStart, quoted(password));
    }
    return result;
}

QString providerName(const QString &dbType)
{
    static const std::pair<const char *, const char *> providers[] = {
        {"MySQL", "MySQL"},   {"PostgreSQL", "PostgreSQL"}, {"Microsoft SQL Server", "SQL Server"},
        {"Oracle", "Oracle"}, {"SQLITE", "SQLite"},         {"ODBC", "ODBC"},
    };
    // The type is matched without regard to case. An unknown type gives an empty name, which
    // openArgs turns into an error.
    for (const auto &[type, provider] : providers) {
        if (dbType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return QLatin1String(provider);
    }
    return {};
}

::Database::TOpenArgs openArgs(const KTVConnectValues &values, const QString &projectFile)
{
    ::Database::TOpenArgs args;
    args.ProviderName = providerName(values.dbType);
    // Tested before the empty provider name below, so an unknown type with the URL method raises
    // the tunnel error.
    if (values.dbConnectMethod.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0) {
        // Only MySQL and PostgreSQL are reached over HTTP, through our tunnel.
        if (args.ProviderName != QLatin1String("MySQL") &&
            args.ProviderName != QLatin1String("PostgreSQL"))
            throw KTVError(QStringLiteral("Only MySQL and PostgreSQL databases can be reached "
                                          "through an HTTP tunnel."));
        args.HttpUrl = values.URL.trimmed();
        if (args.HttpUrl.isEmpty())
            throw KTVError(QStringLiteral("The connection method is URL, but no HTTP tunnel "
                                          "address is given."));
    }
    if (args.ProviderName.isEmpty())
        throw KTVError(QStringLiteral("Connecting to a database of type \"%1\" is not available.")
                           .arg(values.dbType));
    // SQLite needs only the resolved file path, so it returns before any server, login or SSL
    // value is copied.
    if (args.ProviderName == QLatin1String("SQLite")) {
        args.Database = ::Database::resolveDatabaseFile(values.dbPhyPath, projectFile);
        return args;
    }
    args.Server = values.dbHost;
    args.Port = values.dbPort;
    args.Username = values.dbUID;
    args.Password = values.dbPWD;
    args.Database = values.dbName;
    // For Oracle a non-empty dbSID takes the place of the schema; every other case uses dbSchema.
    args.Schema = args.ProviderName == QLatin1String("Oracle") && !values.dbSID.isEmpty()
                      ? values.dbSID
                      : values.dbSchema;
    args.SslCaCert = values.dbSslCaCert;
    args.SslCert = values.dbSslCert;
    args.SslCipherList = values.dbSslCipherList;
    args.SslKey = values.dbSslKey;
    args.SslMode = values.dbSslMode;
    if (args.ProviderName == QLatin1String("SQL Server") ||
        args.ProviderName == QLatin1String("ODBC"))
        args.ConnectionString = values.dbConnStr;
    return args;
}

void storeValues(Model::Database &database, const KTVConnectValues &values)
{
    // The connection string is stored as given; the password is merged into it only on the way
    // back, in storedValues.
    database.SetDbName(values.dbName);
    database.SetDbType(values.dbType);
    database.SetDbUID(values.dbUID);
    database.SetDbPWD(values.dbPWD);
    database.SetDbPath(values.dbPath);
    database.SetDbPhyPath(values.dbPhyPath);
    database.SetDbSchema(values.dbSchema);
    database.SetDbConnStr(values.dbConnStr);
    database.SetDbHost(values.dbHost);
    database.SetDbPort(values.dbPort);
    database.SetDbConnectMethod(values.dbConnectMethod);
    database.SetURL(values.URL);
    database.SetEncoding(values.Encoding);
    database.SetDbSslCaCert(values.dbSslCaCert);
    database.SetDbSslCert(values.dbSslCert);
    database.SetDbSslCipherList(values.dbSslCipherList);
    database.SetDbSslKey(values.dbSslKey);
    database.SetDbSslMode(values.dbSslMode);
}

KTVConnectValues storedValues(const Model::Database &database)
{
    KTVConnectValues values;
    values.dbName = database.DbName();
    values.dbType = database.DbType();
    values.dbPath = database.DbPath();
    values.dbPhyPath = database.DbPhyPath();
    // The stored password fills an empty password item in the string. When the stored password is
    // empty, the items are blanked instead.
    values.dbConnStr = withConnStrPassword(database.DbConnStr(), database.DbPWD());
    values.dbSchema = database.DbSchema();
    values.dbHost = database.DbHost();
    values.dbPort = database.DbPort();
    values.dbUID = database.DbUID();
    values.dbPWD = database.DbPWD();
    values.dbConnectMethod = database.DbConnectMethod();
    values.URL = database.URL();
    values.Encoding = database.Encoding();
    values.dbSslCaCert = database.DbSslCaCert();
    values.dbSslCert = database.DbSslCert();
    values.dbSslCipherList = database.DbSslCipherList();
    values.dbSslKey = database.DbSslKey();
    values.dbSslMode = database.DbSslMode();
    return values;
}

::Database::TSchemaSnapshot readSchema(const KTVConnectValues &values, const QString &projectFile,
                                       const ::Database::TSchemaReadOptions &options,
                                       QString &error, ::Database::TSchemaSession *session)
{
    // openArgs runs inside the try, so its errors for an unsupported type or a missing tunnel
    // address also reach the caller as text.
    try {
        const auto args = openArgs(values, projectFile);
        return session ? session->read(args, options) : ::Database::readSchema(args, options);
    } catch (const KTVError &failure) {
        error = failure.message();
    } catch (const TDatabaseError &failure) {
        error = failure.message();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    // Guarantees a non-empty error after a failure, since the empty snapshot alone does not tell
    // one. A successful read leaves error untouched, so the caller should pass it in empty.
    if (error.isEmpty())
        error = QStringLiteral("The database could not be read.");
    // Done after all the handlers, so each of their messages goes through withoutSecret with the
    // password before the caller sees it.
    error = TQtConnection::withoutSecret(error, values.dbPWD);
    return {};
}

} // namespace Model::Connection
