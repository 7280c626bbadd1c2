#pragma once

#include "model/KTVTables.h"
#include "tables/TableGridRules.h"

#include <QModelIndex>

#include <functional>

class TTableGridModel;

// Applies a click plan of the tables grid to the objects and the grid's cells. The caller
// makes the clicked object current first and restores the current object afterwards; a model
// error ends the work where it happens, after the category cells were recomputed from what
// was written, so that the grid shows what the model holds.
class TTableGridPlanExecutor
{
public:
    struct TActions
    {
        std::function<void(const Tables::TPlanMessage &)> showMessage;
        // The generate state icon of one object, or of all objects for the empty name.
        std::function<void(const QString &objectName)> refreshGenerateIcons;
    };

    TTableGridPlanExecutor(TTableGridModel &grid, KTVDatabasePtr database, TActions actions);

    // A category row: each object row in turn becomes current and takes the writes.
    void applyToCategory(const Tables::TClickPlan &plan, int category);
    // An object row whose object is `table`.
    void applyToObject(const Tables::TClickPlan &plan, const QModelIndex &row, KTVTable &table);
    // The plan's messages alone (a refused click).
    void showMessages(const Tables::TClickPlan &plan) { show(plan.messages); }

private:
    void write(KTVTable &table, const QModelIndex &row, const Tables::TCellWrite &write);
    void applyDefault(const Tables::TClickPlan &plan, const QModelIndex &row, KTVTable &table);
    void recompute(const Tables::TClickPlan &plan);
    void show(const QList<Tables::TPlanMessage> &messages);

    TTableGridModel &m_grid;
    KTVDatabasePtr m_database;
    TActions m_actions;
};
