/*
 * Builds connection strings from the boxes of a form and takes such strings apart again. connStr
 * picks a builder by the type label. Reading goes two ways: connStrValue is a plain text search
 * for one key, while connStrItems walks the string item by item and understands braces.
 * connStrParts and withoutConnStrPassword both rest on that walk, the first using the values and
 * the second the recorded positions. The functions share no state and report an absent value as an
 * empty text.
 */
#include "database/ConnectionStrings.h"

#include <QFileInfo>

namespace Database {

namespace {

// The port follows the server after a comma, as SQL Server expects: "srv" and "1433" give "Data
// Source=srv,1433". A port that is no whole number is left out. A blank user name selects Windows
// authentication, and a typed password is then not used.
QString sqlServerConnStr(const TConnectionBoxes &b, bool withDbName)
{
    QString s = QStringLiteral("Provider=") + b.sqlServerProvider +
                QStringLiteral(";Persist Security Info=False;Data Source=") + b.server.trimmed();
    if (isWholeNumber(b.port.trimmed()))
        s += QStringLiteral(",") + b.port.trimmed();
    if (withDbName)
        s += QStringLiteral(";Initial Catalog=") + b.database.trimmed();
    if (!b.username.trimmed().isEmpty())
        s += QStringLiteral(";User Id=") + b.username.trimmed() + QStringLiteral(";Password=") +
             b.password.trimmed();
    else
        s += QStringLiteral(";Trusted_Connection=Yes");
    return s;
}

// Shared by MySQL and PostgreSQL, which differ in the driver name and the Option item. The port is
// a separate item here, so "3307" gives ";Port=3307", and it is dropped when it is no whole
// number.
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
        // Each character is replaced by exactly one other, so the length stays the same.
        // connStrValue depends on this: it searches the lowered copy and cuts the value from the
        // original at the same position.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return lower;
}

} // namespace

bool isWholeNumber(const QString &text)
{
    // toLongLong accepts surrounding blanks, so they are ruled out first: "1433" passes, " 1433"
    // does not. A sign is accepted, and a number beyond 64 bits fails.
    if (text.isEmpty() || text != text.trimmed())
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// The SQL Server label is matched as a part of the text in any case, the others exactly. An
// unknown or empty label gives an empty string. For Oracle withDbName has no effect, since the TNS
// name stands for the database.
QString connStr(const TConnectionBoxes &b, bool withDbName)
{
    if (b.label.contains(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive))
        return sqlServerConnStr(b, withDbName);
    if (b.label == QLatin1String("Oracle"))
        return QStringLiteral("Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=") + b.tnsName +
               QStringLiteral(";User Id=") + b.username + QStringLiteral(";Password=") + b.password;
    if (b.label == QLatin1String("MySQL"))
        return odbcConnStr(b, b.mySqlOdbcDriver, true, withDbName);
    if (b.label == QLatin1String("PostgreSQL"))
        return odbcConnStr(b, b.pgOdbcDriver, false, withDbName);
    return {};
}

QString connStrValue(const QString &connectionString, const QString &key)
{
    // The leading ";" lets the first item match like the rest and stops a key from matching the
    // tail of a longer one. For "Server=a;Port=1" and the key Port, ";port=" is found at 9, the
    // value starts at 15 and "1" is returned.
    const QString s = QStringLiteral(";") + connectionString;
    const QString needle = asciiLower(QStringLiteral(";") + key + QStringLiteral("="));
    const qsizetype at = asciiLower(s).indexOf(needle);
    if (at < 0)
        return {};
    const qsizetype start = at + needle.size();
    const qsizetype end = s.indexOf(QLatin1Char(';'), start);
    // A length of -1 makes mid run to the end, for a last item without a closing ";".
    return s.mid(start, end < 0 ? -1 : end - start);
}

bool hasExtraConnStrOptions(const QString &connectionString)
{
    static const char *const keys[] = {
        "charset", "OSAuthent",        "Integrated Security", "Packet Size",    "MarsConn",
        "Encrypt", "AttachDbFilename", "Failover Partner",    "Network Library"};
    for (const char *key : keys) {
        // An option that is present with an empty value counts as absent.
        if (!connStrValue(connectionString, QLatin1String(key)).isEmpty())
            return true;
    }
    return false;
}

QList<TConnStrItem> connStrItems(const QString &connectionString)
{
    QList<TConnStrItem> items;
    const QString &s = connectionString;
    qsizetype at = 0;
    while (at < s.size()) {
        const qsizetype equals = s.indexOf(QLatin1Char('='), at);
        const qsizetype semicolon = s.indexOf(QLatin1Char(';'), at);
        // The nearest "=" belongs to a later item. In "x;Port=1" the ";" at 1 comes before the "="
        // at 6, so reading resumes at 2.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // An item without "=" names nothing; the next one starts after its ";".
            if (semicolon < 0)
                break;
            at = semicolon + 1;
            continue;
        }
        TConnStrItem item;
        item.key = s.mid(at, equals - at).trimmed();
        qsizetype start = equals + 1;
        // Blanks are skipped before the brace test, so that "PWD= {a;b}" is still read as a braced
        // value. rawStart lies after them.
        while (start < s.size() && s.at(start) == QLatin1Char(' '))
            ++start;
        item.rawStart = start;
        qsizetype end = start;
        if (start < s.size() && s.at(start) == QLatin1Char('{')) {
            end = start + 1;
            while (end < s.size()) {
                if (s.at(end) == QLatin1Char('}')) {
                    // A doubled brace is part of the value and does not end it: "{a}}b}" gives
                    // "a}b". Without a closing brace the value runs to the end of the string.
                    if (end + 1 < s.size() && s.at(end + 1) == QLatin1Char('}')) {
                        item.value += QLatin1Char('}');
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                item.value += s.at(end++);
            }
            // The search starts behind the closing brace, so a ";" inside the value does not end
            // the item.
            const qsizetype next = s.indexOf(QLatin1Char(';'), end);
            item.rawEnd = end;
            at = next < 0 ? s.size() : next + 1;
        } else {
            end = s.indexOf(QLatin1Char(';'), start);
            if (end < 0)
                end = s.size();
            item.value = s.mid(start, end - start).trimmed();
            item.rawEnd = end;
            // For the last item this is one past the size, which ends the loop.
            at = end + 1;
        }
        if (!item.key.isEmpty())
            items << item;
    }
    return items;
}

namespace {

// The order of the keys outranks the order of the items: with Server listed before Data Source,
// "Data Source=a;Server=b" gives "b". The first match is returned even if its value is empty.
QString firstValue(const QList<TConnStrItem> &items, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        for (const TConnStrItem &item : items)
            if (item.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return item.value;
    return {};
}

bool isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

TConnStrParts connStrParts(const QString &connectionString)
{
    const QList<TConnStrItem> items = connStrItems(connectionString);
    TConnStrParts parts;
    parts.server = firstValue(items, {"Server", "Data Source", "Address", "Addr"});
    parts.port = firstValue(items, {"Port"});
    const qsizetype comma = parts.server.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        // A Port item wins over the number after the comma, but the server is cut in both cases:
        // "srv,1433" with Port=1500 gives "srv" and "1500".
        if (parts.port.isEmpty())
            parts.port = parts.server.mid(comma + 1).trimmed();
        parts.server = parts.server.left(comma).trimmed();
    }
    parts.database = firstValue(items, {"Database", "Initial Catalog"});
    parts.username = firstValue(items, {"UID", "User Id", "User"});
    parts.password = firstValue(items, {"PWD", "Password"});
    parts.dataSource = firstValue(items, {"DSN"});
    return parts;
}

QString withoutConnStrPassword(const QString &connectionString)
{
    QString result = connectionString;
    const QList<TConnStrItem> items = connStrItems(connectionString);
    // Runs from the last item to the first, because a removal shifts what follows it. In
    // "PWD=a;Password=bc" the values start at 4 and 15; removing the first one first would move
    // the second to 14. The result is "PWD=;Password=".
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (isPasswordKey(it->key))
            result.remove(it->rawStart, it->rawEnd - it->rawStart);
    return result;
}

QString currentDbName(const TConnectionBoxes &b)
{
    if (b.label == QLatin1String("SQLite")) {
        QString path = b.databaseFile;
        // Outside Windows, QFileInfo takes just "/" as a separator. With the change,
        // "C:\data\Shop.db" gives "Shop.db" on each platform.
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A file name keeps its case here, as the object tree shows it.
        return QFileInfo(path).fileName();
    }
    // The objects of an Oracle connection belong to a schema, so the schema takes the place of the
    // database name.
    if (b.label == QLatin1String("Oracle"))
        return b.schema;
    return b.database;
}

} // namespace Database
