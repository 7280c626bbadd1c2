#include "settings/StyleCompileKey.h"

#include "settings/StyleChunkMinifier.h"
#include "settings/StyleHash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace Settings {

namespace {

// A tool is told apart by where it is, its size and its time: hashing node or sassc on every
// compile would cost more than some compiles.
void addToolFile(TStyleHash &hash, const QString &path)
{
    const QFileInfo info(path);
    hash.addPart(info.exists() ? QStringLiteral("%1 %2 %3")
                                     .arg(info.canonicalFilePath())
                                     .arg(info.size())
                                     .arg(info.lastModified().toMSecsSinceEpoch())
                               : QStringLiteral("absent %1").arg(path));
}

QString nodePackageLock(const TStyleTools &tools)
{
    return tools.baseFolder + QStringLiteral("node/node_modules/.package-lock.json");
}

void addNodeTools(TStyleHash &hash, const TStyleTools &tools)
{
    addToolFile(hash, nodeProgram(tools));
    addToolFile(hash, cssFlipScript(tools));
    addToolFile(hash, cssoScript(tools));
    addToolFile(hash, chunkMinifierScript(tools));
    // npm rewrites it whenever a package below is added, updated or removed.
    addToolFile(hash, nodePackageLock(tools));
}

void addFlags(TStyleHash &hash, const TStyleCompileRequest &request)
{
    hash.addPart(
        QStringLiteral("compress=%1 rtl=%2").arg(request.compress).arg(request.rightToLeft));
}

void addSources(TStyleHash &hash, const QString &folder, const QStringList &nameFilters,
                const QStringList &excluded)
{
    hash.addPart(QByteArrayLiteral("folder"));
    const QDir root(folder);
    for (const QString &file : filesBelow(folder, nameFilters)) {
        if (!excluded.contains(QFileInfo(file).absoluteFilePath()))
            hash.addFile(root.relativeFilePath(file), file);
    }
}

} // namespace

QByteArray styleSourceKey(const TStyleTools &tools, const TStyleCompileRequest &request,
                          const QString &sourceFolder)
{
    TStyleHash hash;
    hash.addPart(QByteArrayLiteral("varnisto style sources 1"));
    addToolFile(hash, sasscProgram(tools));
    addNodeTools(hash, tools);
    addFlags(hash, request);
    hash.addPart(request.sourceLines.join(QStringLiteral("\r\n")));
    QStringList outputs;
    for (const QString &output : TThemeStyleCompiler::outputPaths(request))
        outputs << QFileInfo(output).absoluteFilePath();
    // sassc looks beside the source first, then in the include folders in their order. The
    // work folder beside the source holds the preview's sheets under fresh names, which no
    // source imports, so only Sass sources count there.
    addSources(hash, sourceFolder, {QStringLiteral("*.scss"), QStringLiteral("*.sass")}, outputs);
    for (const QString &folder : request.includeFolder.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        addSources(hash, folder,
                   {QStringLiteral("*.scss"), QStringLiteral("*.sass"), QStringLiteral("*.css")},
                   outputs);
    return hash.hex();
}

QByteArray styleMinifyKey(const TStyleTools &tools, const TStyleCompileRequest &request,
                          const QByteArray &compiledCss)
{
    TStyleHash hash;
    hash.addPart(QByteArrayLiteral("varnisto style minification 1"));
    addNodeTools(hash, tools);
    addFlags(hash, request);
    hash.addPart(compiledCss);
    return hash.hex();
}

QByteArray styleChunkToolsKey(const TStyleTools &tools)
{
    TStyleHash hash;
    hash.addPart(QByteArrayLiteral("varnisto style pieces 1"));
    hash.addFile(QStringLiteral("script"), chunkMinifierScript(tools));
    hash.addFile(QStringLiteral("packages"), nodePackageLock(tools));
    return hash.hex();
}

QByteArray styleChunkKey(const QByteArray &toolsKey, const QByteArray &piece)
{
    TStyleHash hash;
    hash.addPart(toolsKey);
    hash.addPart(piece);
    return hash.hex();
}

} // namespace Settings
