#include "model/ProjectDefaults.h"

#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Model::Defaults {

namespace {

// The properties and free settings of `from` that may be defaults, copied into `to`.
void copyDefaults(const Project &from, Project &to)
{
    for (const auto &[index, value] : from.values().entries())
        if (!isProjectOwn(index))
            to.setValue(index, value);
    for (const auto &[name, value] : from.freeSettings())
        to.setSetting(name, value);
}

} // namespace

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Varnisto/defaults.qrx"));
}

bool isProjectOwn(int propertyIndex)
{
    switch (propertyIndex) {
    case ProjectProperty::ProjectFolder:
    case ProjectProperty::DestinationFolder:
    case ProjectProperty::RelatedProject:
    // The global scripts and style sheets are the files of the project's extensions, which
    // the defaults do not carry.
    case ProjectProperty::GlobalScripts:
    case ProjectProperty::GlobalStylesheets:
        return true;
    default:
        return false;
    }
}

QString save(const Project &project)
{
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QStringLiteral("The folder \"%1\" cannot be created.")
            .arg(QFileInfo(file).absolutePath());
    Project defaults;
    copyDefaults(project, defaults);
    return ProjectFile::save(defaults, ProjectFile::Kind::Defaults, file);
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
    copyDefaults(read, project);
}

} // namespace Model::Defaults
