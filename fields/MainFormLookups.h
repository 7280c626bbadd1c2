#pragma once

#include "app/MainFormPart.h"

class TPropertyGrid;
class TfrmChildField;
class QDockWidget;

// TMainForm's share for table lookups: the Lookup Table panel (vgLookupTable) with its rows'
// editors and checks, the child lookup fields and auto-fill dialogs, the lookup services the
// panels call, and "Set field properties..." for the selected fields.
class TMainFormLookups : public TMainFormPart<TMainFormLookups>
{
public:
    TPropertyGrid *vgLookupTable = nullptr;
    QAction *dxBarBtnLookupAdvanced = nullptr;
    QAction *dxBarBtnSetFieldProp = nullptr;
    // The open child lookup fields dialog, for its popup commands; null when none is open.
    QPointer<TfrmChildField> ChildFieldForm;

    // Builds the panel's grid and toolbar into the dock. The dock is hidden at start: the panel
    // is built when it is first shown or first asked for (ensureLookupPanel).
    void buildLookupPanel(QDockWidget *dock);
    void ensureLookupPanel();
    void ShowLookupTable();
    void vgLookupTableEditValueChanged(const QString &row, const QString &value);
    // The end of an edit of "Filter".
    void vgLookupTableFilterEdited(const QString &value);
    // The checks run when a value is entered; false keeps the row's editor open.
    bool vgLookupTableValueCheck(const QString &row, const QString &value);
    void vgLookupTableButtonClick(const QString &row);
    // A row got the focus: its drop-down is filled again from the project as it is now.
    void vgLookupTableFocusedRow(const QString &row);
    // Whether the sort/search boxes show the third state (a filtered lookup).
    bool LookupSortSearchGreyed() const;

    QString GetFieldClientEvents(const KTVFieldPtr &field) const;
    // "Client side events": the field's code in the JavaScript editor, stored on OK.
    void vgrEventsEditPropertiesButtonClick();
    void UpdateChildLookupButton(const KTVFieldPtr &field);
    void SetLookupAllowAdd(const QString &value);
    void SetLookupAllowSortSearch(const QString &value);
    void SetLookupTextSearch(const QString &value);

    void vgrLinkFldEditPropertiesValidate(const QString &value);
    void vgrParentFld1EditPropertiesValidate(const QString &row, const QString &value);
    bool vgrFileNameFldEditPropertiesValidate(const QString &value);
    void vgrLinkFilterEditPropertiesButtonClick();
    void vgrAllowAddEditPropertiesButtonClick();
    void vgrAutoFillEditPropertiesButtonClick();
    // The glyph buttons of the panels' text rows: the multi-language property editor.
    void vgrLinkDispFldEditPropertiesButtonClick(int n) { propertyEditor(15 + n); }
    void vgrCustomMessagePropertiesButtonClick() { propertyEditor(20); }
    void vgrErrorMsgEditPropertiesButtonClick() { propertyEditor(4); }
    void vgrAltEditPropertiesButtonClick() { propertyEditor(5); }

    // The custom-tag rows of the Edit Tag and View Tag panels: button 0 opens the extensions
    // dialog in custom-tag mode, button 1 the HTML editor of the field's own tag.
    void vgrEditTemplatePropertiesButtonClick(int button) { customTagButtonClick(true, button); }
    void vgrViewTemplateEditPropertiesButtonClick(int button)
    {
        customTagButtonClick(false, button);
    }
    void vgrOptionTemplateEditPropertiesButtonClick();
    void vgrDateIntervalEditPropertiesCloseUp(const QString &text);
    // Connects the handlers of the tag panels' rows above once the two grids exist.
    void connectTagRowHandlers(TPropertyGrid *editTag, TPropertyGrid *viewTag);
    // The Edit Tag grid's check of an entered value; false keeps the row's editor open.
    bool editTagValueCheck(const QString &row, const QString &value);

    void dxBarBtnLookupAdvancedClick();
    void dxBarBtnRemoveChildFieldClick();
    void dxBarBtnRemoveAllChildFieldClick();
    void RefreshEditTagColumn();

    void dxBarBtnSetFieldPropClick();
    void addSetFieldPropCommand(QMenu *menu);

protected:
    void propertyEditor(int kind);
    void customTagButtonClick(bool edit, int button);
    // "Allow add" and "Auto fill" keep their check boxes drawn while another row is current.
    void showLookupCheckBoxes();
    void fillLookupDropDowns();
    // Fills one drop-down row's list; false when the row has no list of its own.
    bool fillLookupDropDown(const QString &row);
    void fillParentFieldList(int n);
    void showSortSearchState(bool filtered, bool allowSortSearch, bool textSearch);
    QStringList objectFieldNames(const QString &objectName);
    QStringList linkFieldNames(const QString &objectName);
    KTVFieldPtr sortSearchField();
    bool m_loadingLookup = false;

    TMainFormLookups() = default;
    ~TMainFormLookups() = default;
};
