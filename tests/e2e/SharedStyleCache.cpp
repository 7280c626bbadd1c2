/*
 * Makes a run's own style cache folder a link to one kept under the base folder, so sheets stored
 * by one run are there for the next.
 */
#include "tests/e2e/SharedStyleCache.h"

#include "settings/StyleSheetCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void shareStyleCache(const QString &baseFolder)
{
    const QString tests = QDir(baseFolder).filePath(QStringLiteral("tests/e2e"));
    if (!QFileInfo(tests).isDir())
        return;
    const QString shared = QDir(tests).filePath(QStringLiteral("style-cache"));
    const QString own = Settings::TStyleSheetCache::userFolder();
    // An existing cache is kept; the link needs its parent folder first.
    if (QFileInfo(own).exists() || !QDir().mkpath(shared) ||
        !QDir().mkpath(QFileInfo(own).absolutePath()))
        return;
    QFile::link(shared, own);
}
