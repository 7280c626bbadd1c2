#include "database/DatabaseError.h"
#include "database/ProviderOptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Database;

namespace {

TOpenArgs args(const char *provider)
{
    TOpenArgs a;
    a.ProviderName = QString::fromUtf8(provider);
    a.Server = QStringLiteral("db.example");
    a.Username = QStringLiteral("u");
    a.Password = QStringLiteral("secret-pw");
    a.Database = QStringLiteral("shop");
    return a;
}

// The options as "name=value" texts, so that a case reads as the list Open sets.
QStringList optionsOf(const TOpenArgs &a, const QString &httpUrl = {})
{
    return providerSettings(a, httpUrl).optionTexts();
}

QString qtErrorOf(const TProviderSettings &s)
{
    try {
        qtConnectionSettings(s);
    } catch (const TDatabaseError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Catches a port read leniently (a sign or a blank taken as a number) or a default missed.
TEST(ProviderOptions, PortRule)
{
    struct
    {
        const char *provider;
        const char *text;
        int expected;
    } const cases[] = {
        {"PostgreSQL", "  ", 5432},     {"PostgreSQL", "", 5432},     {"PostgreSQL", "5433", 5433},
        {"PostgreSQL", " 5433", -1},    {"PostgreSQL", "5433x", -1},  {"PostgreSQL", "+5433", -1},
        {"PostgreSQL", "54 33", -1},    {"MySQL", "", 3306},          {"SQL Server", "", 1433},
        {"MySQL", "99999999999", 3306}, {"SQL Server", "1500", 1500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " '" + c.text + "'");
        EXPECT_EQ(providerPort(QString::fromUtf8(c.provider), QString::fromUtf8(c.text)),
                  c.expected);
    }
}

// The connection module's own edge cases: catches an option set for the wrong provider, in
// the wrong order, or left over from an earlier Open.
TEST(ProviderOptions, EdgeCases)
{
    TOpenArgs pgBlankPort = args("PostgreSQL");
    pgBlankPort.Port = QStringLiteral("  ");
    EXPECT_EQ(providerSettings(pgBlankPort, {}).port, 5432);

    TOpenArgs windows = args("SQL Server");
    windows.Username.clear();
    TOpenArgs mySqlSsl = args("MySQL");
    mySqlSsl.SslCert = QStringLiteral("/c.pem");
    mySqlSsl.SslKey = QStringLiteral("/k.pem");
    TOpenArgs pgRequire = args("PostgreSQL");
    pgRequire.SslMode = QStringLiteral("Require");
    TOpenArgs oracleDirect = args("Oracle");
    oracleDirect.Server = QStringLiteral("host:1521:ORCL");
    TOpenArgs sqliteMissingLibrary = args("SQLite");
    sqliteMissingLibrary.ClientLibrary = QStringLiteral("/nowhere/libsqlite3.so");
    sqliteMissingLibrary.EncryptionKey = QStringLiteral("k");

    struct
    {
        const char *name;
        TOpenArgs args;
        QString httpUrl;
        QStringList expected;
    } const cases[] = {
        {"SQL Server, no user: Windows authentication",
         windows,
         {},
         {"Provider=prNativeClient", "Authentication=auWindows"}},
        {"SQL Server with a user", args("SQL Server"), {}, {"Provider=prNativeClient"}},
        {"MySQL SSL files through a tunnel",
         mySqlSsl,
         QStringLiteral("http://h/t.php"),
         {"UseUnicode=True", "SSLCert=/c.pem", "SSLKey=/k.pem", "Protocol=mpHttp",
          "HttpUrl=http://h/t.php"}},
        {"MySQL SSL files",
         mySqlSsl,
         {},
         {"UseUnicode=True", "SSLCert=/c.pem", "SSLKey=/k.pem", "Protocol=mpSSL"}},
        {"PostgreSQL mode Require",
         pgRequire,
         {},
         {"UseUnicode=True", "SSLMode=smRequire", "Schema=public"}},
        {"PostgreSQL mode through a tunnel",
         pgRequire,
         QStringLiteral("http://h/t.php"),
         {"UseUnicode=True", "UseHttp=True", "HttpUrl=http://h/t.php", "SSLMode=smRequire",
          "Schema=public"}},
        {"Oracle direct address", oracleDirect, {}, {"UseUnicode=True", "Schema=", "Direct=True"}},
        {"Oracle TNS name", args("Oracle"), {}, {"UseUnicode=True", "Schema="}},
        {"SQLite built-in engine",
         args("SQLite"),
         {},
         {"UseUnicode=True", "Direct=True", "ForceCreateDatabase=False"}},
        {"SQLite client library missing",
         sqliteMissingLibrary,
         {},
         {"UseUnicode=True", "Direct=True", "ForceCreateDatabase=False"}},
        {"unknown provider", args("Access"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(optionsOf(c.args, c.httpUrl), c.expected);
    }
    // Each Open starts from a fresh list: the tunnel of the first does not reach the second.
    EXPECT_FALSE(providerSettings(args("PostgreSQL"), {}).option(QStringLiteral("HttpUrl")));
}

// Catches the SQLite file path or the port given to providers that do not take them.
TEST(ProviderOptions, PortAndDatabaseOnlyWhereTheyApply)
{
    EXPECT_FALSE(providerSettings(args("Oracle"), {}).port.has_value());
    EXPECT_FALSE(providerSettings(args("Oracle"), {}).database.has_value());
    EXPECT_FALSE(providerSettings(args("SQLite"), {}).port.has_value());
    EXPECT_EQ(providerSettings(args("SQLite"), {}).database, QStringLiteral("shop"));
}

// Catches an option dropped silently on the way to the Qt driver, or a value that could add
// options of its own.
TEST(ProviderOptions, QtTranslationRefusesWhatTheDriverCannotTake)
{
    TOpenArgs cipher = args("PostgreSQL");
    cipher.SslCipherList = QStringLiteral("HIGH");
    EXPECT_TRUE(qtErrorOf(providerSettings(cipher, {})).contains(QLatin1String("SSLCipherList")));

    TOpenArgs semicolon = args("MySQL");
    semicolon.SslKey = QStringLiteral("/k.pem;SSL_CA=/evil");
    EXPECT_TRUE(qtErrorOf(providerSettings(semicolon, {})).contains(QLatin1String("SSLKey")));

    TOpenArgs windows = args("SQL Server");
    windows.Username.clear();
    EXPECT_EQ(qtErrorOf(providerSettings(windows, {})),
              QStringLiteral("Windows authentication is not available here"));

    TOpenArgs badPort = args("PostgreSQL");
    badPort.Port = QStringLiteral("5433x");
    EXPECT_EQ(qtErrorOf(providerSettings(badPort, {})), QStringLiteral("Invalid port"));

    EXPECT_TRUE(qtErrorOf(providerSettings(args("Oracle"), {})).contains(QLatin1String("Oracle")));
    // Through the tunnel the web server connects: SSL settings of the connection cannot apply.
    TOpenArgs sslTunnel = args("MySQL");
    sslTunnel.SslCaCert = QStringLiteral("/ca.pem");
    EXPECT_TRUE(qtErrorOf(providerSettings(sslTunnel, QStringLiteral("http://h/")))
                    .contains(QLatin1String("HTTP tunnel")));
    TOpenArgs pgModeTunnel = args("PostgreSQL");
    pgModeTunnel.SslMode = QStringLiteral("Require");
    EXPECT_TRUE(qtErrorOf(providerSettings(pgModeTunnel, QStringLiteral("http://h/")))
                    .contains(QLatin1String("HTTP tunnel")));
    EXPECT_EQ(
        qtConnectionSettings(providerSettings(args("MySQL"), QStringLiteral("http://h/"))).driver,
        QStringLiteral("VARNISTO_TUNNEL"));

    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("libsqlcipher.so"));
    QFile(library).open(QIODevice::WriteOnly);
    TOpenArgs encrypted = args("SQLite");
    encrypted.ClientLibrary = library;
    encrypted.EncryptionKey = QStringLiteral("do-not-show-me");
    const QString error = qtErrorOf(providerSettings(encrypted, {}));
    EXPECT_TRUE(error.contains(QLatin1String("Direct"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("do-not-show-me")));
}

// Catches SSL files or the mode not reaching the drivers' own option names.
TEST(ProviderOptions, QtTranslationOfSslAndSchema)
{
    TOpenArgs pg = args("PostgreSQL");
    pg.SslCaCert = QStringLiteral("/ca dir/ca.pem");
    pg.SslMode = QStringLiteral("VerifyFull");
    pg.Schema = QStringLiteral("Sales \"EU\"");
    const TQtConnectionSettings q = qtConnectionSettings(providerSettings(pg, {}));
    EXPECT_EQ(q.driver, QStringLiteral("QPSQL"));
    EXPECT_EQ(q.connectOptions, QStringLiteral("sslrootcert='/ca dir/ca.pem';sslmode=verify-full"));
    EXPECT_EQ(q.searchPath, QStringLiteral("Sales \"EU\""));
    EXPECT_EQ(q.port, 5432);

    TOpenArgs my = args("MySQL");
    my.SslCaCert = QStringLiteral("/ca.pem");
    my.SslCipherList = QStringLiteral("ECDHE-RSA-AES256-GCM-SHA384");
    my.SslCert = QStringLiteral("/c.pem");
    my.SslKey = QStringLiteral("/k.pem");
    EXPECT_EQ(qtConnectionSettings(providerSettings(my, {})).connectOptions,
              QStringLiteral("SSL_CA=/ca.pem;SSL_CERT=/c.pem;"
                             "SSL_CIPHER=ECDHE-RSA-AES256-GCM-SHA384;SSL_KEY=/k.pem"));

    TOpenArgs ms = args("SQL Server");
    ms.Password = QStringLiteral("p;w}d");
    ms.Port = QStringLiteral("1500");
    EXPECT_EQ(qtConnectionSettings(providerSettings(ms, {})).databaseName,
              QStringLiteral("DRIVER={FreeTDS};SERVER={db.example};PORT=1500;DATABASE={shop};"
                             "UID={u};PWD={p;w}}d};TDS_Version=7.3"));
}

// The database name QODBC opens with. Catches a given string rebuilt from the boxes (its extra
// items lost), a password added twice or unquoted (a "}" or ";" in it ending the item), an
// OLE DB string handed to the ODBC driver manager, and FreeTDS left without a protocol version.
TEST(ProviderOptions, QodbcDatabaseName)
{
    struct
    {
        const char *name;
        const char *provider;
        const char *connectionString;
        const char *username;
        const char *password;
        const char *expected;
    } const cases[] = {
        {"given string with extra items, as given", "SQL Server",
         "Driver={ODBC Driver 18 for SQL Server};Server=tcp:db.example,1433;Database=shop;"
         "UID=u;PWD={secret-pw};Encrypt=yes;TrustServerCertificate=no",
         "u", "secret-pw",
         "Driver={ODBC Driver 18 for SQL Server};Server=tcp:db.example,1433;Database=shop;"
         "UID=u;PWD={secret-pw};Encrypt=yes;TrustServerCertificate=no"},
        {"data source without password: user and password added", "SQL Server", "DSN=shop;", "u",
         "secret-pw", "DSN=shop;UID={u};PWD={secret-pw}"},
        {"password braces escaped", "ODBC", "DSN=shop", "", "p}w;d{", "DSN=shop;PWD={p}}w;d{}"},
        {"Password= item counts as a password", "ODBC", "DSN=shop;User ID=x;Password=abc", "u",
         "other", "DSN=shop;User ID=x;Password=abc"},
        {"no password anywhere", "ODBC", "DSN=shop", "", "", "DSN=shop"},
        {"FreeTDS gets a protocol version", "SQL Server",
         "Driver={FreeTDS};Server=db.example;Port=1500;Database=shop", "u", "",
         "Driver={FreeTDS};Server=db.example;Port=1500;Database=shop;UID={u};TDS_Version=7.3"},
        {"FreeTDS's own version kept", "SQL Server",
         "DRIVER=FreeTDS;SERVER=h;UID=u;PWD=x;TDS_Version=7.4", "u", "x",
         "DRIVER=FreeTDS;SERVER=h;UID=u;PWD=x;TDS_Version=7.4"},
        {"no string: built from the boxes", "SQL Server", "", "u", "p;w}d",
         "DRIVER={FreeTDS};SERVER={db.example};PORT=1433;DATABASE={shop};UID={u};PWD={p;w}}d};"
         "TDS_Version=7.3"},
        {"OLE DB string: built from the boxes", "SQL Server",
         "Provider=MSOLEDBSQL;Data Source=other;Initial Catalog=x;User Id=u;Password=p", "u", "p",
         "DRIVER={FreeTDS};SERVER={db.example};PORT=1433;DATABASE={shop};UID={u};PWD={p};"
         "TDS_Version=7.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TOpenArgs a = args(c.provider);
        a.ConnectionString = QString::fromUtf8(c.connectionString);
        a.Username = QString::fromUtf8(c.username);
        a.Password = QString::fromUtf8(c.password);
        const TProviderSettings s = providerSettings(a, {});
        EXPECT_EQ(qodbcDatabaseName(s).toStdString(), std::string(c.expected));
        // What the connection opens with is that name, and no login outside it.
        const TQtConnectionSettings q = qtConnectionSettings(s);
        EXPECT_EQ(q.driver, QStringLiteral("QODBC"));
        EXPECT_EQ(q.databaseName.toStdString(), std::string(c.expected));
        EXPECT_TRUE(q.userName.isEmpty() && q.password.isEmpty() && q.hostName.isEmpty());
    }
}

// Catches ODBC opened without a string (the driver manager would pick its default source) and a
// given SQL Server string refused for Windows authentication when the boxes have no user.
TEST(ProviderOptions, OdbcStringRules)
{
    const TOpenArgs bare = args("ODBC");
    EXPECT_TRUE(qtErrorOf(providerSettings(bare, {})).contains(QLatin1String("connection string")));
    TOpenArgs oleDb = args("ODBC");
    oleDb.ConnectionString = QStringLiteral("Provider=SQLOLEDB;Data Source=h");
    EXPECT_FALSE(qtErrorOf(providerSettings(oleDb, {})).isEmpty());

    TOpenArgs windows = args("SQL Server");
    windows.Username.clear();
    windows.Password.clear();
    EXPECT_FALSE(qtErrorOf(providerSettings(windows, {})).isEmpty());
    windows.ConnectionString = QStringLiteral("DSN=shop;UID=u");
    EXPECT_EQ(qtErrorOf(providerSettings(windows, {})), QString());

    // Only these two methods take a string: another provider ignores one.
    TOpenArgs my = args("MySQL");
    my.ConnectionString = QStringLiteral("DSN=other");
    EXPECT_TRUE(providerSettings(my, {}).connectionString.isEmpty());
}
