/*
 * Answers registry-style lookups of ODBC drivers from an INI file. The key path is reduced to a
 * driver name, which is the section to search; the file is read anew on each call, so changes to
 * it show at once.
 */
#include "platform/MachineRegistry.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString odbcDriversKey = QStringLiteral("SOFTWARE\\ODBC\\ODBCINST.INI\\");

QString odbcInstFile()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    const QString name = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
    // An absolute file name stands alone and the folder is then ignored.
    return name.startsWith(QLatin1Char('/')) ? name : folder + QLatin1Char('/') + name;
}

bool isComment(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'));
}

// The value of name in section of an INI file, both matched ignoring case.
QString readIniValue(const QString &fileName, const QString &section, const QString &name)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (isComment(line))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The line is split at its first equals sign, so "Driver = a=b" yields "a=b". A line with
        // no name before the sign is skipped, and the first match wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 &&
            line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

namespace Platform {

QString readMachineString(const QString &keyPath, const QString &valueName)
{
    QString key = keyPath;
    // Both slash styles are accepted: "SOFTWARE/ODBC/ODBCINST.INI/MyDriver" leads to the section
    // "MyDriver".
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!key.startsWith(odbcDriversKey, Qt::CaseInsensitive))
        return {};
    const QString driver = key.mid(odbcDriversKey.size());
    // Neither the parent key itself nor a key below a driver has a section to read.
    if (driver.isEmpty() || driver.contains(QLatin1Char('\\')))
        return {};
    return readIniValue(odbcInstFile(), driver, valueName);
}

} // namespace Platform
