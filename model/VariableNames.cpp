/*
 * Turns object and field names into variable names that are plain identifiers and unique ignoring
 * letter case. Both assign functions work alike: they first gather the variable names already
 * given into a lower-case set, then pass the name of each item still without one through
 * uniqueVariable, which adds its result to the same set. The gathering has to be complete before
 * the first new name is made, or a new name could equal one that a later item already holds.
 */
#include "model/VariableNames.h"

#include "model/Database.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/Table.h"
#include "model/Tables.h"

#include <QRegularExpression>

namespace Model::VariableNames {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

QString safeIdentifier(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    // Per UTF-16 unit, as the generator's regular expression replaces them.
    for (const QChar c : name) {
        // Only ASCII counts as plain; QChar's own letter test would also let accented letters
        // through. "Größe 1" becomes "Gr__e_1".
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_');
        safe.append(plain ? c : QLatin1Char('_'));
    }
    // "2024 sales" ends as "_2024_sales", and an empty name as "_".
    if (safe.isEmpty() || safe.front().isDigit())
        safe.prepend(QLatin1Char('_'));
    return safe;
}

QString uniqueVariable(const QString &name, QSet<QString> &used)
{
    const QString base = isIdentifier(name) ? name : safeIdentifier(name);
    QString candidate = base;
    // The number goes on the base, not on the last candidate: with "orders" and "orders2" taken,
    // "Orders" becomes "Orders3".
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = base + QString::number(n);
    used.insert(candidate.toLower());
    return candidate;
}

void assignObjectVariables(Database &database)
{
    const auto &tables = database.tables()->items();
    QSet<QString> used;
    for (const auto &table : tables) {
        if (!table->TblVar().isEmpty())
            used.insert(table->TblVar().toLower());
    }
    // Names that are identifiers already keep them; the ones that had to be changed come after.
    for (const bool changed : {false, true}) {
        for (const auto &table : tables) {
            // In the first pass this picks the identifiers, in the second the rest.
            if (table->TblVar().isEmpty() && isIdentifier(table->TblName()) != changed)
                table->setVar(uniqueVariable(table->TblName(), used));
        }
    }
}

void assignFieldVariables(Table &table)
{
    const auto &fields = table.fields()->items();
    QSet<QString> used;
    for (const auto &field : fields) {
        if (!field->FldVar().isEmpty())
            used.insert(field->FldVar().toLower());
    }
    for (const bool changed : {false, true}) {
        for (const auto &field : fields) {
            if (field->FldVar().isEmpty() && isIdentifier(field->Name()) != changed)
                field->SetFldVar(uniqueVariable(field->Name(), used));
        }
    }
}

} // namespace Model::VariableNames
