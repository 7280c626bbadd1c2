/*
 * Reads single entries from a zip file that is held in memory as a whole. The constructor loads
 * the file and readDirectory locates the central directory; entry then walks that directory for a
 * name and passes the match to unpack, which copies or inflates the data. Offsets and lengths come
 * from the file itself, so they are checked with fits before the bytes they point to are read.
 * Failures leave a message in m_error.
 */
#include "model/TemplatePackage.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace Model {

namespace {

constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr qsizetype endOfDirectorySize = 22;
constexpr qsizetype directoryEntrySize = 46;
constexpr qsizetype localHeaderSize = 30;
constexpr int methodStored = 0;
constexpr int methodDeflated = 8;
// A template package is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 largestPackage = 256 * 1024 * 1024;
constexpr quint32 largestEntry = 64 * 1024 * 1024;

// Combines the bytes with the low one first, as zip stores them: 0x50 0x4b gives 0x4b50. It checks
// no bounds; the caller must have done so.
quint32 read16(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 read32(const QByteArray &data, qsizetype at)
{
    return read16(data, at) | read16(data, at + 2) << 16;
}

bool fits(const QByteArray &data, qsizetype at, qsizetype length)
{
    // Subtracting from the size instead of adding at and length keeps the test from overflowing.
    return at >= 0 && length >= 0 && at <= data.size() && length <= data.size() - at;
}

} // namespace

TemplatePackage::TemplatePackage(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The template package %1 cannot be read.").arg(path);
        return;
    }
    if (file.size() > largestPackage) {
        m_error = QStringLiteral("The template package %1 is too large.").arg(path);
        return;
    }
    m_data = file.readAll();
    if (!readDirectory())
        m_error = QStringLiteral("The template package %1 is not a valid zip file.").arg(path);
}

bool TemplatePackage::readDirectory()
{
    // The end record is followed by a comment whose 16-bit length allows at most 0xFFFF bytes, so
    // the backward search need not go further. With fewer than 22 bytes of data the loop never
    // runs.
    const qsizetype lowest = qMax<qsizetype>(0, m_data.size() - endOfDirectorySize - 0xFFFF);
    for (qsizetype at = m_data.size() - endOfDirectorySize; at >= lowest; --at) {
        if (read32(m_data, at) != endOfDirectorySignature)
            continue;
        const qsizetype commentLength = read16(m_data, at + 20);
        // The comment must end exactly at the end of the file, which rejects a signature that
        // merely occurs inside other data.
        if (at + endOfDirectorySize + commentLength != m_data.size())
            continue;
        m_entryCount = int(read16(m_data, at + 10));
        m_directoryStart = read32(m_data, at + 16);
        m_comment = QString::fromUtf8(m_data.mid(at + endOfDirectorySize, commentLength));
        return fits(m_data, m_directoryStart, 0);
    }
    return false;
}

std::optional<QByteArray> TemplatePackage::entry(const QString &name)
{
    if (!isValid())
        return std::nullopt;
    const QByteArray wanted = name.toUtf8();
    qsizetype at = m_directoryStart;
    for (int i = 0; i < m_entryCount; ++i) {
        // A damaged or cut-off directory ends the search, and the caller gets the message that the
        // entry is not there.
        if (!fits(m_data, at, directoryEntrySize) || read32(m_data, at) != directoryEntrySignature)
            break;
        const int method = int(read16(m_data, at + 10));
        const quint32 packedSize = read32(m_data, at + 20);
        const quint32 size = read32(m_data, at + 24);
        const qsizetype nameLength = read16(m_data, at + 28);
        const qsizetype extraLength = read16(m_data, at + 30);
        const qsizetype commentLength = read16(m_data, at + 32);
        const qsizetype localHeader = read32(m_data, at + 42);
        if (!fits(m_data, at + directoryEntrySize, nameLength))
            break;
        if (m_data.mid(at + directoryEntrySize, nameLength) == wanted)
            return unpack(localHeader, method, packedSize, size);
        // Name, extra field and comment vary in length, so the next entry starts only after all
        // three.
        at += directoryEntrySize + nameLength + extraLength + commentLength;
    }
    m_error = QStringLiteral("The template package %1 holds no %2.").arg(m_path, name);
    return std::nullopt;
}

std::optional<QByteArray> TemplatePackage::unpack(qsizetype localHeader, int method, quint32 packedSize,
                                                  quint32 size)
{
    const auto damaged = [this] {
        m_error = QStringLiteral("The template package %1 is damaged.").arg(m_path);
        return std::nullopt;
    };
    if (!fits(m_data, localHeader, localHeaderSize) || read32(m_data, localHeader) != localHeaderSignature
        || size > largestEntry)
        return damaged();
    // The local header has its own name and extra lengths, which can differ from those in the
    // directory. A header at 100 with a 9-byte name and 4 extra bytes puts the data at 143.
    const qsizetype start = localHeader + localHeaderSize + read16(m_data, localHeader + 26)
                            + read16(m_data, localHeader + 28);
    if (!fits(m_data, start, packedSize))
        return damaged();
    if (method == methodStored)
        return packedSize == size ? std::optional(m_data.mid(start, size)) : damaged();
    if (method != methodDeflated)
        return damaged();

    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw deflate, because zip entries carry no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return damaged();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_data.constData() + start));
    stream.avail_in = packedSize;
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = size;
    const int result = inflate(&stream, Z_FINISH);
    // The output buffer has exactly the declared size, so one call must both reach the end of the
    // stream and fill it; a shorter or longer result counts as damaged.
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole ? std::optional(out) : damaged();
}

} // namespace Model
