#pragma once

#include "platform/DbDiagramModel.h"

#include <QString>

#include <optional>

#include <functional>
#include <memory>
#include <vector>

// The record exchanged between the master/detail panel and the relationship diagram.
struct TRelationship
{
    QString MasterTbl;
    QString DetailTbl;
    QString MasterFlds; // comma text
    QString DetailFlds; // comma text, pair by pair with MasterFlds
    bool Integrity = false;
    bool Update = false;
    bool Delete = false;
    int Seq = 0; // 0 in the records the diagram builds
};

// The kind of a box: an object is shown once as the original; the dialog's own object may
// be shown a second time as the duplicate, which draws a relationship with itself.
enum TItemType { itOriginal = 0, itDuplicate = 1 };

class TObjectKindList;

namespace Tables {

// What the diagram needs of the project: which names are objects it may show, and the
// field names of one (in GetFld order, without the empty first entry).
struct DiagramObjects
{
    std::function<bool(const QString &name)> isObject;
    std::function<QStringList(const QString &name)> fields;
};

// The rules of the relationship diagram over its box-and-link model: boxes by name and
// kind, drawing a record's pairs as links, reading relationships back, and what a drag may
// drop. The records handed to AddLink are owned here; the links point at them.
class RelationshipDiagram
{
public:
    RelationshipDiagram(TDbDiagramModel &model, DiagramObjects objects);

    void setTableName(const QString &name) { m_tableName = name; }
    QString tableName() const { return m_tableName; }

    // Index of the box, or -1.
    int FindTable(const QString &name, TItemType type) const;
    int AddTable(const QString &name, TItemType type);
    // Draws every pair of the record; returns the index of the last link added, or -1.
    int AddLink(std::unique_ptr<TRelationship> relationship);
    std::vector<std::unique_ptr<TRelationship>> GetRelationships() const;

    // Dragging an object of the list over the diagram, and dropping it.
    bool canDropObject(const QString &name) const;
    void dropObject(const QString &name);
    // Dragging the selected box's selected line onto a line at a point, and dropping it.
    bool canDropLink(const QPointF &point) const;
    void dropLink(const QPointF &point);

    // Removes every link that begins or ends at the box of that name.
    void deleteLinksOf(const QString &itemName);
    // Removes the selected box (with its links), then the selected link.
    void deleteSelection();

    bool clearEnabled() const { return m_model.itemCount() > 0; }
    bool deleteEnabled() const
    {
        return m_model.selectedItem() >= 0 || m_model.selectedLink() >= 0;
    }

private:
    TDbDiagramModel &m_model;
    DiagramObjects m_objects;
    QString m_tableName;
    std::vector<std::unique_ptr<TRelationship>> m_records;
};

// An object the diagram's list offers, with its image index.
struct ListedObject
{
    QString name;
    int image = 0;
};

// The objects the diagram can show, in list order: by kind code 1 to 7, in the kind list's
// order, those loaded; tables 20, views 27, custom views 71, linked tables 122; reports (4, 7)
// only when reportImage gives an image (none for a custom file). Custom files (5), crosstab
// (8) and dashboard (9) reports are not listed.
std::vector<ListedObject>
relationshipListObjects(const TObjectKindList &kinds,
                        const std::function<bool(const QString &)> &isLoaded,
                        const std::function<std::optional<int>(const QString &)> &reportImage);

// A name in double quotes with its inner double quotes doubled.
QString doubleQuoted(const QString &name);

} // namespace Tables
