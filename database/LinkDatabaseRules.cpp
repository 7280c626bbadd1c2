/*
 * Moves the settings of a linked database between its stored entry, the editable TLinkForm and the
 * KTVConnectValues made from that form. linkFormFromStored reads an entry into a form,
 * checkLinkForm hands the form to the shared connection check, and linkConnectValues turns it into
 * connection values. Around this path, other functions work out the database kind and its quotes,
 * find free table names, word the texts shown to the user and decide whether the chosen rows can
 * be accepted. The code keeps no state between calls.
 */
#include "database/LinkDatabaseRules.h"

#include "database/ConnectionStrings.h"

#include <QFileInfo>
#include <QSet>

namespace Database {

namespace {

const QString kMySQL = QStringLiteral("MySQL");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kOracle = QStringLiteral("Oracle");
const QString kSQLite = QStringLiteral("SQLite");
const QString kMsSql = QStringLiteral("Microsoft SQL Server");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool contains(const QString &text, const QString &part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

// A stored connection string carries options the form cannot show.
bool isSpecial(const QString &connStr)
{
    // One of these with a value is enough to keep the string whole; spread over the form's fields,
    // the option would be lost.
    static const char *const keys[] = {
        "charset", "OSAuthent",        "Integrated Security", "Packet Size",    "MarsConn",
        "Encrypt", "AttachDbFilename", "Failover Partner",    "Network Library"};
    for (const char *key : keys) {
        if (!connStrValue(connStr, QLatin1String(key)).isEmpty())
            return true;
    }
    return false;
}

void fillSqlServer(TLinkForm &form, const QString &connStr)
{
    const QString source = connStrValue(connStr, QStringLiteral("Data Source"));
    // The port follows a comma: "db1,1433" gives the server db1 and the port 1433, while "db1"
    // leaves the port empty.
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    form.server = comma < 0 ? source : source.left(comma);
    form.port = comma < 0 ? QString() : source.mid(comma + 1);
    form.user = connStrValue(connStr, QStringLiteral("User Id"));
    form.password = connStrValue(connStr, QStringLiteral("Password"));
    form.database = connStrValue(connStr, QStringLiteral("Initial Catalog"));
}

void fillMySqlFromString(TLinkForm &form, const QString &connStr)
{
    form.server = connStrValue(connStr, QStringLiteral("Server"));
    form.port = connStrValue(connStr, QStringLiteral("Port"));
    form.user = connStrValue(connStr, QStringLiteral("Uid"));
    form.password = connStrValue(connStr, QStringLiteral("Pwd"));
    form.database = connStrValue(connStr, QStringLiteral("Database"));
}

// The schema is not read from the string; both callers take it from the database entry.
void fillOracleFromString(TLinkForm &form, const QString &connStr)
{
    form.tnsName = connStrValue(connStr, QStringLiteral("Data Source"));
    form.user = connStrValue(connStr, QStringLiteral("User Id"));
    form.password = connStrValue(connStr, QStringLiteral("Password"));
}

void fillSsl(TLinkForm &form, const KTVLinkDatabase &database)
{
    form.sslCaCert = database.DbSslCaCert();
    form.sslCert = database.DbSslCert();
    form.sslCipherList = database.DbSslCipherList();
    form.sslKey = database.DbSslKey();
}

// Rules 1 to 5 for a stored "CONNECTIONSTRING": the label it maps onto.
QString mapConnectionString(TLinkForm &form, const KTVLinkDatabase &database,
                            const QStringList &labels, const QString &mySqlOdbcDriver)
{
    const QString connStr = database.DbConnStr();
    const bool special = isSpecial(connStr);
    const QString provider = connStrValue(connStr, QStringLiteral("Provider"));
    const QString driver = connStrValue(connStr, QStringLiteral("Driver"));
    // The provider decides here; unlike the MySQL and Oracle cases, the label list is not asked,
    // so the returned label may be one that the list lacks.
    if (!special && (contains(provider, QStringLiteral("SQLOLEDB")) ||
                     contains(provider, QStringLiteral("SQLNCLI")))) {
        fillSqlServer(form, connStr);
        return kMsSql;
    }
    // An empty driver name must be ruled out first, since contains() finds an empty text in every
    // string and unrelated entries could then count as MySQL.
    if (!special && !mySqlOdbcDriver.isEmpty() && contains(driver, mySqlOdbcDriver) &&
        labels.contains(kMySQL)) {
        fillMySqlFromString(form, connStr);
        return kMySQL;
    }
    if (!special && contains(provider, QStringLiteral("OraOLEDB")) && labels.contains(kOracle)) {
        fillOracleFromString(form, connStr);
        form.schema = database.DbSchema();
        return kOracle;
    }
    // Kept unsplit, so options that the form has no field for survive.
    form.connStr = connStr;
    return QStringLiteral("Connection String");
}

} // namespace

bool isMsSqlLabel(const QString &label)
{
    return contains(label, kMsSql);
}

// Chooses the branch by the stored type and fills just the fields read for that kind; the others
// keep their defaults. An unknown type matches no branch and gives an empty stored label with an
// otherwise unfilled form.
TStoredForm linkFormFromStored(const KTVLinkDatabase &database, const QStringList &labels,
                               const QString &mySqlOdbcDriver)
{
    TStoredForm result;
    TLinkForm &form = result.form;
    const QString type = database.DbType();
    QString label;
    if (type == QLatin1String("ACCESS")) {
        label = QStringLiteral("Microsoft Access");
        form.databasePath = database.DbPath();
        form.databaseFile = database.DbPhyPath();
        form.password = database.DbPWD();
    } else if (same(type, kSQLite)) {
        // linkConnectValues writes this type as "SQLITE", so an exact comparison with the label
        // would miss it.
        label = kSQLite;
        form.databasePath = database.DbPath();
        form.databaseFile = database.DbPhyPath();
    } else if (contains(type, kMsSql)) {
        label = kMsSql;
        fillSqlServer(form, database.DbConnStr());
        if (same(type, kMsSql))
            form.schema = database.DbSchema();
    } else if (same(type, kMySQL) || same(type, kPostgreSQL)) {
        label = type;
        // A host means that the entry was stored in separate fields; without one the details are
        // taken from its connection string, and the URL settings keep their defaults.
        if (!database.DbHost().isEmpty()) {
            form.urlConnect = same(database.DbConnectMethod(), QStringLiteral("URL"));
            form.url = database.URL();
            form.server = database.DbHost();
            form.port = database.DbPort();
            form.user = database.DbUID();
            form.password = database.DbPWD();
            form.database = database.DbName();
        } else {
            fillMySqlFromString(form, database.DbConnStr());
        }
        fillSsl(form, database);
        if (same(type, kPostgreSQL)) {
            form.schema = database.DbSchema();
            form.sslMode = database.DbSslMode();
        }
    } else if (type == QLatin1String("ODBC")) {
        label = QStringLiteral("ODBC");
        form.dsn = database.DbName();
        form.user = database.DbUID();
        form.password = database.DbPWD();
    } else if (type == kOracle) {
        label = kOracle;
        // As above, with the host field holding the TNS name: linkConnectValues puts it there.
        if (!database.DbHost().isEmpty()) {
            form.tnsName = database.DbHost();
            form.user = database.DbUID();
            form.password = database.DbPWD();
        } else {
            fillOracleFromString(form, database.DbConnStr());
        }
        form.schema = database.DbSchema();
    } else if (type == QLatin1String("CONNECTIONSTRING")) {
        label = mapConnectionString(form, database, labels, mySqlOdbcDriver);
    }
    // Kept next to the form's own label, which may fall back to the first entry: cannotEditHere
    // needs the label that the entry maps onto. With an empty list value(0) gives an empty string,
    // not an error.
    result.storedLabel = label;
    // Selecting a label takes the list entry equal to it; without one the first is selected.
    form.label = labels.contains(label) ? label : labels.value(0);
    return result;
}

QString linkDisplayName(const TLinkForm &form)
{
    if (form.label == kSQLite)
        return QFileInfo(form.databaseFile).fileName();
    if (form.label == kOracle)
        return form.schema;
    return form.database;
}

// Counterpart of linkFormFromStored: MySQL and PostgreSQL are passed as separate fields without a
// connection string, the other kinds with paths, schema and, except for SQLite, the string. User,
// password and name are set for all kinds.
KTVConnectValues linkConnectValues(const TLinkForm &form, const QString &connStr)
{
    KTVConnectValues v;
    v.dbName = linkDisplayName(form);
    v.dbUID = form.user;
    v.dbPWD = form.password;
    const bool mySql = form.label == kMySQL;
    const bool postgres = form.label == kPostgreSQL;
    if (mySql || postgres) {
        v.dbType = form.label;
        v.dbHost = form.server.trimmed();
        bool ok = false;
        // A port that is no number, or none at all, becomes the kind's default: an empty one on
        // MySQL gives 3306, while " 3307 " gives 3307.
        const int port = form.port.trimmed().toInt(&ok);
        v.dbPort = QString::number(ok ? port : (mySql ? 3306 : 5432));
        v.dbConnectMethod = form.urlConnect ? QStringLiteral("URL") : QStringLiteral("DIRECT");
        v.URL = form.url.trimmed();
        v.dbSslCaCert = form.sslCaCert;
        v.dbSslCert = form.sslCert;
        v.dbSslCipherList = form.sslCipherList;
        v.dbSslKey = form.sslKey;
        if (postgres) {
            v.dbSchema = form.schema;
            v.dbSslMode = form.sslMode;
        }
    } else {
        if (isMsSqlLabel(form.label)) {
            v.dbType = form.label;
            v.dbHost = form.server.trimmed();
            v.dbPort = form.port.trimmed();
        } else if (form.label == kOracle) {
            v.dbType = kOracle;
            v.dbHost = form.tnsName.trimmed();
        } else if (form.label == kSQLite) {
            v.dbType = QStringLiteral("SQLITE");
        }
        v.dbPath = form.databasePath;
        v.dbPhyPath = form.databaseFile;
        v.dbSchema = form.schema;
        v.dbConnStr = form.label == kSQLite ? QString() : connStr;
    }
    // The linked dialog passes the schema again where the main database passes dbSID.
    v.dbSID = v.dbSchema;
    return v;
}

// Copies the form into the input of checkConnectionInfo, which decides; the only thing worked out
// here is whether the label means SQL Server.
TConnectionCheck checkLinkForm(const TLinkForm &form, bool checkDb,
                               std::function<bool(const QString &)> isHttpTunnel,
                               const QString &projectFile)
{
    TConnectionCheckInput input;
    input.label = form.label;
    input.msSql = isMsSqlLabel(form.label);
    input.urlConnect = form.urlConnect;
    input.server = form.server;
    input.port = form.port;
    input.url = form.url;
    input.database = form.database;
    input.databaseFile = form.databaseFile;
    input.tnsName = form.tnsName;
    input.tnsCaption = QStringLiteral("service name");
    input.schema = form.schema;
    input.projectFile = projectFile;
    input.checkDb = checkDb;
    input.isHttpTunnel = std::move(isHttpTunnel);
    return checkConnectionInfo(input);
}

QString linkTypeLabel(const QString &dbType)
{
    if (same(dbType, QStringLiteral("ACCESS")))
        return QStringLiteral("Microsoft Access");
    if (same(dbType, QStringLiteral("CONNECTIONSTRING")))
        return QStringLiteral("Connection String");
    return dbType;
}

QString linkEntryText(const KTVLinkDatabase &database)
{
    // An Oracle entry named hr with the variable db2 and the schema hr reads: hr (var: db2, type:
    // Oracle, schema: hr).
    QString text = database.DbName() + QStringLiteral(" (var: ") + database.DbVar() +
                   QStringLiteral(", type: ") + linkTypeLabel(database.DbType());
    if (!database.DbSchema().isEmpty())
        text += QStringLiteral(", schema: ") + database.DbSchema();
    return text + QLatin1Char(')');
}

// Tests in the same order as dbTypeOf, since a provider text may hold the words of several kinds.
// It differs in needing no connected flag and in accepting SQL Server by the type alone, even with
// an empty provider.
TdbType linkKind(const QString &provider, const QString &dbType)
{
    auto is = [&](const char *word) {
        return contains(provider, QLatin1String(word)) || same(dbType, QLatin1String(word));
    };
    if (is("MySQL"))
        return dbMySQL;
    if (is("PostgreSQL"))
        return dbPostgreSQL;
    if (contains(provider, QStringLiteral("JET")) || is("ACCESS"))
        return dbAccess;
    if ((contains(provider, QStringLiteral("SQL")) &&
         contains(provider, QStringLiteral("MICROSOFT"))) ||
        same(dbType, kMsSql))
        return dbMSSQL;
    if (is("Oracle"))
        return dbOracle;
    if (is("SQLite"))
        return dbSQLite;
    if (is("ODBC"))
        return dbODBC;
    return dbOther;
}

std::pair<QString, QString> linkQuotes(TdbType kind)
{
    // SQLite's names are listed as they are: no quotes to take off.
    return kind == dbSQLite ? std::pair<QString, QString>{} : sqlQuote(kind);
}

// Reverses quoteIdentifier: [a]]b] loses its outer brackets, leaving a]]b, and the doubled one is
// then halved to give a]b. A name not wrapped in both quotes is returned as it is.
QString unquotedLinkName(const QString &name, const std::pair<QString, QString> &quotes)
{
    const auto &[open, close] = quotes;
    // The length test matters where both quotes are the same character: a name of a single
    // back-quote starts and ends with it but has no inside.
    if (open.isEmpty() || close.isEmpty() || name.size() < open.size() + close.size() ||
        !name.startsWith(open) || !name.endsWith(close))
        return name;
    QString inner = name.mid(open.size(), name.size() - open.size() - close.size());
    return inner.replace(close + close, close);
}

// Letter case does not count, and numbering starts at 2: with Orders and orders2 taken, orders
// tries orders2 and ends as orders3.
QString uniqueLinkName(const QString &name, const QStringList &taken)
{
    QSet<QString> lower;
    for (const QString &t : taken)
        lower.insert(t.toLower());
    QString candidate = name;
    for (int n = 2; lower.contains(candidate.toLower()); ++n)
        candidate = name + QString::number(n);
    return candidate;
}

QString adoConnectionString(const KTVLinkDatabase &database)
{
    const QString type = database.DbType();
    if (same(type, QStringLiteral("ACCESS"))) {
        // The file ending chooses the provider: .accdb takes ACE, anything else, such as .mdb,
        // takes Jet.
        const bool ace =
            database.DbPhyPath().endsWith(QLatin1String(".ACCDB"), Qt::CaseInsensitive);
        QString text = (ace ? QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=")
                            : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")) +
                       database.DbPhyPath();
        if (!database.DbPWD().trimmed().isEmpty())
            text += QStringLiteral(";Jet OLEDB:Database Password=") + database.DbPWD().trimmed();
        return text;
    }
    if (type == QLatin1String("CONNECTIONSTRING"))
        return database.DbConnStr();
    if (type == QLatin1String("ODBC"))
        return QStringLiteral("DSN=") + database.DbName().trimmed() + QStringLiteral(";UID=") +
               database.DbUID().trimmed() + QStringLiteral(";PWD=") + database.DbPWD().trimmed();
    return {};
}

QString cannotListMessage(const QString &dbType)
{
    if (!same(dbType, QStringLiteral("ACCESS")) && !same(dbType, QStringLiteral("ODBC")) &&
        !same(dbType, QStringLiteral("CONNECTIONSTRING")))
        return {};
    // linkTypeLabel passes ODBC through as stored, so a type stored as "odbc" is put in capitals
    // here.
    return QStringLiteral("The tables of a %1 database cannot be listed here.")
        .arg(linkTypeLabel(dbType.toUpper() == QLatin1String("ODBC") ? QStringLiteral("ODBC")
                                                                     : dbType));
}

bool cannotEditHere(const KTVLinkDatabase &database, const QStringList &labels,
                    const QString &mySqlOdbcDriver)
{
    const QString type = database.DbType();
    if (same(type, QStringLiteral("ACCESS")) || same(type, QStringLiteral("ODBC")))
        return true;
    if (!same(type, QStringLiteral("CONNECTIONSTRING")))
        return false;
    const TStoredForm stored = linkFormFromStored(database, labels, mySqlOdbcDriver);
    // The stored label must be asked: form.label has already fallen back to an entry of the list
    // and would hide the mismatch.
    return !labels.contains(stored.storedLabel);
}

// Rows are checked from the top and the first failure ends the check; it carries the index of its
// row, or -1 when no row is to blame. An empty result means that all ticked rows passed.
std::optional<TLinkCloseFailure> linkCloseCheck(bool databaseSelected, const QList<TLinkRow> &rows,
                                                const QStringList &projectNames)
{
    if (!databaseSelected)
        return TLinkCloseFailure{QStringLiteral("Please select or create a database connection."),
                                 -1};
    QSet<QString> existing;
    for (const QString &name : projectNames)
        existing.insert(name.toLower());
    QSet<QString> ticked;
    for (int i = 0; i < rows.size(); ++i) {
        const TLinkRow &row = rows[i];
        // An unticked row may have an empty or clashing name without holding up the others.
        if (!row.ticked)
            continue;
        const QString name = row.linkedName.trimmed();
        if (name.isEmpty())
            return TLinkCloseFailure{QStringLiteral("Please enter Linked Table Name for '") +
                                         row.tableName + QLatin1Char('\''),
                                     i};
        if (existing.contains(name.toLower()))
            return TLinkCloseFailure{QStringLiteral("The table name '") + name +
                                         QStringLiteral("' already exists in the project."),
                                     i};
        // Two rows of one name: the second add would fail after the first was made.
        if (ticked.contains(name.toLower()))
            return TLinkCloseFailure{QStringLiteral("The Linked Table Name '") + name +
                                         QStringLiteral("' is entered more than once."),
                                     i};
        // Added only after the tests, or the row would clash with itself. Trimming and lower case
        // make "Orders" and "orders " one name, so the second row is refused.
        ticked.insert(name.toLower());
    }
    return std::nullopt;
}

QString removalRefusal(const QStringList &linkedTables)
{
    // The count brings its own verb: one table gives "the following table is linked to it", two
    // give "the following 2 tables are linked to it".
    const QString count = linkedTables.size() == 1 ? QStringLiteral("table is")
                                                   : QString::number(linkedTables.size()) +
                                                         QStringLiteral(" tables are");
    return QStringLiteral("The database cannot be removed since the following ") + count +
           QStringLiteral(" linked to it: ") + linkedTables.join(QStringLiteral(", "));
}

} // namespace Database
