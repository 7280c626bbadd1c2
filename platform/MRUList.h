#pragma once

#include <QString>
#include <QStringList>

class TSettingsStore;

// A recent-entry list kept in one section of the settings store: most recent first, at most
// maxCount entries, names compared exactly (paths on this file system are case-sensitive).
// Every change is written to the store at once, so a crash loses nothing.
class TMRUList
{
public:
    TMRUList(TSettingsStore &store, const QString &section, int maxCount);

    QString section() const { return m_section; }
    int maxCount() const { return m_maxCount; }
    QStringList items() const { return m_items; }
    int count() const { return m_items.size(); }
    bool contains(const QString &name) const { return m_items.contains(name); }

    // Puts name at the top; an equal entry moves there, and entries beyond maxCount drop off.
    // An empty name is ignored.
    void add(const QString &name);
    // Puts name at the bottom when the list lacks it; a full list gives up its oldest (last)
    // entries for it. An empty name is ignored.
    void append(const QString &name);
    void remove(const QString &name);
    void clear();

    // Reads the section again, e.g. after another list object wrote it.
    void reload();

private:
    void save();

    TSettingsStore &m_store;
    QString m_section;
    int m_maxCount;
    QStringList m_items;
};
