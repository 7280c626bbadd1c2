/*
 * Finds the ODBC drivers and data sources that unixODBC offers and turns a chosen name into the
 * start of a connection string. TOdbcDriverList::system settles the ini file and the driver
 * folder, read keeps the sections whose driver file exists, and the SQL Server, MySQL and
 * PostgreSQL lookups search that list. listOdbcSources takes another path: it runs odbcinst and
 * falls back to ini section names, without checking driver files. Both paths parse ini files
 * through readDriverValues. Nothing is cached, so a new call reads the system again.
 */
#include "database/OdbcDrivers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace Database {

namespace {

// Section name -> its "Driver" value, in file order.
QList<std::pair<QString, QString>> readDriverValues(const QString &iniFile)
{
    QList<std::pair<QString, QString>> result;
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            // The section is recorded before any key is seen, so one without a "Driver" line still
            // appears, with an empty value. iniSections relies on that; read drops such a section
            // because an empty value names no file.
            result.append({section, QString()});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The test for an empty section also protects result.last() below: a key above the first
        // header would otherwise reach into an empty list.
        if (section.isEmpty() || eq < 0 || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        // The whole key must match, so "Driver64" or "Description" is passed over. A second
        // "Driver" line in the same section replaces the first.
        if (line.left(eq).trimmed().compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
            result.last().second = line.mid(eq + 1).trimmed();
    }
    return result;
}

bool driverFileExists(const QString &driver, const QString &driverFolder)
{
    if (driver.isEmpty())
        return false;
    // With the folder /usr/lib/odbc, "libx.so" is looked for at /usr/lib/odbc/libx.so, while
    // "/opt/libx.so" is taken as it is.
    const QString path =
        QFileInfo(driver).isAbsolute() ? driver : QDir(driverFolder).filePath(driver);
    return QFileInfo(path).isFile();
}

QString firstSection(const TOdbcDriverList &drivers, const QStringList &words)
{
    // The order of the words outranks the order of the file: every section is tried for the first
    // word before the second word is looked at. Callers therefore list the preferred name first.
    for (const QString &word : words) {
        for (const QString &section : drivers.sections) {
            if (section.contains(word, Qt::CaseInsensitive))
                return section;
        }
    }
    return {};
}

} // namespace

TOdbcDriverList TOdbcDriverList::system()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    // This value stays when none of the folders below exists; drivers given by an absolute path
    // can still be found then.
    QString driverFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc");
    for (const char *candidate :
         {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
          "/usr/lib64/odbc"}) {
        // Only the first folder that exists is used; a relative driver name is not searched for in
        // the later ones.
        if (QFileInfo(QLatin1String(candidate)).isDir()) {
            driverFolder = QLatin1String(candidate);
            break;
        }
    }
    return read(QDir(folder).filePath(QStringLiteral("odbcinst.ini")), driverFolder);
}

TOdbcDriverList TOdbcDriverList::read(const QString &iniFile, const QString &driverFolder)
{
    TOdbcDriverList list;
    list.iniFile = iniFile;
    list.driverFolder = driverFolder;
    // An ini file that cannot be read simply gives no sections, so callers see the same result as
    // for a machine without drivers.
    for (const auto &[section, driver] : readDriverValues(iniFile)) {
        if (driverFileExists(driver, driverFolder))
            list.sections.append(section);
    }
    return list;
}

TSqlServerProvider detectSqlServerProvider(const TOdbcDriverList &drivers)
{
    static const char *const nativeClient = "SQL Server Native Client 11.0";
    static const char *const others[] = {"ODBC Driver 18 for SQL Server",
                                         "ODBC Driver 17 for SQL Server", "SQL Server", "FreeTDS"};
    if (drivers.sections.contains(QLatin1String(nativeClient), Qt::CaseInsensitive))
        return {QStringLiteral("SQLNCLI11"), QLatin1String(nativeClient)};
    // Names are tried from most to least preferred and compared whole, so "SQL Server" does not
    // match "ODBC Driver 17 for SQL Server". The section is returned in the file's own spelling.
    for (const char *name : others) {
        for (const QString &section : drivers.sections) {
            if (section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return {QStringLiteral("MSOLEDBSQL"), section};
        }
    }
    return {};
}

QString mySqlOdbcDriver(const TOdbcDriverList &drivers)
{
    // The words are matched as parts of a name, so the longer one must come first. With the
    // sections "MariaDB" and "MariaDB Unicode" in that order, the second is chosen; starting with
    // "MariaDB" would stop at the first.
    return firstSection(drivers, {QStringLiteral("MariaDB Unicode"), QStringLiteral("MariaDB"),
                                  QStringLiteral("MySQL")});
}

QString pgOdbcDriver(const TOdbcDriverList &drivers)
{
    return firstSection(drivers,
                        {QStringLiteral("PostgreSQL Unicode"), QStringLiteral("PostgreSQL")});
}

QStringList parseOdbcinstNames(const QString &output)
{
    QStringList names;
    for (const QString &raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The size test drops "[]"; "[ ]" passes it and is dropped below, once trimming leaves an
        // empty name.
        if (line.size() > 2 && line.startsWith(QLatin1Char('[')) &&
            line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

QStringList iniSections(const QString &iniFile)
{
    QStringList names;
    // Only the names matter here, so a driver whose file is missing is still listed, unlike in
    // TOdbcDriverList::read.
    for (const auto &[section, driver] : readDriverValues(iniFile)) {
        Q_UNUSED(driver)
        // unixODBC keeps its own settings and its index of sources in sections of these
        // names, which name no driver and no source.
        const bool own =
            section.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0 ||
            section.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) == 0;
        if (!section.isEmpty() && !own && !names.contains(section))
            names << section;
    }
    return names;
}

namespace {

// The names odbcinst lists with the option given; empty when it cannot be run.
QStringList odbcinstNames(const char *option)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("odbcinst"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {QStringLiteral("-q"), QString::fromLatin1(option)});
    // A false result covers a program that failed to start as well as one still running after five
    // seconds. The caller's thread is blocked meanwhile, and the second wait lets the killed
    // process end before QProcess is destroyed.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    // Standard output alone is parsed and the exit code is not looked at: a failed run that prints
    // no names gives an empty list, which sends listOdbcSources to the ini files.
    return parseOdbcinstNames(QString::fromLocal8Bit(process.readAllStandardOutput()));
}

QString braced(const QString &value)
{
    // Outer spaces count as special too, because braces are what keeps them part of the value. For
    // example, "a;b}" first becomes "a;b}}" and is returned as "{a;b}}}".
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
                       !value.contains(QLatin1Char('}')) && value == value.trimmed();
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

TOdbcSources listOdbcSources()
{
    TOdbcSources sources;
    sources.drivers = odbcinstNames("-d");
    sources.dataSources = odbcinstNames("-s");
    const QString systemFolder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    // Each list falls back on its own, so drivers may come from odbcinst while the data sources
    // come from the files.
    if (sources.drivers.isEmpty())
        sources.drivers = iniSections(QDir(systemFolder).filePath(QStringLiteral("odbcinst.ini")));
    if (sources.dataSources.isEmpty()) {
        const QString userIni =
            qEnvironmentVariable("ODBCINI", QDir::home().filePath(QStringLiteral(".odbc.ini")));
        // The user's file is read first, so its names lead the list, and a system source of the
        // same name is not added again.
        for (const QString &ini :
             {userIni, QDir(systemFolder).filePath(QStringLiteral("odbc.ini"))})
            for (const QString &name : iniSections(ini))
                if (!sources.dataSources.contains(name))
                    sources.dataSources << name;
    }
    return sources;
}

QString driverConnStr(const QString &driver)
{
    QString escaped = driver;
    // The braces are always written here, so only a closing brace inside the name needs doubling:
    // "A}B" gives "Driver={A}}B};".
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QStringLiteral("Driver={") + escaped + QStringLiteral("};");
}

QString dataSourceConnStr(const QString &dataSource)
{
    return QStringLiteral("DSN=") + braced(dataSource) + QLatin1Char(';');
}

} // namespace Database
