#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

namespace Settings {

// A SHA-256 over parts that are each preceded by their length, so that no two different inputs
// run together alike.
class TStyleHash
{
public:
    void addPart(const QByteArray &part);
    void addPart(const QString &text) { addPart(text.toUtf8()); }
    // The name, then the file's content, or a mark that it cannot be read.
    void addFile(const QString &name, const QString &path);
    void addFile(const QString &path) { addFile(path, path); }
    QByteArray hex() const;

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

// The files below the folder (following links, its subfolders too) whose names match the
// filters (all files when there are none), sorted.
QStringList filesBelow(const QString &folder, const QStringList &nameFilters = {});

} // namespace Settings
