/*
 * Builds the text of an object's sort order. The overload for a table collects the fields with a
 * usable sort position and passes them to the list overload, which puts them in order and formats
 * them.
 */
#include "tables/TableSortText.h"

#include "model/KTVTables.h"
#include "model/KTVFields.h"
#include "database/DbTypes.h"

namespace Tables {

namespace {

constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 6;

} // namespace

QString sortText(const QList<TSortField> &fields, const std::pair<QString, QString> &quotes)
{
    QStringList parts;
    // Walking the positions outside and the fields inside sorts without a sort call: a at 2 with
    // "DESC" and b at 1 give b ASC, a DESC. Gaps are skipped.
    for (int position = kFirstPosition; position <= kLastPosition; ++position) {
        for (const TSortField &field : fields) {
            if (field.position != position)
                continue;
            // The model keeps "DESC" or anything else for ascending; the text names both.
            const QString direction =
                field.direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("DESC")
                    : QStringLiteral("ASC");
            parts << Database::quoteIdentifier(field.name, quotes) + QLatin1Char(' ') + direction;
            // Stops at the first match, so a second field with the same position is left out.
            break;
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString sortText(const KTVTable *table, const std::pair<QString, QString> &quotes)
{
    if (!table)
        return {};
    const KTVFieldsPtr fields = table->Fields();
    QList<TSortField> sorted;
    const int count = fields ? fields->Count() : 0;
    // Item counts from 1, hence the inclusive end.
    for (int i = 1; i <= count; ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (field && field->SortPosition() >= kFirstPosition &&
            field->SortPosition() <= kLastPosition)
            sorted.append({field->Name(), field->SortPosition(), field->SortOrder()});
    }
    return sortText(sorted, quotes);
}

} // namespace Tables
