/*
 * Decides which fields a list shows, by sorting ADO type codes into groups and combining those
 * groups with the field's attributes and settings. The type tests take a bare code, and the field
 * filters build on them after checking the field for null. The filters share one signature so that
 * they fit TCheckFieldFunc, although IsOtherValueField is the one whose result depends on the
 * current field.
 */
#include "model/FieldFilters.h"
#include "model/KTVFields.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool inCodes(int adoType, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), adoType) != codes.end();
}

bool isUpdatable(const KTVField &field)
{
    return IsUpdatableAttr(field.Attributes());
}

} // namespace

// Code 72, the GUID, counts as a string here, so GUID fields pass the string filters.
bool IsStringType(int adoType)
{
    return inCodes(adoType, {8, 72, 129, 130, 200, 201, 202, 203});
}

// Both codes are also in IsStringType, so a long text passes the plain string filters too.
bool IsLongTextType(int adoType)
{
    return inCodes(adoType, {201, 203});
}

bool IsNumericType(int adoType)
{
    return inCodes(adoType, {2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139});
}

bool IsBooleanType(int adoType)
{
    return adoType == 11;
}

bool IsDateTimeType(int adoType)
{
    return inCodes(adoType, {7, 133, 134, 135, 146});
}

bool IsBinaryType(int adoType)
{
    return inCodes(adoType, {128, 204, 205});
}

bool IsUnsupportedType(int adoType)
{
    return inCodes(adoType, {0, 9, 10, 12, 13, 132});
}

bool IsUpdatableAttr(int attributes)
{
    // Either bit is enough. Attributes of 100 hold bit 4 and pass, while 16 holds neither bit and
    // fails.
    return (attributes & (4 | 8)) != 0;
}

bool IsStringField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && IsStringType(field->AdoType());
}

bool IsNumericField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && IsNumericType(field->AdoType());
}

bool IsUpdatableNumericField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && IsNumericType(field->AdoType()) && isUpdatable(*field);
}

bool IsUpdatableStringOrNumericField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && (IsStringType(field->AdoType()) || IsNumericType(field->AdoType())) &&
           isUpdatable(*field);
}

bool IsUpdatableSimpleField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    if (!field)
        return false;
    const int type = field->AdoType();
    // Date/time and binary fields are left out even when they are updatable.
    return (IsBooleanType(type) || IsStringType(type) || IsNumericType(type)) &&
           isUpdatable(*field);
}

bool IsUpdatableMemoField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    if (!field)
        return false;
    const int type = field->AdoType();
    // A field of type 200 is a memo with size 0 but not with size 50, whereas type 201 is one at
    // any size.
    const bool memo = IsLongTextType(type) || (IsStringType(type) && field->Size() == 0);
    return memo && isUpdatable(*field);
}

bool IsRegisterField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && field->OnRegisterPage();
}

bool IsLinkableField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    // This works by exclusion, so a code that belongs to no group passes here, although
    // IsValueField rejects it.
    return field && !IsBinaryType(field->AdoType()) && !IsUnsupportedType(field->AdoType());
}

bool IsValueField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    if (!field)
        return false;
    const int type = field->AdoType();
    return IsDateTimeType(type) || IsBooleanType(type) || IsStringType(type) || IsNumericType(type);
}

bool IsOtherValueField(const KTVFieldPtr &field, const KTVFieldPtr &current)
{
    // IsValueField comes first because it rejects a null field before Name() is called on it. The
    // names are compared with case, so "Id" and "ID" are two fields.
    return IsValueField(field, current) && (!current || field->Name() != current->Name());
}

bool IsPrimaryKeyField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    return field && field->IsPrimaryKey();
}

bool IsLookupSelectField(const KTVFieldPtr &field, const KTVFieldPtr &)
{
    if (!field || field->LookupKind() != QLatin1String("Table") || field->LinkTable().isEmpty())
        return false;
    const QString tag = field->EditTag();
    // A TEXT field without ForceSelection accepts free input and is therefore not listed. The tag
    // is compared in upper case, the form Field::setValue stores.
    return (tag == QLatin1String("TEXT") && field->ForceSelection()) ||
           tag == QLatin1String("SELECT") || tag == QLatin1String("RADIO") ||
           tag == QLatin1String("CHECKBOX");
}
