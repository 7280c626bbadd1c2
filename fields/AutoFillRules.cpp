/*
 * Decides whether a field may fill others from its lookup, and converts between stored lists and
 * dialog rows. Targets and sources are parallel lists joined by "||", so a pair is known only by
 * its position in both. autoFillRows unpacks them and autoFillLists packs the rows again.
 */
#include "fields/AutoFillRules.h"
#include "model/KTVFields.h"

#include "model/FieldFilters.h"

namespace Fields {

bool canFillOtherFields(const KTVFieldPtr &field)
{
    if (!field || !IsLookupSelectField(field, field))
        return false;
    const QString tag = field->EditTag().toUpper();
    if (tag == QLatin1String("TEXT") && !field->ForceSelection())
        return false;
    if (tag == QLatin1String("SELECT") && field->MultipleSelection())
        return false;
    if (tag == QLatin1String("CHECKBOX") && IsStringType(field->AdoType()))
        return false;
    return !field->LinkField().isEmpty() && !field->DisplayField1().isEmpty();
}

QList<TAutoFillRow> autoFillRows(const QStringList &targets, const QStringList &sources,
                                 const QString &storedTargets, const QString &storedSources)
{
    const QStringList stored = storedTargets.split(QStringLiteral("||"));
    const QStringList storedFrom = storedSources.split(QStringLiteral("||"));
    QList<TAutoFillRow> rows;
    for (const QString &target : targets) {
        if (target.isEmpty())
            continue;
        TAutoFillRow row{target, QString()};
        const int i = stored.indexOf(target);
        // The size test covers a stored source list shorter than the target list. With targets
        // "A||B" and sources "X||Y", target B sits at 1 and takes Y; if Y is no longer offered,
        // the source stays empty.
        if (i >= 0 && i < storedFrom.size() && !storedFrom.at(i).isEmpty() &&
            sources.contains(storedFrom.at(i)))
            row.source = storedFrom.at(i);
        rows << row;
    }
    return rows;
}

TAutoFillLists autoFillLists(const QList<TAutoFillRow> &rows)
{
    QStringList targets;
    QStringList sources;
    for (const TAutoFillRow &row : rows) {
        // A half-filled row is dropped whole, because adding just one side would shift every later
        // pair.
        if (row.target.trimmed().isEmpty() || row.source.trimmed().isEmpty())
            continue;
        targets << row.target.trimmed();
        sources << row.source.trimmed();
    }
    return {targets.join(QStringLiteral("||")), sources.join(QStringLiteral("||"))};
}

} // namespace Fields
