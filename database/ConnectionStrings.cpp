#include "database/ConnectionStrings.h"

#include <QFileInfo>

namespace Database {

namespace {

QString sqlServerConnStr(const TConnectionBoxes &b, bool withDbName)
{
    QString s = QStringLiteral("Provider=") + b.sqlServerProvider
                + QStringLiteral(";Persist Security Info=False;Data Source=") + b.server.trimmed();
    if (isWholeNumber(b.port.trimmed()))
        s += QStringLiteral(",") + b.port.trimmed();
    if (withDbName)
        s += QStringLiteral(";Initial Catalog=") + b.database.trimmed();
    if (!b.username.trimmed().isEmpty())
        s += QStringLiteral(";User Id=") + b.username.trimmed() + QStringLiteral(";Password=")
             + b.password.trimmed();
    else
        s += QStringLiteral(";Trusted_Connection=Yes");
    return s;
}

QString odbcConnStr(const TConnectionBoxes &b, const QString &driver, bool withOption,
                    bool withDbName)
{
    QString s = QStringLiteral("Driver={") + driver + QStringLiteral("};Server=") + b.server;
    if (isWholeNumber(b.port.trimmed()))
        s += QStringLiteral(";Port=") + b.port.trimmed();
    if (withOption)
        s += QStringLiteral(";Option=16419;Stmt=");
    if (withDbName)
        s += QStringLiteral(";Database=") + b.database;
    return s + QStringLiteral(";Uid=") + b.username + QStringLiteral(";Pwd=") + b.password;
}

// ASCII-only case folding: the search ignores the case of a to z and nothing else.
QString asciiLower(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return lower;
}

} // namespace

bool isWholeNumber(const QString &text)
{
    if (text.isEmpty() || text != text.trimmed())
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

QString connStr(const TConnectionBoxes &b, bool withDbName)
{
    if (b.label.contains(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive))
        return sqlServerConnStr(b, withDbName);
    if (b.label == QLatin1String("Oracle"))
        return QStringLiteral("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=") + b.tnsName
               + QStringLiteral(";User Id=") + b.username + QStringLiteral(";Password=")
               + b.password;
    if (b.label == QLatin1String("MySQL"))
        return odbcConnStr(b, b.mySqlOdbcDriver, true, withDbName);
    if (b.label == QLatin1String("PostgreSQL"))
        return odbcConnStr(b, b.pgOdbcDriver, false, withDbName);
    return {};
}

QString connStrValue(const QString &connectionString, const QString &key)
{
    const QString s = QStringLiteral(";") + connectionString;
    const QString needle = asciiLower(QStringLiteral(";") + key + QStringLiteral("="));
    const qsizetype at = asciiLower(s).indexOf(needle);
    if (at < 0)
        return {};
    const qsizetype start = at + needle.size();
    const qsizetype end = s.indexOf(QLatin1Char(';'), start);
    return s.mid(start, end < 0 ? -1 : end - start);
}

bool hasExtraConnStrOptions(const QString &connectionString)
{
    static const char *const keys[] = {"charset", "OSAuthent", "Integrated Security",
                                       "Packet Size", "MarsConn", "Encrypt", "AttachDbFilename",
                                       "Failover Partner", "Network Library"};
    for (const char *key : keys) {
        if (!connStrValue(connectionString, QLatin1String(key)).isEmpty())
            return true;
    }
    return false;
}

QString currentDbName(const TConnectionBoxes &b)
{
    if (b.label == QLatin1String("SQLite")) {
        QString path = b.databaseFile;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QFileInfo(path).fileName().toUpper();
    }
    if (b.label == QLatin1String("Oracle"))
        return b.schema;
    return b.database;
}

} // namespace Database
