/*
 * Feeds length-prefixed parts into one running digest, so their order counts too, and lists
 * folders in a repeatable order.
 */
#include "settings/StyleHash.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace Settings {

void TStyleHash::addPart(const QByteArray &part)
{
    // The parts "ab" and "c" enter as 2:ab1:c, but "a" and "bc" as 1:a2:bc.
    m_hash.addData(QByteArray::number(part.size()) + ':');
    m_hash.addData(part);
}

void TStyleHash::addFile(const QString &name, const QString &path)
{
    addPart(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        addPart(QByteArrayLiteral("<absent>"));
        return;
    }
    addPart(file.readAll());
}

QByteArray TStyleHash::hex() const
{
    return m_hash.result().toHex();
}

QStringList filesBelow(const QString &folder, const QStringList &nameFilters)
{
    QStringList files;
    QDirIterator it(folder, nameFilters, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, and a changed order would change the hash.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace Settings
