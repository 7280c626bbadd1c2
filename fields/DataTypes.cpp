/*
 * Classifies ADO type codes and turns them into names and descriptions. The group tests are plain
 * code lists or ranges, while both text functions look the code up in one table and fall back when
 * a text is absent. The updatable test combines the model's own flag with the ADO attributes.
 * Nothing here keeps state, so the calls may come in any order.
 */
#include "fields/DataTypes.h"

#include "model/FieldFilters.h"

#include <algorithm>
#include <initializer_list>

namespace Fields {
namespace {

bool inCodes(int adoType, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), adoType) != codes.end();
}

// Either text may be null, so a reader must test the one it uses even after the code was found.
struct TypeEntry
{
    int code;
    const char *name;        // nullptr: the enumeration has no constant for the code
    const char *description; // nullptr: "(Unknown)" without a name
};

// 137 (adDBFileTime) has a name but no description: it reads "(Unknown)" without the name,
// as every code outside the description list does.
constexpr TypeEntry typeTable[] = {
    {0, "adEmpty", "(Unknown)"},
    {2, "adSmallInt", "2-Byte integer"},
    {3, "adInteger", "4-Byte integer"},
    {4, "adSingle", "2-Byte Real"},
    {5, "adDouble", "4-Byte Real"},
    {6, "adCurrency", "Currency"},
    {7, "adDate", "DateTime"},
    {8, "adBSTR", "Null-terminated character string (Unicode)"},
    {9, "adIDispatch", "Pointer to an IDispatch interface"},
    {10, "adError", "32-bit error code"},
    {11, "adBoolean", "Boolean"},
    {12, "adVariant", "Automation Variant"},
    {13, "adIUnknown", "Pointer to an IUnknown interface"},
    {14, "adDecimal", "Decimal"},
    {16, "adTinyInt", "1-byte signed integer"},
    {17, "adUnsignedTinyInt", "1-byte unsigned integer"},
    {18, "adUnsignedSmallInt", "2-byte unsigned integer"},
    {19, "adUnsignedInt", "4-byte unsigned integer"},
    {20, "adBigInt", "8-byte signed integer"},
    {21, "adUnsignedBigInt", "8-byte unsigned integer"},
    {64, "adFileTime",
     "64-bit value representing the number of 100-nanosecond intervals since January 1, 1601"},
    {72, "adGUID", "Globally unique identifier (GUID)"},
    {128, "adBinary", "Binary value"},
    {129, "adChar", "String"},
    {130, "adWChar", "String (Unicode)"},
    {131, "adNumeric", "Numeric"},
    {132, "adUserDefined", "User-defined variable"},
    {133, "adDBDate", "Date"},
    {134, "adDBTime", "Time"},
    {135, "adDBTimeStamp", "DateTime"},
    {136, "adChapter", "4-byte chapter value that identifies rows in a child rowset"},
    {137, "adDBFileTime", nullptr},
    {138, "adPropVariant", "Automation PROPVARIANT"},
    {139, "adVarNumeric", "Numeric value"},
    {141, nullptr, "XML"},
    {145, nullptr, "Time"},
    {146, nullptr, "DateTimeOffset"},
    {200, "adVarChar", "String"},
    {201, "adLongVarChar", "Memo"},
    {202, "adVarWChar", "String (Unicode)"},
    {203, "adLongVarWChar", "Memo (Unicode)"},
    {204, "adVarBinary", "Binary value"},
    {205, "adLongVarBinary", "Binary value"},
};

// Scans the table from the start and returns null for a code without an entry; the pointer refers
// to static data and stays valid.
const TypeEntry *findType(int adoType)
{
    const auto found = std::find_if(std::begin(typeTable), std::end(typeTable),
                                    [adoType](const TypeEntry &e) { return e.code == adoType; });
    return found == std::end(typeTable) ? nullptr : found;
}

} // namespace

bool isDateType(int adoType)
{
    return inCodes(adoType, {7, 133, 134, 135, 146});
}

// Code 145 is kept out of isDateType, so callers that must leave it out use that function instead.
bool isDateTimeType(int adoType)
{
    return isDateType(adoType) || adoType == 145;
}

// Dates, Boolean (11), currency (6), the memo types (201, 203) and the binary types are left out.
bool isPrimaryKeyType(int adoType)
{
    return inCodes(adoType,
                   {2, 3, 4, 5, 8, 14, 16, 17, 18, 19, 20, 21, 72, 129, 130, 131, 200, 202});
}

// The ranges skip codes on purpose: 9, 10, 12 and 13 fall between the tests, as do 128, 132, 136
// to 138, 204 and 205. A new type must be added here as well as to the table.
bool IsSearchableType(int adoType)
{
    return (adoType >= 2 && adoType <= 8) || adoType == 11 || adoType == 14 ||
           (adoType >= 16 && adoType <= 21) || adoType == 72 ||
           (adoType >= 129 && adoType <= 131) || (adoType >= 133 && adoType <= 135) ||
           adoType == 139 || adoType == 145 || adoType == 146 ||
           (adoType >= 200 && adoType <= 203) || adoType == 304;
}

// The model's flag wins: when it is set, the attributes are not looked at.
bool IsUpdatableField(bool notUpdatable, int attributes)
{
    return !notUpdatable && IsUpdatableAttr(attributes);
}

bool IsUpdatableField(const KTVField &field)
{
    return IsUpdatableField(field.NotUpdatable(), field.Attributes());
}

QString DataTypeToText(int adoType)
{
    const TypeEntry *entry = findType(adoType);
    // Code 141 has an entry but no name, so it takes the same path as a code that is not in the
    // table and reads "141".
    if (entry && entry->name)
        return QString::fromLatin1(entry->name);
    return QString::number(adoType);
}

QString DataTypeDescription(int adoType, bool withName)
{
    const TypeEntry *entry = findType(adoType);
    if (!entry || !entry->description)
        return QStringLiteral("(Unknown)");
    QString text = QString::fromLatin1(entry->description);
    // Going through DataTypeToText covers entries without a name: 3 gives "4-Byte integer
    // (adInteger)" and 141 gives "XML (141)".
    if (withName)
        text += QStringLiteral(" (") + DataTypeToText(adoType) + QLatin1Char(')');
    return text;
}

} // namespace Fields
