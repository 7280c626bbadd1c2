#pragma once

#include "model/KTVForward.h"
#include "fields/TagGridRules.h" // GetDateFormatId

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// "Set field properties...": the ticked rows of the sheet applied to every selected field.
namespace Fields {

// One editor row of the sheet: the category it stands under (empty at the top level), its
// setting id, its value and whether it is ticked.
struct TSheetRow
{
    QString category;
    QString id;
    QString value;
    bool ticked = false;
};

// For every ticked row under a category, in row order, and every selected field in selection
// order: SetProperty(id, value), "FldDtFormat" taking the format's key. Rows at the top level
// are not applied. A field name the object lacks is skipped. Returns the number of calls made;
// a failing SetProperty throws, leaving what was applied before it.
int applyFieldProperties(const KTVTablePtr &table, const QStringList &selectedFields,
                         const QList<TSheetRow> &rows, const QMap<int, QString> &dateFormats);

} // namespace Fields
