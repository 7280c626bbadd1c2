#pragma once

#include "app/MainFormPart.h"

#include <QPoint>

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

    // ---- the column editors and commands (tables/MainFormTableEditors.cpp)
    // The in-place columns that take input on the focused row, as tlTablesChangeCell found them.
    QList<int> TableEditableColumns() const { return m_tableEditableColumns; }
    void tlTablesEditValueChanged(const class QModelIndex &cell, const QString &text);
    void tlTablesEdited(int column, const QString &text);
    void colTableCaptionPropertiesButtonClick();
    void colFilterPropertiesButtonClick();
    void colTableSortPropertiesButtonClick();
    void tlTablesDblClick(const class QModelIndex &cell);
    void TableGridPopupMenuPopup(int column);
    void StatusBarMouseMove(const QPoint &position); // in the status bar's coordinates
    void StatusBarPanels0Click();
    QMenu *TableGridPopupMenu = nullptr;

    // ---- the Table Options grid (tables/MainFormTableOptions.cpp)
    class TPropertyGrid *vgTable = nullptr;
    // Steps 2 to 5 of loading the option grids: vgTable from the current object.
    void LoadTableOptions();
    void SetGridEnabled(QWidget *grid, bool enabled);
    void vgTableEditValueChanged(const QString &row, const QString &value);
    void vgrTblCaptionEditPropertiesButtonClick();

protected:
    void buildTablesGrid();
    void buildTableEditors();
    void buildTableOptions();
    void flushDefaultValueHint();
    // Puts a text into the focused tables-grid cell of a column when its editor is open there;
    // false when it is not.
    bool postToOpenTableEditor(int column, const QString &text);
    QList<int> m_tableEditableColumns;
    QString m_pendingDefaultValue;
    bool m_defaultValueEdited = false;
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
