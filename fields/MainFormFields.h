#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the fields grid and the unsupported-fields grid.
class TMainFormFields : public TMainFormPart<TMainFormFields>
{
public:
    class TBandedTreeGrid *tlFields = nullptr;
    QTreeWidget *UnSupFieldGrid = nullptr;
    QMenu *FieldGridPopupMenu = nullptr;
    class QStandardItemModel *FieldGridModel() const { return m_fieldGridModel; }
    // The column-index registry: a column's position by its designed name; -1 when unknown.
    int FieldGridIndex(const QString &columnName) const;
    bool FieldGridReportMode() const { return m_fieldGridReportMode; }
    const QStringList &AutoUpdateValueItems() const { return m_autoUpdateValueItems; }
    const QStringList &SearchOperatorItems() const { return m_searchOperatorItems; }
    const QStringList &SearchOperator2Items() const { return m_searchOperator2Items; }
    void tlFieldsEditValueChanged(const QModelIndex &index, const QString &text);
    void tlFieldsEdited(const QModelIndex &index, const QString &text);
    void tlFieldsFocusedNodeChanged(const QModelIndex &current);
    void tlFieldsFocusedColumnChanged(int column);
    void colAggregatePropertiesCloseUp(const QString &value);
    void colAutoUpdateValuePropertiesCloseUp(const QString &value);
    void colEditTagPropertiesCloseUp(const QString &value);
    void colViewTagPropertiesCloseUp(const QString &value);
    void colCaptionPropertiesButtonClick();
    void colTitlePropertiesButtonClick();
    void colDetailReportPropertiesButtonClick();
    void tlFieldsMouseUp(const QModelIndex &index, const QString &columnName);
    void AddToKeyList(const KTVTablePtr &table, const QString &fieldName);
    void RemoveFromKeyList(const KTVTablePtr &table, const QString &fieldName);
    void FieldGridSetAll(bool value);
    void FieldGridPopupMenuPopup(int column);
    void Bestfit1Click();
    void Bestfit2Click();
    void dxBarBtnAutoWidthClick();
    void SetWidthCommandTag(int tag) { m_widthCommandTag = tag; }
    void LoadSearchOperators(const KTVFieldPtr &field);
    void ShowExpressionHint(const QString &value, int id);
    void SyncTagToolbar(const QString &tag, bool reshow);
    void SyncTagToolbars();
    void ReShowTab();
    void ShowFieldProperties();
    void ShowPropertyEditor(int kind);
    void cbPagerStyleChange(int itemIndex);

    void LoadAutoUpdateValueList();
    void LoadFieldGrid(const QString &tableName, bool clear);
    void UpdateFieldGridIndexes();

protected:
    void ensureFieldGrid();
    void buildFieldGridMenu();
    void connectFieldGrid();
    void applyFieldGridLayout(bool reportMode);
    void fillFieldRow(int row, const KTVTablePtr &table, const KTVFieldPtr &field);
    void fillUnsupportedRow(QTreeWidgetItem *item, const KTVFieldPtr &field);
    int fieldRowByName(const QString &name) const;
    QString fieldRowName(int row) const;
    KTVFieldPtr fieldOfRow(int row) const;
    QString fieldCell(int row, int column) const;
    void setFieldCell(int row, int column, const QString &text);
    void setFieldRowImage(int row, int image);
    void setFieldNodeImage(const KTVTablePtr &table, const QString &fieldName, int image);
    void primaryKeyClick(int row, const KTVTablePtr &table, const KTVFieldPtr &field);
    void selectFieldNode(const QString &fieldName);
    QStringList fieldGridEditorItems(const QModelIndex &index) const;
    class QStandardItemModel *m_fieldGridModel = nullptr;
    QList<int> m_fieldGridIndexes;
    QStringList m_autoUpdateValueItems;
    QStringList m_searchOperatorItems;
    QStringList m_searchOperator2Items;
    bool m_fieldGridReportMode = false;
    int m_fieldGridColumn = 0;
    int m_widthCommandTag = 0;

    TMainFormFields() = default;
    ~TMainFormFields() = default;
};
