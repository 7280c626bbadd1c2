/*
 * Holds master/detail relationships in the order they were added and hands them out by Seq through
 * a sorted copy that is rebuilt when it is stale. The relationships and their collection share one
 * ChangeTracker: edits set its modified flag, and a changed Seq also raises its order generation.
 * Adding and removing raise the collection's own version instead, and ordered compares both
 * numbers before it reuses the copy.
 */
#include "model/Relationships.h"

#include <QJsonObject>

#include <algorithm>

namespace Model {

Relationship::Relationship(const QString &master, const QString &detail,
                           std::shared_ptr<ChangeTracker> tracker)
    : m_master(master), m_detail(detail), m_tracker(std::move(tracker))
{}

// Changes this end without looking for another relationship with the same pair. The order does not
// depend on names, so the order generation stays as it is.
void Relationship::SetMasterTable(const QString &name)
{
    if (m_master == name)
        return;
    m_master = name;
    m_tracker->modified = true;
}

void Relationship::SetDetailTable(const QString &name)
{
    if (m_detail == name)
        return;
    m_detail = name;
    m_tracker->modified = true;
}

void Relationship::SetSeq(int seq)
{
    if (m_seq == seq)
        return;
    m_seq = seq;
    // The collection sorts by Seq: a new generation makes it sort again.
    ++m_tracker->orderGeneration;
    m_tracker->modified = true;
}

void Relationship::setFlag(bool &flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    m_tracker->modified = true;
}

// Counts from 1: i = 1 reads m_pairs[0], and an index outside 1..FieldPairCount() gives an empty
// text.
QString Relationship::MasterField(int i) const
{
    if (i < 1 || i > FieldPairCount())
        return {};
    return m_pairs[size_t(i - 1)].first;
}

QString Relationship::DetailField(int i) const
{
    if (i < 1 || i > FieldPairCount())
        return {};
    return m_pairs[size_t(i - 1)].second;
}

// Accepts empty and repeated names too; the result is true in each case.
bool Relationship::AddFieldPair(const QString &masterField, const QString &detailField)
{
    m_pairs.emplace_back(masterField, detailField);
    m_tracker->modified = true;
    return true;
}

Relationships::Relationships(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker))
{}

// The remembered numbers start at the highest quint64 while the counters start at 0, so the first
// call sorts. The returned reference is to the cache, whose contents a later call may replace
// after a change.
const std::vector<std::shared_ptr<Relationship>> &Relationships::ordered() const
{
    // A change of Seq bumps the tracker's order generation; adding and removing bump the
    // items version.
    if (m_orderedGeneration != m_tracker->orderGeneration ||
        m_orderedItemsVersion != m_itemsVersion) {
        m_ordered = m_items;
        std::stable_sort(m_ordered.begin(), m_ordered.end(), [](const auto &a, const auto &b) {
            // Seq 2, 1, 2 in the order of adding comes out as second, first, third.
            if (a->Seq() != b->Seq())
                return a->Seq() < b->Seq();
            return a->addedOrder() < b->addedOrder();
        });
        m_orderedGeneration = m_tracker->orderGeneration;
        m_orderedItemsVersion = m_itemsVersion;
    }
    return m_ordered;
}

std::shared_ptr<Relationship> Relationships::item(int i) const
{
    if (i < 1 || i > count())
        return {};
    return ordered()[size_t(i - 1)];
}

// Compares both names with their letter case, and the direction counts: A to B is a different pair
// from B to A.
std::shared_ptr<Relationship> Relationships::byTables(const QString &master,
                                                      const QString &detail) const
{
    for (const auto &item : m_items) {
        if (item->MasterTable() == master && item->DetailTable() == detail)
            return item;
    }
    return {};
}

bool Relationships::add(const QString &master, const QString &detail,
                        const ObjectExists &objectExists)
{
    if (master.isEmpty() || detail.isEmpty() || byTables(master, detail))
        return false;
    // An empty objectExists skips this check.
    if (objectExists && (!objectExists(master) || !objectExists(detail)))
        return false;
    // The new one goes last: after Seq 1 and 4 it gets 5, leaving the gap, and in an empty
    // collection it gets 1.
    int highest = 0;
    for (const auto &item : m_items)
        highest = std::max(highest, item->Seq());
    auto created = std::make_shared<Relationship>(master, detail, m_tracker);
    created->SetSeq(highest + 1);
    append(std::move(created));
    return true;
}

void Relationships::append(std::shared_ptr<Relationship> relationship)
{
    // Removing the old pair first keeps pairs unique for byTables. The replacement gets a new
    // added order, so among equal Seq numbers it comes last.
    remove(relationship->MasterTable(), relationship->DetailTable());
    relationship->setAddedOrder(m_nextAdded++);
    m_items.push_back(std::move(relationship));
    ++m_itemsVersion;
    m_tracker->modified = true;
}

// Drops the collection's reference; a caller that still holds the shared pointer keeps a usable
// object.
bool Relationships::remove(const QString &master, const QString &detail)
{
    const auto found = byTables(master, detail);
    if (!found)
        return false;
    m_items.erase(std::find(m_items.begin(), m_items.end(), found));
    ++m_itemsVersion;
    m_tracker->modified = true;
    return true;
}

// Closes gaps and settles ties: Seq 2, 2, 7 becomes 1, 2, 3 with the order unchanged.
void Relationships::renumber()
{
    const auto items = ordered(); // a copy: SetSeq makes the order stale
    int seq = 0;
    for (const auto &item : items)
        item->SetSeq(++seq);
}

// Both ends are tested on their own, so a relationship of a table with itself is renamed at both.
void Relationships::followRename(const QString &oldName, const QString &newName)
{
    for (const auto &item : m_items) {
        if (item->MasterTable() == oldName)
            item->SetMasterTable(newName);
        if (item->DetailTable() == oldName)
            item->SetDetailTable(newName);
    }
}

void Relationships::removeNaming(const QString &name)
{
    const auto before = m_items.size();
    std::erase_if(m_items, [&name](const auto &item) {
        return item->MasterTable() == name || item->DetailTable() == name;
    });
    // Without a removal the version and the modified flag stay untouched.
    if (m_items.size() == before)
        return;
    ++m_itemsVersion;
    m_tracker->modified = true;
}

QJsonArray Relationships::toJson() const
{
    QJsonArray all;
    for (const auto &item : ordered()) {
        QJsonArray masterFields;
        QJsonArray detailFields;
        // Field pairs count from 1, and the two arrays run in parallel: entries at the same
        // position belong together.
        for (int j = 1; j <= item->FieldPairCount(); ++j) {
            masterFields.append(item->MasterField(j));
            detailFields.append(item->DetailField(j));
        }
        all.append(QJsonObject{{QStringLiteral("MasterTable"), item->MasterTable()},
                               {QStringLiteral("DetailTable"), item->DetailTable()},
                               {QStringLiteral("Seq"), item->Seq()},
                               {QStringLiteral("Integrity"), item->Integrity()},
                               {QStringLiteral("CascadeUpdate"), item->CascadeUpdate()},
                               {QStringLiteral("CascadeDelete"), item->CascadeDelete()},
                               {QStringLiteral("MasterFields"), masterFields},
                               {QStringLiteral("DetailFields"), detailFields}});
    }
    return all;
}

} // namespace Model
