#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the tables grid: columns, loading, order and check-box rules.
class TMainFormTables : public TMainFormPart<TMainFormTables>
{
public:
    class TBandedTreeGrid *tlTables = nullptr;
    class TTableGridModel *TableGridModel() const { return m_tableGridModel; }
    void UpdateCategoryColumn(int index);
    void UpdateTableGridCategoryRows();
    QString GetTableSortText(const KTVTablePtr &table);
    void SaveTableGridOrder();
    bool HasTableGen();
    bool HasMultiUpdateField(const KTVTablePtr &table);
    void dxBarBtnTablesClick();
    void dxBarBtnSortTablesClick();
    void tlTablesMouseUp(Qt::MouseButton button, const class QModelIndex &cell);
    void tlTablesFocusedNodeChanged(const class QModelIndex &row);
    void tlTablesFocusedColumnChanged(int column);
    void tlTablesChangeCell();
    bool tlTablesBeginDragNode();
    // A drop asked the rows fromRows of a category to move before toRow.
    void tlTablesDragDrop(const class QModelIndex &category, const QList<int> &fromRows, int toRow);
    void tlTablesEndDrag();
    // Rebuilds the grid's rows when they no longer mirror the tree's categories and objects.
    void SyncTableGridWithTree();
    // Rewrites the grid row of an object from the model, as the tree loader writes it.
    void RefreshTableGridRow(const KTVTablePtr &table);

    // Later services, in their least form until their subsystems complete them.
    void ShowTableGrid();
    void UpdateTableGridIndexes();

protected:
    void buildTablesGrid();
    void connectTablesGrid();
    void refreshTableGridCells();
    void focusCurrentObjectRow();
    void selectTreeNodeOfRow(const class QModelIndex &row);
    void runTableClick(const class QModelIndex &row, int column);
    void runObjectRowClick(const class QModelIndex &row, int column);
    void queueTableGridSync();
    class TTableGridModel *m_tableGridModel = nullptr;
    int m_tablesGridTag = 0;
    bool m_tableGridFocusMuted = false;
    bool m_tableGridSyncQueued = false;
    bool m_tableGridRefreshing = false;

    TMainFormTables() = default;
    ~TMainFormTables() = default;
};
