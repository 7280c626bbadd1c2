/*
 * Declares the main form's side of the fields grid, its unsupported-fields companion and the tag
 * and user-value panels beneath it, as a base class built on TMainFormPart. Widgets are raw
 * pointers that start null, so code in the lookup part tests them before use. A cell is addressed
 * by its row and by FieldGridIndex of a designed column name, so callers hold no fixed column
 * numbers. The search operator lists are shared state: the lookup part calls LoadSearchOperators
 * for a field first and reads the lists through their accessors afterwards.
 */
#pragma once

#include "app/MainFormPart.h"
#include "fields/TagGridRules.h"

#include <QSet>

// TMainForm's share for the fields grid and the unsupported-fields grid.
class TMainFormFields : public TMainFormPart<TMainFormFields>
{
public:
    // Null until the grid exists. The class keyword declares the type in place, so this header
    // needs no include for it; a source file that calls its methods must include the grid's own
    // header.
    class TBandedTreeGrid *tlFields = nullptr;
    QTreeWidget *UnSupFieldGrid = nullptr;
    QMenu *FieldGridPopupMenu = nullptr;
    // Can be null, since the member starts that way. Users of the model test it before they ask
    // for an item, and test the item too, as a cell may have none.
    class QStandardItemModel *FieldGridModel() const { return m_fieldGridModel; }
    // The column-index registry: a column's position by its designed name; -1 when unknown.
    int FieldGridIndex(const QString &columnName) const;
    bool FieldGridReportMode() const { return m_fieldGridReportMode; }
    const QStringList &AutoUpdateValueItems() const { return m_autoUpdateValueItems; }
    // The reference follows the member, so a later refill changes what a holder of it sees.
    // SetLookupAllowSortSearch copies both operator lists into its own table before it walks them.
    const QStringList &SearchOperatorItems() const { return m_searchOperatorItems; }
    const QStringList &SearchOperator2Items() const { return m_searchOperator2Items; }
    void tlFieldsEditValueChanged(const QModelIndex &index, const QString &text);
    void tlFieldsEdited(const QModelIndex &index, const QString &text);
    void tlFieldsFocusedNodeChanged(const QModelIndex &current);
    // How many times the panels followed a focused row: a caller that moves the focus sees
    // whether the grid's own handling already did.
    int FocusedNodeChanges() const { return m_focusedNodeChanges; }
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
    // Only records the number; no column is resized by the call itself. The tag is 0 until a
    // caller sets one.
    void SetWidthCommandTag(int tag) { m_widthCommandTag = tag; }
    // The field must already carry its new settings when this is called: SetLookupAllowSortSearch
    // stores the flag, calls this, and then compares the field's operators with the lists.
    void LoadSearchOperators(const KTVFieldPtr &field);
    // The lookup filter passes the same id from both of its ways in, the typed cell and the
    // builder dialog.
    void ShowExpressionHint(const QString &value, int id);
    void SyncTagToolbar(const QString &tag, bool reshow);
    void SyncTagToolbars();
    void ReShowTab();
    void ShowFieldProperties();
    // The lookup part's propertyEditor calls this only while there is both a current table and a
    // current field.
    void ShowPropertyEditor(int kind);
    void cbPagerStyleChange(int itemIndex);

    // ---- the Edit Tag and View Tag panels, the User Values panel (fields/MainFormTagPanels.cpp,
    // ---- fields/MainFormUserValues.cpp)
    class TPropertyGrid *vgEditTag = nullptr;
    // Like vgEditTag, null until built. customTagButtonClick stores the chosen tag in the model
    // even without a grid and then skips only the update of the row.
    class TPropertyGrid *vgViewTag = nullptr;
    QToolBar *EditTagBar = nullptr; // "EditTag"
    QToolBar *ViewAsBar = nullptr;  // "ViewAs"
    QToolBar *ValueBar = nullptr;   // "Value"
    QLabel *lbEditTagNA = nullptr;
    QLabel *lbViewTagNA = nullptr;
    QTreeWidget *tlUserValues = nullptr;
    // The lower pane below tlFields that holds the four field panels.
    class QMainWindow *spFieldDockSite = nullptr;
    int GetTagKind(const QString &tag) const;
    QString GetSelectedTag(const QString &barName) const;
    void UpdateTagToolbar(const QString &barName, const QString &tag, bool disableAll,
                          bool fileEnabled, bool exclusive);
    void EditTagBtnChange(QAction *sender);
    // The eight edit pages share one loader, and each wrapper only supplies the page name. The
    // names are plain literals that do not go through tr(), so the loader gets the same text in
    // every interface language.
    void TabTextShow() { loadEditTagPage(QStringLiteral("Text")); }
    void TabPwdShow() { loadEditTagPage(QStringLiteral("Password")); }
    void TabRadioShow() { loadEditTagPage(QStringLiteral("Radio")); }
    void TabCheckboxShow() { loadEditTagPage(QStringLiteral("Checkbox")); }
    void TabSelectShow() { loadEditTagPage(QStringLiteral("Select")); }
    void TabTextAreaShow() { loadEditTagPage(QStringLiteral("TextArea")); }
    void TabFileShow() { loadEditTagPage(QStringLiteral("File")); }
    void TabHiddenShow() { loadEditTagPage(QStringLiteral("Hidden")); }
    // The view pages have a loader of their own; the same rule holds for their names, including
    // the space in "Formatted Text".
    void TabImageShow() { loadViewTagPage(QStringLiteral("Image")); }
    void TabFmtTextShow() { loadViewTagPage(QStringLiteral("Formatted Text")); }
    void dpViewTagClose();
    void dpEditTagClose();
    void dxBarBtnViewTagClick(bool down);
    void dxBarBtnEditTagClick(bool down);
    bool dxBarManager1Docking(const QString &toolbarName) const;
    void AddValidationNode(const QString &tag);
    void TabValidateShow();
    void LoadUserValues(QTreeWidget *list);
    void UpdateUserValues();
    void tlUserValuesEditValueChanged(QTreeWidgetItem *item, int column);
    void dxBarBtnAddClick();
    void dxBarBtnRemoveClick();
    void dxBarBtnUpClick();
    void dxBarDownClick();
    void dxBarBtnTranslateClick();
    // The status hint of a control under the mouse: panel 5, cleared by Timer1 5 s later.
    void ShowHoverHint(QWidget *control, const QString &hint);

    // ---- the Edit Tag and View Tag grids' rows (fields/MainFormTagGrids.cpp)
    void vgEditTagEditValueChanged(const QString &row, const QString &value);
    void vgViewTagEditValueChanged(const QString &row, const QString &value);
    // An edit of a row ended (the focus left it); serves both grids.
    void vgViewTagEdited(class TPropertyGrid *grid, const QString &row);
    void vgEditTagItemChanged(const QString &row);
    void vgViewTagItemChanged(const QString &row);
    void ShowViewTagFormatRows(const QString &format);
    int GetDateFormatId(const QString &name) const;
    // The "Validate" drop-down: the built-in types, then "CustomValidationFunctions".
    void LoadValidationList();
    void ValidationTypeChanged(bool builtIn);
    bool ShowDateTimePicker(KTVFieldPtr field) const;
    void UpdateRelativePeriods(const QString &name, bool on);
    void SetRelativePeriodRow(const QString &row, const QString &name);
    bool CanShowRelativePeriods(bool flag) const;

    // ---- field order and the row menu (fields/MainFormFieldOrder.cpp)
    QMenu *FieldGridMultiSelectPopupMenu = nullptr;
    bool tlFieldsBeginDragNode();
    void tlFieldsDragDrop(const QStringList &movedInSelection, bool onEmptyArea, int toRow);
    void tlFieldsEndDrag();
    void SaveFieldOrder();
    bool tlFieldsCompare(int rowA, int rowB);
    void tlFieldsSorted();
    void FieldGridMultiSelectPopupMenuPopup();
    int FieldGridTag() const { return m_fieldGridTag; }

    void LoadAutoUpdateValueList();
    // The lookup part passes false for clear when it reloads after setting properties on the
    // selected fields. It does so from a scope guard, so the reload runs even when applying a
    // property throws.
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
    void ensureFieldPanels();
    void placeFieldPanels();
    void buildTagBar(QToolBar *bar, const QStringList &captions);
    void buildTagGrid(class TPropertyGrid *grid, bool editGrid);
    void buildUserValuesPanel(QDockWidget *dock);
    void buildFieldRowMenu();
    void loadEditTagPage(const QString &page);
    void loadViewTagPage(const QString &page);
    void showSidePanels(bool userValues, bool lookupTable);
    void applyLowerPaneRule();
    void closeUserValueEditor();
    void connectTagGrids();
    void markIntegerRow(const QString &row, bool invalid);
    void lookupSwitchChanged(KTVField &field, bool table);
    void validateChosen(KTVField &field, const QString &chosen);
    void loadViewFormatRows(const KTVField &field);
    Fields::TGroupingFacts groupingFacts(const KTVField &field) const;
    // A set of row names, so several rows can be marked at once and marking one twice leaves a
    // single entry.
    QSet<QString> m_invalidIntegerRows;
    bool m_loadingTagGrid = false;
    QStringList m_keptUserValueParts;
    bool m_loadingUserValues = false;
    // The tag of an extension the current field has, shown by name in place of a page.
    QString m_extensionEditTag;
    QString m_extensionViewTag;
    int m_fieldGridTag = 0;
    bool m_fieldDragStarted = false;
    class QStandardItemModel *m_fieldGridModel = nullptr;
    QList<int> m_fieldGridIndexes;
    // This list and the two operator lists are empty at first, so a lookup in them finds nothing
    // before they are filled.
    QStringList m_autoUpdateValueItems;
    QStringList m_searchOperatorItems;
    QStringList m_searchOperator2Items;
    bool m_fieldGridReportMode = false;
    int m_fieldGridColumn = 0;
    // A running count and not a flag: a caller compares two readings and has nothing to reset.
    int m_focusedNodeChanges = 0;
    int m_widthCommandTag = 0;

    // Constructor and destructor are protected, so the class exists only as a base of another one,
    // and outside code cannot delete an object through a pointer to this type.
    TMainFormFields() = default;
    ~TMainFormFields() = default;
};
