#pragma once

#include "platform/BandedTreeGrid.h"

// The fields grid: a banded grid that tells its owner when a drag of rows ends (with or
// without a drop) and whether a drop landed on the empty area below the rows, and that keeps
// the order in which the dragged rows were selected.
class TFieldsTreeGrid : public TBandedTreeGrid
{
    Q_OBJECT

public:
    using TBandedTreeGrid::TBandedTreeGrid;

    // The names in the first column of the rows of the drag under way, in selection order.
    QStringList dragSelectionOrder() const { return m_selectionOrder; }
    bool dropOnEmptyArea() const { return m_dropOnEmptyArea; }

signals:
    void dragEnded();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;

private:
    QStringList m_selectionOrder;
    bool m_dropOnEmptyArea = false;
};
