/*
 * Resolves a stored path against the project folder; blanks around it are dropped first, so a path
 * of only blanks comes back empty.
 */
#include "database/DatabaseFile.h"

#include <QDir>
#include <QFileInfo>

namespace Database {

QString resolveDatabaseFile(const QString &dbPhyPath, const QString &projectFile)
{
    QString path = dbPhyPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || QDir::isAbsolutePath(path) || projectFile.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(projectFile).absoluteDir().filePath(path));
}

} // namespace Database
