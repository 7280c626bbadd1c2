#pragma once

#include "model/KTVProject.h"
#include "tables/RelationshipDiagram.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

// One row of the master/detail panel's grid.
struct TRelationshipRow
{
    QString MasterTable;
    QString DetailTable;
    QString MasterFields; // comma text
    QString DetailFields; // comma text
    int Id = 0;
    bool Integrity = false;
    bool Update = false;
    bool Delete = false;
    int Seq = 0;
};

namespace Tables {

// The rows of the relationships in which the object takes part (a self-relation once), Id and
// Seq from the position in the project's collection; *nextSeq is the count + 1.
std::vector<TRelationshipRow> relationshipRowsOf(const KTVProject &project,
                                                 const QString &objectName, int *nextSeq);

// The post step: writes the row's flags and Seq into its relationship (none: nothing).
void writeRelationshipRow(KTVProject &project, const TRelationshipRow &row);

// The preview: one line per master field that has a detail partner, each name quoted by
// quote(); empty without a quote function (no project database).
QString relationshipPreview(const TRelationshipRow &row,
                            const std::function<QString(const QString &)> &quote);

// The record the diagram draws for a row.
TRelationship relationshipOfRow(const TRelationshipRow &row);

// The rewrite behind "Modify...": calls RelationshipsChanging, removes the relationships of
// the object whose two ends canShow accepts, and adds the records in order with their pairs
// and flags; returns the rows of the records with the Seq the model gave them (records it
// refused keep the next free number), then the rows of the relationships it kept. When a model
// call throws, what was added is removed,
// the removed relationships are put back as they were, and the error is thrown again.
std::vector<TRelationshipRow>
rewriteRelationships(KTVProject &project, const QString &objectName,
                     const std::vector<std::unique_ptr<TRelationship>> &records,
                     const std::function<bool(const QString &name)> &canShow, int nextSeq);

} // namespace Tables

// The grid's rows, in Seq order. A check column edited in place is posted at once through
// the post step; moves swap Seq with the neighbour and post both rows.
class TRelationshipModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColMaster, ColDetail, ColIntegrity, ColDelete, ColUpdate, ColumnCount };
    static constexpr int PreviewRole = Qt::UserRole + 1;

    explicit TRelationshipModel(QObject *parent = nullptr);

    // Called with each posted row.
    std::function<void(const TRelationshipRow &row)> OnPost;
    // Quotes a name for the preview; empty: no preview.
    std::function<QString(const QString &)> Quote;

    void setRows(std::vector<TRelationshipRow> rows);
    const std::vector<TRelationshipRow> &rows() const { return m_rows; }
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Moves the row at that display position up or down; returns the moved row's new
    // position (the same position when nothing moved).
    int moveUp(int row);
    int moveDown(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    int swapWith(int row, int other);
    void sortBySeq();
    void post(const TRelationshipRow &row);

    std::vector<TRelationshipRow> m_rows;
    int m_tag = 1;
    bool m_readOnly = false;
};
