#pragma once

#include "model/KTVProject.h"
#include "model/PropertyValues.h"

#include <QJsonArray>

#include <memory>
#include <vector>

namespace Model {

// One custom-code entry; a change of its text marks the project modified.
class CustomCodeEntry : public KTVCustomCode
{
public:
    explicit CustomCodeEntry(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker))
    {}

    QString Code() const override { return m_code; }
    void SetCode(const QString &code) override;

private:
    std::shared_ptr<ChangeTracker> m_tracker;
    QString m_code;
};

// The project's custom code: entries keyed by the six texts of KTVCodeKey, compared exactly,
// kept in the order they were added (so the project file and the generation script list them
// in a stable order).
class CustomCodeStore
{
public:
    explicit CustomCodeStore(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker))
    {}

    bool contains(const KTVCodeKey &key) const;
    // Throws KTVError for a key without entry.
    KTVCustomCodePtr entry(const KTVCodeKey &key) const;
    bool add(const KTVCodeKey &key);
    bool remove(const KTVCodeKey &key);
    // Puts an entry with that code in place while a project file is read (no change mark).
    void load(const KTVCodeKey &key, const QString &code);
    // Moves the entries of an object to its new name.
    void renameTable(const QString &oldName, const QString &newName);
    void removeTable(const QString &name);
    // The entries of one chart (code type "Chart") follow its rename, removal and copy.
    void renameChart(const QString &table, const QString &oldName, const QString &newName);
    void removeChart(const QString &table, const QString &chart);
    void copyChart(const QString &table, const QString &source, const QString &copy);

    struct Item
    {
        KTVCodeKey key;
        std::shared_ptr<CustomCodeEntry> entry;
    };
    const std::vector<Item> &items() const { return m_items; }

    // Each entry as {ScriptType, ScriptCodeType, ScriptName, ScriptID, TableName, ItemName, Code}.
    QJsonArray toJson() const;

private:
    std::shared_ptr<ChangeTracker> m_tracker;
    std::vector<Item> m_items;
};

} // namespace Model
