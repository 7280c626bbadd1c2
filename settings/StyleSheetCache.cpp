/*
 * Keeps lists of byte strings on disk, one file per key, each with a header of sizes and hashes
 * that is checked in full on reading. A successful lookup in a writable cache renews the file's
 * modification time, and pruning after a successful write removes the files with the oldest times
 * until the folder fits its limit. No entry is held in memory between calls, so instances on the
 * same folder share them through the files. A refused or failed call returns no value or false,
 * and the caller then has to make the parts itself.
 */
#include "settings/StyleSheetCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace Settings {

namespace {

// An entry: this first line, the number of parts, a line "<size> <sha256>" per part, an empty
// line, then the parts' bytes one after the other.
const QByteArray kEntryFormat = QByteArrayLiteral("varnisto style sheets 1");
const QString kEntrySuffix = QStringLiteral(".sheets");
// A temporary file older than this belongs to a run that ended before renaming it.
constexpr qint64 kAbandonedSeconds = 3600;

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray entryBytes(const QList<QByteArray> &parts)
{
    // The single part "abc" gives the format line, "1", "3 <its hash>", an empty line and then abc
    // without a line end.
    QByteArray entry = kEntryFormat + '\n' + QByteArray::number(parts.size()) + '\n';
    for (const QByteArray &part : parts)
        entry += QByteArray::number(part.size()) + ' ' + sha256(part) + '\n';
    entry += '\n';
    for (const QByteArray &part : parts)
        entry += part;
    return entry;
}

// The parts of a whole, undamaged entry.
std::optional<QList<QByteArray>> entryParts(const QByteArray &entry)
{
    QList<QByteArray> lines;
    qsizetype position = 0;
    const auto nextLine = [&]() -> std::optional<QByteArray> {
        const qsizetype end = entry.indexOf('\n', position);
        if (end < 0)
            return std::nullopt;
        const QByteArray line = entry.mid(position, end - position);
        position = end + 1;
        return line;
    };
    bool counted = false;
    const auto format = nextLine();
    const auto countLine = nextLine();
    const int count = countLine ? countLine->toInt(&counted) : 0;
    // The count is checked before it drives the loop below, so a damaged header cannot ask for
    // thousands of size lines.
    if (format != kEntryFormat || !counted || count < 1 || count > 16)
        return std::nullopt;
    QList<QPair<qsizetype, QByteArray>> sizes;
    for (int i = 0; i < count; ++i) {
        const auto line = nextLine();
        const QList<QByteArray> fields = line ? line->split(' ') : QList<QByteArray>();
        bool sized = false;
        // Without exactly two fields sized stays false, so such a line is refused like a size that
        // is no number.
        const qsizetype size = fields.size() == 2 ? fields.at(0).toLongLong(&sized) : -1;
        if (!sized || size < 0)
            return std::nullopt;
        sizes.append({size, fields.at(1)});
    }
    // A missing line is nullopt, which differs from an empty one, so an entry cut off here is
    // refused too.
    if (nextLine() != QByteArray())
        return std::nullopt;
    QList<QByteArray> parts;
    for (const auto &[size, hash] : sizes) {
        // position never passes the entry's end, so subtracting is exact, where adding a huge
        // damaged size to it could overflow.
        if (entry.size() - position < size)
            return std::nullopt;
        parts.append(entry.mid(position, size));
        position += size;
        if (sha256(parts.last()) != hash)
            return std::nullopt;
    }
    if (position != entry.size())
        return std::nullopt;
    return parts;
}

// The key becomes a file name, so it must look like what TStyleHash::hex() gives, with no
// separator or dot that could change the path.
bool isKey(const QByteArray &key)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(QString::fromLatin1(key)).hasMatch();
}

} // namespace

TStyleSheetCache::TStyleSheetCache(QString folder, qint64 sizeLimit)
    : m_folder(std::move(folder)), m_sizeLimit(sizeLimit)
{}

TStyleSheetCache TStyleSheetCache::readOnly(QString folder)
{
    TStyleSheetCache cache(std::move(folder));
    cache.m_readOnly = true;
    return cache;
}

QString TStyleSheetCache::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Varnisto/styles");
}

QString TStyleSheetCache::entryPath(const QByteArray &key) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(key) + kEntrySuffix);
}

std::optional<QList<QByteArray>> TStyleSheetCache::find(const QByteArray &key) const
{
    if (m_folder.isEmpty() || !isKey(key))
        return std::nullopt;
    QFile file(entryPath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto parts = entryParts(file.readAll());
    // This comes before the removal below, since a read-only folder keeps even a damaged entry;
    // the caller just sees a miss.
    if (m_readOnly)
        return parts;
    if (!parts) {
        // Windows does not remove a file that is still open here.
        file.close();
        QFile::remove(entryPath(key));
        return std::nullopt;
    }
    // The time of last use decides what pruning removes first.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return parts;
}

bool TStyleSheetCache::store(const QByteArray &key, const QList<QByteArray> &parts) const
{
    if (!write(key, parts))
        return false;
    prune();
    return true;
}

void TStyleSheetCache::storeEach(
    const QList<std::pair<QByteArray, QList<QByteArray>>> &entries) const
{
    bool written = false;
    for (const auto &[key, parts] : entries)
        written = write(key, parts) || written;
    if (written)
        prune();
}

bool TStyleSheetCache::write(const QByteArray &key, const QList<QByteArray> &parts) const
{
    // An empty list is refused because entryParts() accepts no count below 1. mkpath() comes last,
    // so a refused call creates no folder.
    if (m_readOnly || m_folder.isEmpty() || !isKey(key) || parts.isEmpty() ||
        !QDir().mkpath(m_folder))
        return false;
    const QByteArray bytes = entryBytes(parts);
    // QSaveFile writes to a temporary file and renames it on commit(), so a reader never meets a
    // half-written entry and a failed write leaves the earlier one in place.
    QSaveFile entry(entryPath(key));
    return entry.open(QIODevice::WriteOnly) && entry.write(bytes) == bytes.size() && entry.commit();
}

void TStyleSheetCache::prune() const
{
    QFileInfoList entries;
    qint64 total = 0;
    const QDateTime abandoned = QDateTime::currentDateTimeUtc().addSecs(-kAbandonedSeconds);
    for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName().endsWith(kEntrySuffix)) {
            entries << file;
            total += file.size();
        } else if (file.lastModified() < abandoned) {
            QFile::remove(file.absoluteFilePath());
        }
    }
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo &file : std::as_const(entries)) {
        if (total <= m_sizeLimit)
            break;
        // A file that cannot be removed still counts, so the next oldest goes instead. With a
        // limit of 100 and sizes 50, 40 and 30 from the oldest, removing the first brings 120 down
        // to 70 and the loop stops.
        if (QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
}

} // namespace Settings
