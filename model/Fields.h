#pragma once

#include "model/KTVFields.h"
#include "model/Field.h"

#include <vector>

namespace Model {

// The fields of one object, in database order inside, handed out in Position order.
class Fields : public KTVFields
{
public:
    explicit Fields(std::shared_ptr<ChangeTracker> tracker);

    int Count() const override { return int(m_items.size()); }
    KTVFieldPtr Item(int i) const override;
    KTVFieldPtr ItemByName(const QString &name) const override;
    bool Contains(const QString &name) const override;
    QString CurrentName() const override { return m_current; }
    void SetCurrent(const QString &name) override;

    // Appends a field; a field without a position gets the next one.
    std::shared_ptr<Field> add(const QString &name);
    void append(std::shared_ptr<Field> field);
    bool remove(const QString &name);
    void clear();
    std::shared_ptr<Field> field(const QString &name) const;
    std::shared_ptr<ChangeTracker> tracker() const { return m_tracker; }
    // Database order.
    const std::vector<std::shared_ptr<Field>> &items() const { return m_items; }

private:
    const std::vector<std::shared_ptr<Field>> &ordered() const;

    std::shared_ptr<ChangeTracker> m_tracker;
    std::vector<std::shared_ptr<Field>> m_items;
    QString m_current;
    mutable std::vector<std::shared_ptr<Field>> m_ordered;
    mutable quint64 m_orderedGeneration = ~quint64(0);
    quint64 m_itemsVersion = 0;
    mutable quint64 m_orderedItemsVersion = ~quint64(0);
};

} // namespace Model
