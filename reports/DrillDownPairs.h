#pragma once

#include "model/KTVDatabase.h"
#include "model/KTVTables.h"

#include <QList>
#include <QString>
#include <QStringList>

// The drill-down dialog's pairs without widgets: which fields of the current report are
// sources, which fields of the detail object are targets, where the stored "||" lists land in
// the grid, and the lists the grid gives back.
namespace Reports {

// The fields of `report` that are grouped or shown (summary) or a heading, value or extended
// search field (crosstab), in field order.
QStringList drillDownSourceFields(const KTVTable &report);
// Every field name of the detail object, in field order; empty for an empty or unknown name.
QStringList drillDownTargetFields(const KTVDatabase &database, const QString &detailReport);

struct DrillDownPair
{
    QString source;
    QString target;
};

// One row per source field. The n-th stored name goes into row n when it is among the choices
// of its column; names past the last row are dropped. An empty detail report gives empty rows.
QList<DrillDownPair> placeDrillDownPairs(const QStringList &sourceChoices,
                                         const QStringList &targetChoices,
                                         const QString &detailReport, const QString &sourceFields,
                                         const QString &targetFields);

// The rows whose two cells are both filled, in row order, as the two "||" lists.
QString joinedSourceFields(const QList<DrillDownPair> &rows);
QString joinedTargetFields(const QList<DrillDownPair> &rows);

} // namespace Reports
