/*
 * Records the selection order when a drag starts and whether the drop hit empty space, both before
 * the base class acts on them. The names must be taken at the start, as the drop can alter the
 * selection.
 */
#include "fields/FieldsTreeGrid.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QScopeGuard>

void TFieldsTreeGrid::startDrag(Qt::DropActions supportedActions)
{
    m_selectionOrder.clear();
    m_dropOnEmptyArea = false;
    // QItemSelection keeps its ranges in the order they were selected.
    for (const QModelIndex &row : selectionModel()->selectedRows(0))
        m_selectionOrder << row.data().toString();
    // With no fully selected row, the current row is dragged.
    if (m_selectionOrder.isEmpty() && currentIndex().isValid())
        m_selectionOrder << currentIndex().siblingAtColumn(0).data().toString();
    // Runs after the base call on every exit, so dragEnded is emitted for a cancelled drag too.
    const auto ended = qScopeGuard([this] {
        m_selectionOrder.clear();
        emit dragEnded();
    });
    TBandedTreeGrid::startDrag(supportedActions);
}

void TFieldsTreeGrid::dropEvent(QDropEvent *event)
{
    m_dropOnEmptyArea = !indexAt(event->position().toPoint()).isValid();
    TBandedTreeGrid::dropEvent(event);
}
