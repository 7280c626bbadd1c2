#include "model/ProjectDefaults.h"

#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Model::Defaults {

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Varnisto/defaults.qrx"));
}

QString save(const Project &project)
{
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QStringLiteral("The folder \"%1\" cannot be created.").arg(QFileInfo(file).absolutePath());
    return ProjectFile::save(project, ProjectFile::Kind::Defaults, file);
}

void apply(Project &project)
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A damaged defaults file must not stop New, nor leave half of its values: it is read
    // into a scratch project first and taken whole or not at all.
    Project read;
    if (!ProjectFile::readInto(read, file.readAll(), file.fileName()).isEmpty())
        return;
    for (const auto &[index, value] : read.values().entries())
        project.setValue(index, value);
    for (const auto &[name, value] : read.freeSettings())
        project.setSetting(name, value);
}

} // namespace Model::Defaults
