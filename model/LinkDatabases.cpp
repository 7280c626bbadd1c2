/*
 * Manages the databases linked to a project: an ordered list whose entries each get a fixed
 * identifier and a variable name when they are added. A password found in a connection string is
 * split off when values are stored and joined in again when the string is asked for. Adding and
 * removing raise the shared modified flag, while loading does not. For generation the list is
 * turned into JSON with complete connection strings and resolved file paths.
 */
#include "model/LinkDatabases.h"

#include "model/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace Model {

namespace LinkDatabasesNames {

// Reduces a name or path step by step: "C:\data\Sales 2024.mdb" becomes "Sales 2024.mdb", then
// "Sales 2024", then "sales_2024".
QString varStem(const QString &dbName)
{
    QString name = dbName.trimmed();
    // Backslashes are turned into slashes first, because QFileInfo does not split on them on every
    // platform.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        name = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is not taken as the start of an extension, so ".shop" gives "shop"
    // rather than nothing.
    if (dot > 0)
        name = name.left(dot);
    QString stem;
    for (const QChar c : name) {
        // Plain ASCII ranges are tested because QChar's own letter test also accepts accented and
        // non-Latin letters. A run of other characters gives a single "_", so "a - b" becomes
        // "a_b".
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            stem += c.toLower();
        else if (!stem.endsWith(QLatin1Char('_')))
            stem += QLatin1Char('_');
    }
    while (stem.startsWith(QLatin1Char('_')))
        stem.remove(0, 1);
    while (stem.endsWith(QLatin1Char('_')))
        stem.chop(1);
    if (stem.isEmpty())
        return QStringLiteral("db");
    // "2024" becomes "db_2024", as a PHP variable name cannot start with a digit.
    if (stem.at(0).isDigit())
        stem.prepend(QStringLiteral("db_"));
    // The cut comes after the prefix, so 40 includes it. A number appended by add() can make the
    // final name longer.
    return stem.left(40);
}

} // namespace LinkDatabasesNames

// Replaces all connection values at once, so a password held before is lost unless the new values
// bring one. The provider is kept apart and does not change.
void LinkDatabase::setValues(const KTVConnectValues &values)
{
    m_values = values;
    // A password inside a connection string is kept as the secret DbPWD, never in the string
    // that the project file holds; DbConnStr() puts it back.
    const QString inString = Connection::connStrPassword(values.dbConnStr);
    // A password given on its own wins; the one from the string is used only when dbPWD is empty.
    if (m_values.dbPWD.isEmpty())
        m_values.dbPWD = inString;
    m_values.dbConnStr = Connection::withoutConnStrPassword(values.dbConnStr);
    m_values.dbUseServerMappath = false;
    m_values.Encoding.clear();
}

// Built afresh on each call, so a password set later through setPassword shows up at once.
QString LinkDatabase::DbConnStr() const
{
    return Connection::withConnStrPassword(m_values.dbConnStr, m_values.dbPWD);
}

// Positions count from 1: Item(1) is the first entry, and Item(0) or Item(Count() + 1) gives null.
KTVLinkDatabasePtr LinkDatabases::Item(int i) const
{
    if (i < 1 || i > Count())
        return nullptr;
    return m_items[size_t(i - 1)];
}

// The comparison is case-sensitive, and add() creates identifiers in upper case with braces.
std::shared_ptr<LinkDatabase> LinkDatabases::byId(const QString &dbId) const
{
    for (const auto &item : m_items) {
        if (item->DbID() == dbId)
            return item;
    }
    return nullptr;
}

// The returned object is the one in the list. Later edits through it do not raise the modified
// flag, so the caller has to use markChanged().
std::shared_ptr<LinkDatabase> LinkDatabases::add(const KTVConnectValues &values,
                                                 const QString &reservedVar)
{
    const QString stem =
        LinkDatabasesNames::varStem(values.dbName.isEmpty() ? values.dbPhyPath : values.dbName);
    // Names that differ only in case count as equal, so a reserved "Db" also blocks "db".
    auto taken = [&](const QString &var) {
        if (var.compare(reservedVar, Qt::CaseInsensitive) == 0)
            return true;
        for (const auto &item : m_items) {
            if (item->DbVar().compare(var, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString var = stem;
    // Numbering starts at 2: with "shop" and "shop2" in use the next name is "shop3".
    for (int n = 2; taken(var); ++n)
        var = stem + QString::number(n);
    auto database = std::make_shared<LinkDatabase>(
        QUuid::createUuid().toString(QUuid::WithBraces).toUpper(), var);
    database->setValues(values);
    m_items.push_back(database);
    m_tracker->modified = true;
    return database;
}

// Keeps the identifier and variable name as given, without checking for duplicates. The pointer
// must not be null, since the lookups dereference every entry.
void LinkDatabases::load(std::shared_ptr<LinkDatabase> database)
{
    m_items.push_back(std::move(database));
}

bool LinkDatabases::remove(const QString &dbId)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->DbID() == dbId) {
            // Erasing invalidates the iterator, so the loop is left right away. Others who share
            // the object can go on using it.
            m_items.erase(it);
            m_tracker->modified = true;
            return true;
        }
    }
    return false;
}

// The result holds passwords in plain text, both in DbPWD and inside DbConnStr, so treat it as
// secret wherever it is passed on.
QJsonArray linkDatabasesScript(const LinkDatabases &databases, const QString &projectFile)
{
    QJsonArray array;
    for (const auto &database : databases.items()) {
        QString file = database->DbPhyPath();
        // An empty path stays empty; resolving it would yield the base folder itself.
        if (!file.isEmpty() && !QFileInfo(file).isAbsolute()) {
            // Without a project file the current folder is the base. With "/work/shop/site.prj",
            // the path "../data/main.db" becomes "/work/data/main.db".
            const QDir base =
                projectFile.isEmpty() ? QDir::current() : QFileInfo(projectFile).absoluteDir();
            file = QDir::cleanPath(base.absoluteFilePath(file));
        }
        array.append(QJsonObject{{QStringLiteral("DbID"), database->DbID()},
                                 {QStringLiteral("DbVar"), database->DbVar()},
                                 {QStringLiteral("DbType"), database->DbType()},
                                 {QStringLiteral("DbProvider"), database->DbProvider()},
                                 {QStringLiteral("DbName"), database->DbName()},
                                 {QStringLiteral("DbHost"), database->DbHost()},
                                 {QStringLiteral("DbPort"), database->DbPort()},
                                 {QStringLiteral("DbUID"), database->DbUID()},
                                 {QStringLiteral("DbPWD"), database->DbPWD()},
                                 {QStringLiteral("DbSchema"), database->DbSchema()},
                                 {QStringLiteral("DbPath"), database->DbPath()},
                                 {QStringLiteral("DbPhyPath"), file},
                                 {QStringLiteral("DbConnStr"), database->DbConnStr()},
                                 {QStringLiteral("DbConnectMethod"), database->DbConnectMethod()},
                                 {QStringLiteral("URL"), database->URL()},
                                 {QStringLiteral("DbSslCaCert"), database->DbSslCaCert()},
                                 {QStringLiteral("DbSslCert"), database->DbSslCert()},
                                 {QStringLiteral("DbSslCipherList"), database->DbSslCipherList()},
                                 {QStringLiteral("DbSslKey"), database->DbSslKey()},
                                 {QStringLiteral("DbSslMode"), database->DbSslMode()}});
    }
    return array;
}

} // namespace Model
