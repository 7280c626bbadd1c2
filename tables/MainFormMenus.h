#pragma once

#include "app/MainFormPart.h"
#include "tables/MenuEditorRows.h"

#include <functional>
#include <memory>

class TfrmDbTree;

// TMainForm's share for the menu editor: the Tools command "&Menu Editor", the rows it edits
// (tblMenu) and how they reach the project.
class TMainFormMenus : public TMainFormPart<TMainFormMenus>
{
public:
    void dxBarBtnMenuEditorClick();
    // Writes tblMenu into the project; one error box names the items that were not written.
    void SaveMenuItems();
    void tblMenuNewRecord(Tables::TTreeRows::Row &row);
    Tables::TTreeRows &tblMenu() { return m_tblMenu; }
    // The dialog's commands that work on tblMenu and the project.
    void miImportClick(TfrmDbTree &dialog);
    void miDeleteImportClick(TfrmDbTree &dialog);
    void ReloadMenuItems(TfrmDbTree &dialog);
    // What the editor reads and writes of the project; by default the model itself. Tests put
    // a wrapper of the model in its place.
    void setMenuStoreFactory(std::function<std::unique_ptr<Tables::TMenuStore>()> factory)
    {
        m_menuStoreFactory = std::move(factory);
    }

protected:
    void connectMenuEditor();
    std::unique_ptr<Tables::TMenuStore> menuStore();
    void configureMenuEditor(TfrmDbTree &dialog);

    Tables::TTreeRows m_tblMenu;
    std::function<std::unique_ptr<Tables::TMenuStore>()> m_menuStoreFactory;

    TMainFormMenus() = default;
    ~TMainFormMenus() = default;
};
