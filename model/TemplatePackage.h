#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Model {

// Reads single files out of a template package (a zip archive) and its archive comment,
// without unpacking it: the model needs only the page manifest; the generator unpacks the rest.
class TemplatePackage
{
public:
    // Reads the archive's directory; error() says why when it is not a readable zip file.
    explicit TemplatePackage(const QString &path);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString comment() const { return m_comment; }
    // The content of the entry with that exact name; empty optional when it is absent or
    // cannot be unpacked (error() then says why).
    std::optional<QByteArray> entry(const QString &name);

private:
    bool readDirectory();
    std::optional<QByteArray> unpack(qsizetype localHeader, int method, quint32 packedSize, quint32 size);

    QString m_path;
    QByteArray m_data;
    QString m_error;
    QString m_comment;
    qsizetype m_directoryStart = 0;
    int m_entryCount = 0;
};

} // namespace Model
