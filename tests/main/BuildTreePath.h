#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The build names the source and build folders a test or bench reads (VARNISTO_BASE_FOLDER and
// the like) relative to the folder of the program that reads them, so that the objects compile
// alike in every clone of the sources and ccache reuses them from one clone to the next. This
// makes such a name absolute again (an absolute one is kept) and clean, as the build named it.
inline QString buildTreePath(const char *fromProgramFolder)
{
    static const QString programFolder =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    const QString name = QString::fromUtf8(fromProgramFolder);
    QString path = QDir::cleanPath(QDir(programFolder).absoluteFilePath(name));
    // A folder named with its closing slash is read as a prefix of file names.
    if (name.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
