#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The rows that the tree editor dialog edits, and its rules, without widgets. A row is a set of
// named fields; the field names say which field is the key, the parent key, the sequence, the
// level, the check box or the text. Top-level rows have the parent key -1. When the parent field
// is the key field the rows are a flat list.
namespace Tables {

struct TTreeFieldNames
{
    QString key;
    QString parent;       // blank: the key field (a flat list)
    QString list;         // the item text
    QString seq;          // order among siblings
    QString level;        // depth
    QString check;        // the state image (BoolField)
    QString check2;       // checked value 8, unchecked 0
    QString check3;       // a check-box column (the group title of the menu)
    QString text;         // a text column (the URL of the menu)
    QString textEditable; // allows editing the text column and deleting the row
    QString iconClass;
    QString navbar;
    QString source; // the rows whose source is not empty show another image
};

// What the toolbar allows for the focused row.
struct TTreeButtons
{
    bool addChild = false;
    bool remove = false;
    bool edit = false;
    bool moveUpLevel = false;
    bool moveDownLevel = false;
    bool moveUp = false;
    bool moveDown = false;
    bool textEditable = true;
};

class TTreeRows
{
public:
    using Row = QHash<QString, QVariant>;

    explicit TTreeRows(TTreeFieldNames fields = {});

    const TTreeFieldNames &fields() const { return m_fields; }
    void setFields(const TTreeFieldNames &fields) { m_fields = fields; }
    bool flat() const { return parentField() == m_fields.key; }
    QString parentField() const
    {
        return m_fields.parent.isEmpty() ? m_fields.key : m_fields.parent;
    }

    int count() const { return int(m_rows.size()); }
    const Row &row(int index) const { return m_rows[size_t(index)]; }
    QVariant value(int index, const QString &field) const;
    void setValue(int index, const QString &field, const QVariant &value);
    // Appends a row: the new-record defaults first, then the given values. Gives its index.
    int append(const Row &values = {});
    void remove(int index);
    void clear() { m_rows.clear(); }
    // Runs on every append before its values are set (the dataset's new-record event).
    void setNewRecord(std::function<void(Row &)> newRecord) { m_newRecord = std::move(newRecord); }
    int indexOfKey(const QVariant &key) const;

    // ---- the filter
    bool checkedOnly() const { return m_checkedOnly; }
    void setCheckedOnly(bool on) { m_checkedOnly = on; }
    QString filterText() const;
    bool accepts(int index) const;

    // ---- the tree of the rows the filter lets through
    // Depth-first: an item, then its subtree, then its next sibling.
    std::vector<int> treeOrder() const;
    // The same walk; with all, over every row whatever the filter. depths gets each row's depth.
    std::vector<int> treeOrderWithDepth(std::vector<int> *depths, bool all = false) const;
    // The children of the row (-1: the top level), in sibling order.
    std::vector<int> children(int parentIndex) const;
    int parentOf(int index) const; // -1 at the top level
    int depth(int index) const;
    std::vector<int> siblings(int index) const { return children(parentOf(index)); }

    // ---- the commands; index -1 means no focused row
    QString newItemName(const QString &description, int focused) const;
    int add(const QString &description, int focused, bool child);
    bool moveUp(int index);
    bool moveDown(int index);
    bool moveUpLevel(int index);
    bool moveDownLevel(int index);
    void renumberSiblings(int index);
    // A dropped item: it becomes the child of parentIndex (-1: the top level) at position among
    // its siblings, then they are renumbered. False (nothing changed) for a drop into the item's
    // own subtree, or in a flat list.
    bool moveTo(int index, int parentIndex, int position);
    void saveNodeLevels();
    TTreeButtons buttons(int focused) const;
    bool canDelete(int index) const;
    // The warning for an edit that set field to value; empty when there is none.
    QString editWarnings(int index, const QString &field, const QVariant &value) const;
    // Sets the check-box column on every row the filter lets through.
    void setAll(const QString &field, bool checked);
    QVariant checkedValue(const QString &field, bool checked) const;
    void toggleCheck(int index);
    // The first row in tree order whose text begins with the typed text, ignoring case; -1.
    int search(const QString &typed) const;

private:
    bool truth(int index, const QString &field) const;
    QVariant keyOf(int index) const { return value(index, m_fields.key); }
    int subtreeEnd(const std::vector<int> &order, int at) const;
    // Puts the row among the children of the parent at position (clamped), renumbering them.
    void place(int index, int parentIndex, int position);

    TTreeFieldNames m_fields;
    std::vector<Row> m_rows;
    std::function<void(Row &)> m_newRecord;
    bool m_checkedOnly = false;
};

} // namespace Tables
