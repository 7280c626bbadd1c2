/*
 * Fills pick lists with the field names and types of one object. GetFld does the work, and the
 * other methods only choose the filter that decides which fields are offered.
 */
#include "objects/FieldLists.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

TFieldLists::TFieldLists(TCurrentObject &current, const TObjectKindList &kinds)
    : m_current(current), m_kinds(kinds)
{}

void TFieldLists::GetFld(const QString &tableName, TFieldList &list,
                         const TCheckFieldFunc &filter) const
{
    // Read before the other object is looked up, because the filter compares each candidate with
    // the field that was current when the call came.
    const KTVFieldPtr currentField = m_current.GetCurrentField();
    list.clear();
    // The blank entry goes in before the early returns, so an unknown object gives a list of one
    // entry, not an empty one.
    list.append({QString(), QVariant()});
    const KTVDatabasePtr db = m_current.database();
    if (tableName.isEmpty() || !db || m_kinds.indexOf(tableName) < 0)
        return;
    // Puts the current object and field back on every way out, including an exception from the
    // filter.
    TBookmarkScope bookmark(m_current);
    const KTVTablePtr table = db->TableByName(tableName);
    const KTVFieldsPtr fields = table ? table->Fields() : nullptr;
    if (!fields)
        return;
    // The model's lists count from 1 up to and including Count().
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (!field)
            continue;
        // An empty filter lets every field in.
        if (!filter || filter(field, currentField))
            list.append({field->Name(), field->AdoType()});
    }
}

void TFieldLists::GetLnkFld(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsLinkableField);
}

void TFieldLists::GetFld2(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsLookupSelectField);
}

void TFieldLists::GetFld3(const QString &tableName, TFieldList &list, bool needUpdatable) const
{
    GetFld(tableName, list, needUpdatable ? IsUpdatableNumericField : IsNumericField);
}

void TFieldLists::GetFld4(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsUpdatableSimpleField);
}

void TFieldLists::GetFld5(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsRegisterField);
}

void TFieldLists::GetFld6(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsUpdatableMemoField);
}

void TFieldLists::GetFld7(const QString &tableName, TFieldList &list) const
{
    GetFld(tableName, list, IsUpdatableStringOrNumericField);
}
