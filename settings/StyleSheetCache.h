#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Settings {

// Built style sheets kept by key (a hex hash of everything that decides them), one file per
// entry in a folder of their own. An entry is written to a temporary file and renamed into
// place, so a reader in another run sees a whole entry or none; each part's size and SHA-256
// are checked on reading, and an entry that fails the check is removed and counts as absent.
// The folder is kept under a size limit: storing removes the entries used longest ago.
class TStyleSheetCache
{
public:
    static constexpr qint64 defaultSizeLimit = 64 * 1024 * 1024;

    explicit TStyleSheetCache(QString folder, qint64 sizeLimit = defaultSizeLimit);
    // A folder only read: finding leaves every entry as it is, damaged ones included, and
    // storing stores nothing (the pieces the build compressed for the shipped themes).
    static TStyleSheetCache readOnly(QString folder);

    // The user's cache folder for built style sheets: "Varnisto/styles" in the cache location.
    static QString userFolder();

    // The parts stored under the key, in their order; none when absent or damaged.
    std::optional<QList<QByteArray>> find(const QByteArray &key) const;
    // False when the entry could not be written; the cache is then only without it.
    bool store(const QByteArray &key, const QList<QByteArray> &parts) const;
    // Many entries, with one pass over the size limit at the end.
    void storeEach(const QList<std::pair<QByteArray, QList<QByteArray>>> &entries) const;

    QString entryPath(const QByteArray &key) const;

private:
    bool write(const QByteArray &key, const QList<QByteArray> &parts) const;
    void prune() const;

    QString m_folder;
    qint64 m_sizeLimit;
    bool m_readOnly = false;
};

} // namespace Settings
