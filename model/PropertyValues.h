#pragma once

#include "model/PropertyTable.h"

#include <utility>
#include <vector>

namespace Model {

// The values of one object that differ from their defaults, kept sparse: a project with tens
// of thousands of fields holds only what was set.
class PropertyValues
{
public:
    explicit PropertyValues(const PropertyTable &table) : m_table(&table) {}

    const PropertyTable &table() const { return *m_table; }

    QVariant value(int index) const;
    template<typename T>
    T get(int index) const
    {
        return value(index).template value<T>();
    }
    // Stores a value already of the property's type; true when the value changed.
    bool set(int index, const QVariant &value);
    // Converts first; throws KTVError for a value that does not fit the property's type.
    bool setConverted(int index, const QVariant &value);
    bool isDefault(int index) const;
    // Stores a value read from a file, which comes in property order: appended without
    // comparing when it follows the last entry.
    void load(int index, const QVariant &value);
    // Room for that many entries, so that a reader that knows how many values follow (and the
    // order number added after them) grows the entries once.
    void reserve(size_t count) { m_entries.reserve(count); }

    // The stored (non-default) entries in property order.
    const std::vector<std::pair<int, QVariant>> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    const PropertyTable *m_table;
    std::vector<std::pair<int, QVariant>> m_entries;
};

// Shared by every object of one project: the Modified flag and a counter that tells ordered
// collections to sort again after an order number changed.
struct ChangeTracker
{
    bool modified = false;
    quint64 orderGeneration = 0;
};

} // namespace Model
