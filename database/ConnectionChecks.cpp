/*
 * Checks the entries of a connection form and reports the first problem found, with its message,
 * its severity and the name of the control concerned. checkConnectionInfo picks one of two rule
 * sets by the database label, and each runs through its tests in a fixed order. Most tests look
 * only at the input, but the URL test may call the supplied tunnel probe and the SQLite test looks
 * at the file system. An empty result means that everything passed.
 */
#include "database/ConnectionChecks.h"

#include "database/ConnectionStrings.h"
#include "database/DatabaseFile.h"

#include <QFileInfo>

#include <exception>

namespace Database {

namespace {

const QString kMySQL = QStringLiteral("MySQL");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kOracle = QStringLiteral("Oracle");
const QString kSQLite = QStringLiteral("SQLite");

// The failed results are built here, with the first member false. The text selection is requested
// only where a typed value is present but unusable.
TConnectionCheck failure(const QString &message, TCheckKind kind, const QString &control,
                         bool selectText = false)
{
    return {false, message, kind, control, selectText};
}

bool isBlank(const QString &text)
{
    // A text of nothing but blanks counts as not filled in.
    return text.trimmed().isEmpty();
}

// A port the user typed but that is no number would otherwise end at a default port.
bool isBadPort(const QString &port)
{
    // A blank port passes, since leaving it out is allowed; "33o6" does not.
    return !isBlank(port) && !isWholeNumber(port.trimmed());
}

bool answersAsTunnel(const TConnectionCheckInput &input, const QString &url)
{
    // Without a probe no address can be confirmed, so checkUrl ends at its "Invalid URL." result.
    if (!input.isHttpTunnel)
        return false;
    try {
        return input.isHttpTunnel(url);
    } catch (const std::exception &) {
        return false; // no answer at all is no tunnel either
    }
}

// Passed for an address that answers as an HTTP tunnel.
TConnectionCheck checkUrl(const TConnectionCheckInput &input)
{
    const QString url = input.url.trimmed();
    if (url.isEmpty())
        return failure(QStringLiteral("Please enter URL."), TCheckKind::Warning,
                       QStringLiteral("edConnectUrl"));
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return failure(QStringLiteral("URL must start with \"http://\" or \"https://\"."),
                       TCheckKind::Warning, QStringLiteral("edConnectUrl"), true);
    if (answersAsTunnel(input, url))
        return {};
    return failure(QStringLiteral("Invalid URL."), TCheckKind::Error,
                   QStringLiteral("edConnectUrl"));
}

// The rules for MySQL and PostgreSQL. Host and port are tested before the URL, so the probe is not
// called while either of them is wrong.
TConnectionCheck checkServerForm(const TConnectionCheckInput &input)
{
    if (isBlank(input.server))
        return failure(QStringLiteral("Please enter host or server name or IP."),
                       TCheckKind::Warning, QStringLiteral("cbDbServer"));
    if (isBadPort(input.port))
        return failure(QStringLiteral("Port number is not a valid integer"), TCheckKind::Error,
                       QStringLiteral("edDbPort"));
    if (input.urlConnect) {
        // Only a failure returns here; after a good URL the database test below still has to run.
        if (const TConnectionCheck url = checkUrl(input); !url.passed)
            return url;
    }
    if (input.checkDb && isBlank(input.database))
        return failure(QStringLiteral("Please select a database."), TCheckKind::Warning,
                       QStringLiteral("cbDbName"));
    return {};
}

// The rules for every other label. Tests that do not concern the chosen type are skipped, so a
// label without rules of its own passes unless msSql is set.
TConnectionCheck checkOtherForm(const TConnectionCheckInput &input)
{
    const bool sqlite = input.label == kSQLite;
    const bool oracle = input.label == kOracle;
    // This has to come before the rules by type: an empty label matches none of them and could
    // otherwise pass.
    if (input.label.isEmpty())
        return failure(QStringLiteral("Please select a database type first."),
                       TCheckKind::Information, QStringLiteral("cbDbType"));
    if (input.label == QLatin1String("ODBC") && isBlank(input.connStr))
        return failure(QStringLiteral("Please enter a connection string."), TCheckKind::Information,
                       QStringLiteral("edConnStr"));
    if (sqlite && isBlank(input.databaseFile))
        return failure(QStringLiteral("Please select a database first."), TCheckKind::Information,
                       QStringLiteral("FileOpenEdit"));
    if (oracle && isBlank(input.tnsName))
        return failure(QStringLiteral("Please enter ") + input.tnsCaption + QLatin1Char('.'),
                       TCheckKind::Information, QStringLiteral("edOracleServiceName"));
    // SQL Server is recognised by the msSql flag and not by the label, so these tests apply
    // whatever the label says.
    if (input.msSql && isBlank(input.server))
        return failure(QStringLiteral("Please enter server name or IP."), TCheckKind::Information,
                       QStringLiteral("cbDbServer"));
    if (input.msSql && isBadPort(input.port))
        return failure(QStringLiteral("Port number is not a valid integer"), TCheckKind::Error,
                       QStringLiteral("edDbPort"));
    if (input.checkDb && input.msSql && isBlank(input.database))
        return failure(QStringLiteral("Please enter database name."), TCheckKind::Information,
                       QStringLiteral("cbDbName"));
    // The database and schema names are required only when checkDb is set; the server, the TNS
    // name and the SQLite file are required without it.
    if (input.checkDb && oracle && isBlank(input.schema))
        return failure(QStringLiteral("Please enter schema name."), TCheckKind::Information,
                       QStringLiteral("cbSchema"));
    if (sqlite) {
        // The test looks at the resolved path, while the folder message quotes the path as the
        // user typed it, without surrounding blanks.
        const QFileInfo file(resolveDatabaseFile(input.databaseFile.trimmed(), input.projectFile));
        // A folder is there, but it is no database: saying it does not exist would mislead.
        if (file.isDir())
            return failure(QStringLiteral("\"%1\" is a folder, not a database file.")
                               .arg(input.databaseFile.trimmed()),
                           TCheckKind::Error, QStringLiteral("FileOpenEdit"), true);
        // Reached only when the path is no folder, so what fails here is a path without a regular
        // file behind it.
        if (!file.isFile())
            return failure(QStringLiteral("Database does not exist."), TCheckKind::Error,
                           QStringLiteral("FileOpenEdit"), true);
    }
    return {};
}

} // namespace

TConnectionCheck checkConnectionInfo(const TConnectionCheckInput &input)
{
    // The labels are compared exactly, letter case included. Anything else, an empty label too,
    // goes to the other rule set, which reports the empty one.
    if (input.label == kMySQL || input.label == kPostgreSQL)
        return checkServerForm(input);
    return checkOtherForm(input);
}

} // namespace Database
