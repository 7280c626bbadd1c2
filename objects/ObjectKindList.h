#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names of the objects in the tree, each with its kind code. Lookups try the exact name
// first and then ignore letter case, so "Orders" and "orders" each find their own entry.
// After sort() the list stays sorted: later entries go to their alphabetical place and an
// exact duplicate is ignored.
class TObjectKindList
{
public:
    void clear();
    void append(const QString &name, int code);
    int count() const { return int(m_entries.size()); }
    QString name(int index) const { return m_entries.at(index).name; }
    int code(int index) const { return m_entries.at(index).code; }
    QStringList names() const;

    // Linear search in the current order; -1 when missing.
    int indexOf(const QString &name) const;
    // Sorts, then searches by halving; -1 when missing.
    int find(const QString &name);
    // The code recorded for a name; fallback when the name is missing.
    int codeOf(const QString &name, int fallback = -1) const;

    void sort();
    bool sorted() const { return m_sorted; }
    bool remove(const QString &name);
    bool rename(const QString &oldName, const QString &newName);

private:
    struct Entry
    {
        QString name;
        int code;
    };
    static bool less(const Entry &a, const Entry &b);
    int lowerBound(const QString &name) const;

    QList<Entry> m_entries;
    bool m_sorted = false;
};
