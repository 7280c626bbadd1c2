#pragma once

#include "app/MainFormPart.h"

class QPoint;
class TPropertyGrid;

// TMainForm's share for the Charts tab: the chart list ctChart with its toolbar, and the page
// control pcChart with the chart property grid inspChart ("General") and the options grid
// vgChartAdvanced ("Advanced", filled by the chart options share). The selected node is the
// model's current chart; every grid change is written straight into it.
class TMainFormCharts : public TMainFormPart<TMainFormCharts>
{
public:
    QTreeWidget *ctChart = nullptr;
    QToolBar *ChartBar = nullptr;
    QTabWidget *pcChart = nullptr;
    TPropertyGrid *inspChart = nullptr;
    TPropertyGrid *vgChartAdvanced = nullptr;

    // The charts page's part of LoadCharts: field lists, chart list, first chart loaded.
    void LoadChartList(const KTVTablePtr &table);
    void AddChart(const KTVChartPtr &chart, bool load);
    void UpdateChartGrid();
    void ClearChartGrid();
    QString GetNewChartName() const;
    void MoveChart(bool moveUp);
    // The charts of a report after the report changed (the report editors' CheckCharts).
    void CheckReportCharts(const QString &tableName);

    void ctChartChange(QTreeWidgetItem *node);
    // True when the click was on a node's state image (and flipped its chart's Show).
    bool ctChartMouseUp(const QPoint &position);
    // Where a node's state image is drawn (the mouse handler's and the tests' measure).
    QRect chartStateImageRect(QTreeWidgetItem *node) const;
    void dxBarBtnAddChartClick();
    void dxBarBtnRemoveChartClick();
    void dxBarBtnMoveUpChartClick();
    void dxBarBtnMoveDownChartClick();
    void dxBarBtnCopyChartClick();

    void LoadChart(const KTVChartPtr &chart);
    void LoadChartType(const KTVChartPtr &chart, int reportType);
    void LoadChartSeriesType(const KTVChartPtr &chart);
    void inspChartEditValueChanged(const QString &row, const QString &text);
    // The end of a "Name" edit: the rename, and the caption following the name.
    void inspChartEdited(const QString &row, const QString &text);

    void rChartCaptionEditPropertiesButtonClick();
    void rChartXCaptionEditPropertiesButtonClick();
    void rChartYCaptionEditPropertiesButtonClick();
    void rChartYCaption2EditPropertiesButtonClick();
    void rChartConfigEditPropertiesButtonClick();
    void rChartDetailReportEditPropertiesButtonClick();

    // "Caption", "RowID", "ColumnID" or "GroupBy" of a field of the current object.
    QVariant GetFieldProperty(const QString &fieldName, const QString &property);

    // The chart list's field lists, as LoadChartList filled them.
    const QStringList &ChartCategoryFields() const { return m_categoryFields; }
    const QStringList &ChartValueFields() const { return m_valueFields; }
    const QStringList &ChartSeriesFields() const { return m_seriesFields; }

private:
    void buildChartsPage();
    void buildChartBar(QWidget *parent);
    void buildChartGrid();
    void connectChartGrid();
    void fillChartFieldLists(const KTVTable &table);
    void applyChartFieldLists();
    void loadChartRows(const KTVTable &table, const KTVChart &chart);
    void applyChartLayout(const KTVChart &chart);
    void writeChartCaption(KTVTable &table, KTVChart &chart, const QString &caption);
    void renameChart(KTVTable &table, KTVChart &chart, const QString &newName);
    void inspChartButtonClick(const QString &row);
    void openChartCaptionEditor(int kind);
    void selectChartNode(const QString &name);
    void setChartNodeState(QTreeWidgetItem *node, bool shown);
    QTreeWidgetItem *chartNode(const QString &name) const;
    KTVChartPtr currentGridChart() const;
    void repaintChartGrid();

    QStringList m_categoryFields;
    QStringList m_valueFields;
    QStringList m_seriesFields;
    bool m_loadingChart = false;
};
