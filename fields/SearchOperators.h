#pragma once

#include "model/KTVFields.h"

#include <QString>
#include <QStringList>

namespace Fields {

// What the operator lists of the Advanced Search band depend on.
struct SearchOperatorFacts
{
    int adoType = 0;
    bool notNull = false;
    // A lookup table counts only with link table, link field and first display field set.
    QString linkTable;
    QString linkField;
    QString displayField1;
    bool lookupAllowSortSearch = false;
};

SearchOperatorFacts searchOperatorFacts(const KTVField &field);

// The operators that apply to the field, in listing order, whatever its searchability.
QStringList searchOperatorList(const SearchOperatorFacts &facts);

// The lists of the "Operator" and "Operator 2" columns. Both are empty, and the cells are not
// editable, for a field of a type that cannot be searched.
struct SearchOperatorLists
{
    QStringList operators;
    QStringList operators2; // an empty first entry, no "BETWEEN"
    bool editable = false;
};

SearchOperatorLists LoadSearchOperators(const SearchOperatorFacts &facts);
SearchOperatorLists LoadSearchOperators(const KTVField &field);

// Both operator columns show 12 rows of their lists.
constexpr int searchOperatorDropDownRows = 12;

} // namespace Fields
