#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the object tree, current object and bookmarks.
class TMainFormObjects : public TMainFormPart<TMainFormObjects>
{
public:
    QTreeWidget *TreeView1() const;
    KTVTablePtr GetCurrentTable() const;
    KTVFieldPtr GetCurrentField() const;
    KTVChartPtr GetCurrentChart() const;
    void SetBookmark();
    void GotoBookmark();
    // Field pick lists: (name, ADO type) entries after one empty entry.
    using FieldFilter = std::function<bool(const KTVFieldPtr &, const KTVFieldPtr &)>;
    void GetFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                const FieldFilter &filter);
    void GetLnkFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld2(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld3(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                 bool needUpdatable);
    void GetFld4(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld5(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld6(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld7(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    class TObjectKindList &ObjectKindList() const;
    bool IsShowLoadedTablesOnly() const;
    bool IsLoaded(const QString &tableName) const;
    QString LoadedTables(bool includeCustomFiles) const;
    void LoadTable(const QString &name);
    void BrowseData();
    void ClearTree();
    void AddObjectNode(const KTVTablePtr &table);
    void RefreshObjectNode(const KTVTablePtr &table, QTreeWidgetItem *node);
    QTreeWidgetItem *FindObjectNode(const KTVTablePtr &table, bool select);
    void RefreshGenerateStateIcons(const QString &tableName);
    bool IsRootOrObjectSelected() const;
    void dxBarBtnShowLoadedTablesOnlyClick(bool checked);
    bool TreeView1Changing(QTreeWidgetItem *node);
    void restoreTreeSelection();
    void TreeView1Change(QTreeWidgetItem *node);
    void TreeView1Click();
    void TreeView1MouseUp(Qt::MouseButton button, const QPoint &pos);
    void TreeView1MouseMove(const QPoint &pos);
    // The right click: selects the node and opens TreeViewPopupMenu 50 ms later (Timer2).
    void TreeView1NodeContextMenu(QTreeWidgetItem *node);
    void dxBarBtnUnloadTableClick();
    void RefreshReportNode(const QString &name);
    // A category text ("Tables" ...) or "FIELD": the nodes follow the model's order.
    void UpdateTreeViewOrder(const QString &type);
    // Where the state box of an object node is drawn; empty for other nodes.
    QRect stateIconRect(QTreeWidgetItem *node) const;
    QMenu *TreeViewPopupMenu = nullptr;
    // Option controls that write straight into the project.
    void CbBxFontSizePropertiesChange(const QString &text);
    void cbMultiPageTypeChange(const QString &text);
    void UpdateStatusBar(bool clear);
    int StatusPanelImage(int index) const;
    void WMRestorePage(int pageIndex);
    bool GridsBusy() const;
    void SetGridsBusy(bool busy);
    void LoadTableSettings();
    void LoadCharts();
    void UpdateReportSourceImages();
    void dxBarBtnEditReportClick();

    // ---- the popup's and the "&Edit" menu's commands (objects/MainFormTreeCommands.cpp)
    // baseName followed by the smallest number from 1 that no object holds, ignoring case.
    QString GetNewName(const QString &baseName);
    static int GetObjectKind(const QString &kind);
    void TreeViewPopupMenuPopup();
    void dxBarBtnAddViewClick();
    void dxBarBtnAddCustomViewClick();
    void dxBarBtnEditCustomViewClick();
    void dxBarBtnAddLinkTableClick();
    // "Delete Custom View", "Drop View", "Delete Report" and "Delete Linked Table".
    void dxBarBtnDeleteCustomViewClick();
    void dxBarBtnDeleteInvalidObjectsClick();
    // Shows the linked tables dialog; tests answer it instead (true: OK).
    std::function<bool(class TfrmLinkTable &)> runLinkTableDialog;

    // ---- custom fields and custom files (objects/MainFormCustomObjects.cpp)
    void dxBarBtnAddCustomFieldClick();
    void dxBarBtnEditCustomFieldClick();
    void dxBarBtnDeleteCustomFieldClick();
    void dxBarBtnEditACustomFieldClick();
    void dxBarBtnDeleteCustomFieldsClick();
    void dxBarBtnAddFileClick();
    void dxBarBtnEditFileClick();
    void dxBarBtnDeleteFileClick();
    void dxBarBtnDeleteSettingClick();
    // Runs a settings sheet the custom field and file commands made; tests answer it instead.
    std::function<bool(class TfrmSetting &)> runCustomSheet;
    // Both menus' commands in their order; made once at start-up.
    void buildTreeCommands();

    // ---- the report commands (objects/MainFormReports.cpp)
    void dxBarBtnAddReportClick();
    void EditSummaryReport();
    // Clears the report's chart fields that no longer fit it.
    void CheckCharts(const QString &tableName);
    // Gives the add and edit report commands their handlers; made once at start-up.
    void connectReportCommands();
    // Shows the report wizard; tests answer it instead (true: OK).
    std::function<bool(class TfrmRptWiz &)> runReportWizard;
    void dxBarBtnAddReportCClick();
    void dxBarBtnAddReportDClick();
    void EditCrosstabReport();
    void EditDashboardReport();
    // Show the crosstab and dashboard dialogs; tests answer them instead (true: OK).
    std::function<bool(class TfrmCrosstab &)> runCrosstabDialog;
    std::function<bool(class TfrmDashboard &)> runDashboardDialog;

    void PageControl1Change();
    void Timer2Timer();

    // An object's Table tab on PageControl1, shown with its Fields and Events tabs.
    QWidget *TabTable = nullptr;
    // Made once at start-up: the Table tab, the tree's handlers and its search box.
    void buildObjectPages();

protected:
    std::shared_ptr<class TObjectTreeState> objectTree() const;
    QTreeWidgetItem *treeRoot() const;
    void wireObjectTree() const;
    void focusFieldRow(const KTVTablePtr &table, const QString &field);
    void selectNewObject(const QString &name, const QString &category);
    void removeRelationshipsOf(const QString &name);
    // Removes the object from the model and the kind list; false after the refusal was shown.
    bool deleteObject(const QString &name, int &code);
    // The node is about to go: the selection memory lets go of it and its children.
    void forgetNode(QTreeWidgetItem *node);
    QTreeWidgetItem *commandNode() const;
    bool runSheet(class TfrmSetting &sheet);
    void editCustomField(QObject *sender);
    void writeCustomFile(const class TfrmSetting &sheet, const KTVTablePtr &file);
    void fileSheetChecks(class TfrmSetting &sheet, const QString &current);
    // The fields grid's selected rows' field names, in selection order.
    QStringList selectedFieldNames() const;
    void syncAfterCustomField(QObject *sender);
    // The report wizard on the main window's database, with the loaded-object list.
    std::unique_ptr<class TfrmRptWiz> makeReportWizard();
    bool runWizard(class TfrmRptWiz &wizard);
    // Renames the report in the model, the kind list, its tree node and its grid row.
    void renameReport(const QString &oldName, const QString &newName, QTreeWidgetItem *node);
    // What the report dialogs read of the main window.
    struct TReportWizardServices reportDialogServices();
    std::unique_ptr<class TfrmCrosstab> makeCrosstabDialog();
    std::unique_ptr<class TfrmDashboard> makeDashboardDialog();
    // The add flow after the dialog's OK: the model's new report of `kind`, generated (and
    // shown as a report with `showReport`), written by `write`, then given its node and row.
    void addReport(const QString &name, const QString &source, const QString &kind, bool showReport,
                   const std::function<void(KTVTable &)> &write);
    // The edit flow of the current report: `run` fills and shows the dialog (false: cancelled)
    // under the bookmark, `newName` gives the dialog's name, `write` the kind's settings; then
    // the report's node and row are refreshed.
    struct TReportEdit
    {
        std::function<bool(const KTVTablePtr &)> run;
        std::function<QString()> newName;
        std::function<void(KTVTable &)> write;
        bool checkCharts = true;
        bool loadTableSettings = false;
    };
    void editReport(const TReportEdit &edit);
    mutable std::shared_ptr<class TObjectTreeState> m_objectTree;

    TMainFormObjects() = default;
    ~TMainFormObjects() = default;
};
