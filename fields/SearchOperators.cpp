/*
 * Builds the operator choices for searching a field. The needed facts are first copied out of the
 * field, so the rules work on plain values; the type, the lookup settings and the not-null flag
 * then add groups of operators to a common base.
 */
#include "fields/SearchOperators.h"

#include "model/FieldFilters.h"
#include "fields/DataTypes.h"

namespace Fields {
namespace {

bool hasSearchableLookup(const SearchOperatorFacts &facts)
{
    return !facts.linkTable.isEmpty() && !facts.linkField.isEmpty() &&
           !facts.displayField1.isEmpty() && facts.lookupAllowSortSearch;
}

// A searchable lookup lets a non-string field take patterns, but a boolean one never does.
bool takesPatterns(const SearchOperatorFacts &facts)
{
    if (IsStringType(facts.adoType))
        return true;
    return !IsBooleanType(facts.adoType) && hasSearchableLookup(facts);
}

} // namespace

SearchOperatorFacts searchOperatorFacts(const KTVField &field)
{
    SearchOperatorFacts facts;
    facts.adoType = field.AdoType();
    facts.notNull = field.NotNull();
    facts.linkTable = field.LinkTable();
    facts.linkField = field.LinkField();
    facts.displayField1 = field.DisplayField1();
    facts.lookupAllowSortSearch = field.LookupAllowSortSearch();
    return facts;
}

QStringList searchOperatorList(const SearchOperatorFacts &facts)
{
    // A not-null boolean field gets just these three.
    QStringList list{QStringLiteral("USER SELECT"), QStringLiteral("="), QStringLiteral("<>")};
    if (!IsBooleanType(facts.adoType)) {
        list << QStringLiteral("<") << QStringLiteral("<=") << QStringLiteral(">")
             << QStringLiteral(">=") << QStringLiteral("BETWEEN");
    }
    if (takesPatterns(facts)) {
        list << QStringLiteral("LIKE") << QStringLiteral("NOT LIKE")
             << QStringLiteral("STARTS WITH") << QStringLiteral("ENDS WITH");
    }
    if (!facts.notNull)
        list << QStringLiteral("IS NULL") << QStringLiteral("IS NOT NULL");
    return list;
}

SearchOperatorLists LoadSearchOperators(const SearchOperatorFacts &facts)
{
    SearchOperatorLists lists;
    // The untouched result means empty lists and cells that cannot be edited.
    if (!IsSearchableType(facts.adoType))
        return lists;
    lists.editable = true;
    lists.operators = searchOperatorList(facts);
    lists.operators2 = lists.operators;
    // The second list is a copy, so "BETWEEN" stays in the first. The empty entry goes in last to
    // stand at index 0.
    lists.operators2.removeAll(QStringLiteral("BETWEEN"));
    lists.operators2.prepend(QString());
    return lists;
}

SearchOperatorLists LoadSearchOperators(const KTVField &field)
{
    return LoadSearchOperators(searchOperatorFacts(field));
}

} // namespace Fields
