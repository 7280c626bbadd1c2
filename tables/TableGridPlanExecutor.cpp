/*
 * Carries out a finished click plan on the database objects and on the grid's cells together. A
 * plan enters through applyToCategory or applyToObject; both send each cell through write, then
 * recompute the category cells, then refresh the generate icons if the plan asks for it. The
 * default mark goes its own way through applyDefault, because it also touches objects outside the
 * clicked row. Callbacks in the actions are optional and are tested before each use.
 */
#include "tables/TableGridPlanExecutor.h"
#include "model/KTVDatabase.h"

#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"

#include <QScopeGuard>

using namespace Tables;

// The grid is held by reference and must outlive the executor.
TTableGridPlanExecutor::TTableGridPlanExecutor(TTableGridModel &grid, KTVDatabasePtr database,
                                               TActions actions)
    : m_grid(grid), m_database(std::move(database)), m_actions(std::move(actions))
{}

void TTableGridPlanExecutor::show(const QList<TPlanMessage> &messages)
{
    if (!m_actions.showMessage)
        return;
    for (const TPlanMessage &message : messages)
        m_actions.showMessage(message);
}

// The column needs a property name in its definition, since that name addresses the object's
// value.
void TTableGridPlanExecutor::write(KTVTable &table, const QModelIndex &row, const TCellWrite &write)
{
    table.SetProperty(QLatin1String(definition(write.column).property), write.on);
    m_grid.setText(row, write.column, flagText(write.on));
}

void TTableGridPlanExecutor::recompute(const TClickPlan &plan)
{
    for (int column : plan.recompute)
        m_grid.updateCategoryColumn(column);
}

void TTableGridPlanExecutor::applyToCategory(const TClickPlan &plan, int category)
{
    if (plan.action != TPlanAction::SwitchCategory || plan.writes.isEmpty())
        return;
    // The clicked category cell changes first, even when there is no database to write to.
    m_grid.setText(m_grid.categoryIndex(category), plan.writes.first().column,
                   flagText(plan.writes.first().on));
    show(plan.messages);
    const KTVTablesPtr tables = m_database ? m_database->Tables() : nullptr;
    if (!tables)
        return;
    {
        // Runs when the block is left, also by an exception, so the category cells reflect the
        // object cells written so far. If the switched column is recomputed and one object was
        // skipped with "False", the "True" set above turns into an empty text.
        const auto recomputed = qScopeGuard([&] { recompute(plan); });
        for (int row = 0; row < m_grid.objectCount(category); ++row) {
            const QModelIndex index = m_grid.objectIndex(category, row);
            // Has to precede the lookup, which goes by the collection's current name.
            tables->SetCurrent(m_grid.text(index, colTableName));
            const KTVTablePtr table = tables->ItemByName(tables->CurrentName());
            if (!table)
                continue;
            for (const TCellWrite &cell : plan.writes)
                write(*table, index, cell);
        }
    }
    // Done once after the loop, not per object.
    if (plan.refreshAllGenerateIcons && m_actions.refreshGenerateIcons)
        m_actions.refreshGenerateIcons(QString());
}

void TTableGridPlanExecutor::applyToObject(const TClickPlan &plan, const QModelIndex &row,
                                           KTVTable &table)
{
    switch (plan.action) {
    case TPlanAction::SwitchObject: {
        {
            const auto recomputed = qScopeGuard([&] { recompute(plan); });
            for (const TCellWrite &cell : plan.writes)
                write(table, row, cell);
        }
        if (plan.refreshGenerateIcon && m_actions.refreshGenerateIcons)
            m_actions.refreshGenerateIcons(table.TblName());
        break;
    }
    case TPlanAction::SwitchDefault:
        applyDefault(plan, row, table);
        break;
    // These actions write nothing here, but their messages are still shown below.
    case TPlanAction::None:
    case TPlanAction::Refuse:
    case TPlanAction::SwitchCategory:
        break;
    }
    show(plan.messages);
}

void TTableGridPlanExecutor::applyDefault(const TClickPlan &plan, const QModelIndex &row,
                                          KTVTable &table)
{
    // "Default" marks at most one object of the database.
    const int count = m_database ? m_database->ObjectCount() : 0;
    // ObjectByIndex is used with 1-based positions. The clearing comes before the new mark is set,
    // or it would wipe that mark as well.
    for (int i = 1; i <= count; ++i) {
        if (const KTVTablePtr object = m_database->ObjectByIndex(i))
            object->SetTblDefault(false);
    }
    table.SetTblDefault(plan.defaultOn);
    m_grid.setText(row, colDefault, flagText(plan.defaultOn));
    if (!plan.defaultOn)
        return;
    for (int category = 0; category < m_grid.categoryCount(); ++category) {
        for (int other = 0; other < m_grid.objectCount(category); ++other) {
            const QModelIndex index = m_grid.objectIndex(category, other);
            // objectIndex returns column 0, so the clicked index is brought to that column before
            // comparing; otherwise a click in another column would never match its own row.
            if (index != row.siblingAtColumn(0))
                m_grid.setText(index, colDefault, flagText(false));
        }
    }
}
