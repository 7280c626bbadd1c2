/*
 * Builds the folder path without creating it; only the last suffix is dropped, so a.b.zip gives
 * a.b.
 */
#include "model/TemplateCache.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Model {

QString templateCacheFolder(const QString &templateFile)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(appData + QStringLiteral("/Varnisto/") +
                           QFileInfo(templateFile).completeBaseName());
}

} // namespace Model
