#pragma once

#include "model/KTVRelationship.h"
#include "model/PropertyValues.h"

#include <QJsonArray>

#include <functional>
#include <memory>
#include <vector>

namespace Model {

// One master/detail relationship: its two ends, sequence number, flags and field pairs.
class Relationship : public KTVRelationship
{
public:
    Relationship(const QString &master, const QString &detail,
                 std::shared_ptr<ChangeTracker> tracker);

    QString MasterTable() const override { return m_master; }
    void SetMasterTable(const QString &name) override;
    QString DetailTable() const override { return m_detail; }
    void SetDetailTable(const QString &name) override;
    int Seq() const override { return m_seq; }
    void SetSeq(int seq) override;
    bool Integrity() const override { return m_integrity; }
    void SetIntegrity(bool on) override { setFlag(m_integrity, on); }
    bool CascadeUpdate() const override { return m_cascadeUpdate; }
    void SetCascadeUpdate(bool on) override { setFlag(m_cascadeUpdate, on); }
    bool CascadeDelete() const override { return m_cascadeDelete; }
    void SetCascadeDelete(bool on) override { setFlag(m_cascadeDelete, on); }
    int FieldPairCount() const override { return int(m_pairs.size()); }
    QString MasterField(int i) const override;
    QString DetailField(int i) const override;
    bool AddFieldPair(const QString &masterField, const QString &detailField) override;

    // The order in which the relationship was added; breaks ties of Seq.
    quint64 addedOrder() const { return m_addedOrder; }
    void setAddedOrder(quint64 order) { m_addedOrder = order; }

private:
    void setFlag(bool &flag, bool on);

    QString m_master;
    QString m_detail;
    int m_seq = 0;
    bool m_integrity = false;
    bool m_cascadeUpdate = false;
    bool m_cascadeDelete = false;
    std::vector<std::pair<QString, QString>> m_pairs;
    quint64 m_addedOrder = 0;
    std::shared_ptr<ChangeTracker> m_tracker;
};

// The relationships of a project, handed out in Seq order (ties in the order of adding).
class Relationships
{
public:
    using ObjectExists = std::function<bool(const QString &name)>;

    explicit Relationships(std::shared_ptr<ChangeTracker> tracker);

    int count() const { return int(m_items.size()); }
    // 1-based in Seq order; null outside.
    std::shared_ptr<Relationship> item(int i) const;
    std::shared_ptr<Relationship> byTables(const QString &master, const QString &detail) const;
    // False when the pair exists, a name is empty or objectExists refuses a name.
    bool add(const QString &master, const QString &detail, const ObjectExists &objectExists);
    // Appends one as read from a project file; an existing pair is replaced.
    void append(std::shared_ptr<Relationship> relationship);
    bool remove(const QString &master, const QString &detail);
    // Numbers the relationships 1..n in their order.
    void renumber();
    // Rename hook: every end named oldName (exactly) takes the new name.
    void followRename(const QString &oldName, const QString &newName);
    // Delete hook: removes every relationship with an end named so (exactly).
    void removeNaming(const QString &name);
    std::shared_ptr<ChangeTracker> tracker() const { return m_tracker; }
    // The generation script's "Relationships": one object per relationship in Seq order.
    QJsonArray toJson() const;

private:
    const std::vector<std::shared_ptr<Relationship>> &ordered() const;

    std::shared_ptr<ChangeTracker> m_tracker;
    std::vector<std::shared_ptr<Relationship>> m_items;
    quint64 m_nextAdded = 1;
    quint64 m_itemsVersion = 0;
    mutable std::vector<std::shared_ptr<Relationship>> m_ordered;
    mutable quint64 m_orderedGeneration = ~quint64(0);
    mutable quint64 m_orderedItemsVersion = ~quint64(0);
};

} // namespace Model
