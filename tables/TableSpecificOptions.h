#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the Table-specific Options grid (vgTableOptions in the dock
// "Table-specific Options"), the pages of multi-page forms and the two copy-settings commands
// of the Tools menu.
class TMainFormTableSpecific : public TMainFormPart<TMainFormTableSpecific>
{
public:
    class TPropertyGrid *vgTableOptions = nullptr;

    // Step 6 of loading the option grids: vgTableOptions from the current object.
    void LoadTableSpecificOptions();
    void vgTableOptionsEditValueChanged(const QString &row, const QString &value);
    // The row "PDF": message 41 when its box becomes ticked.
    void vgrExportPDFEditPropertiesEditValueChanged(const QString &value);
    // Greys a category with its rows (read-only, collapsed) or gives them back their look.
    void SetCategoryEnabled(const QString &category, bool enabled);
    bool HasPrimaryKey(const KTVTablePtr &table) const;
    // The current object's compared options equal the project's.
    bool TableOptionsEqualGlobal() const;

    // ---- multi-page forms (tables/MultiPageCommands.cpp)
    int GetPageCount(const KTVTablePtr &table);
    bool IsMultiPage(const KTVTablePtr &table);
    void LoadMultiPageLabels();
    // Button 0 edits the labels in the "Multi-Page" dialog, button 1 opens the property editor.
    void vgrMultiPageLabelsEditPropertiesButtonClick(int buttonIndex);

    // ---- copying settings (tables/CopySettingsCommands.cpp)
    void dxBarBtnCopyTableSettingsClick();
    void dxBarBtnCopyFieldSettingsClick();

protected:
    void connectTableSpecificOptions();
    void tableOptionsUseGlobalChanged(const KTVTablePtr &table, bool useGlobal);

    TMainFormTableSpecific() = default;
    ~TMainFormTableSpecific() = default;
};
