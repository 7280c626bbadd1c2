#pragma once

#include "app/MainFormPart.h"

class QTreeView;
class TRelationshipModel;

// TMainForm's share for the master/detail panel: the "Relationships" toolbar, the grid of
// the current object's relationships with its previews, "Modify..." and the two check buttons
// that show and hide the panel and the table-specific options.
class TMainFormRelationships : public TMainFormPart<TMainFormRelationships>
{
public:
    QTreeView *tvRelationship = nullptr;
    TRelationshipModel *tblRelationship = nullptr;

    // Refills the grid from the model for the current object (disabled for a report).
    void LoadRelationships();
    void dxBarBtnRelationshipsClick(bool checked);
    void dpRelationshipsClose();
    void dxBarBtnTableOptionsClick(bool checked);
    void dpTableOptionsClose();
    void tvRelationshipFocusedRecordChanged();
    void dxBarBtnRelUpClick();
    void dxBarBtnRelDownClick();
    void dxBarBtnEditRelationshipsClick();
    void tblRelationshipAfterPost(const struct TRelationshipRow &row);

protected:
    void buildRelationshipsPanel();
    void moveFocusedRelationship(bool up);
    void setRelationshipControlsEnabled(bool enabled);
    // The panel's commands; guarded, as the window destroys its children in any order.
    QPointer<QAction> m_relUp;
    QPointer<QAction> m_relDown;
    QPointer<QAction> m_editRelationships;

    TMainFormRelationships() = default;
    ~TMainFormRelationships() = default;
};
