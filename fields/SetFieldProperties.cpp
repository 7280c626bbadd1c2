/*
 * Applies sheet rows to fields by name, row by row, and counts the SetProperty calls.
 */
#include "fields/SetFieldProperties.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

namespace Fields {

int applyFieldProperties(const KTVTablePtr &table, const QStringList &selectedFields,
                         const QList<TSheetRow> &rows, const QMap<int, QString> &dateFormats)
{
    if (!table)
        return 0;
    const KTVFieldsPtr fields = table->Fields();
    int calls = 0;
    for (const TSheetRow &row : rows) {
        if (!row.ticked || row.category.isEmpty())
            continue;
        // Converted once per row, as every field gets the same value. An unknown format name
        // becomes 0.
        const QVariant value = row.id == QLatin1String("FldDtFormat")
                                   ? QVariant(GetDateFormatId(dateFormats, row.value))
                                   : QVariant(row.value);
        for (const QString &name : selectedFields) {
            const KTVFieldPtr field = fields->ItemByName(name);
            // Missing fields are not counted: two applied rows and three names, one missing,
            // return 4.
            if (!field)
                continue;
            field->SetProperty(row.id, value);
            ++calls;
        }
    }
    return calls;
}

} // namespace Fields
