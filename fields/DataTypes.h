#pragma once

#include "model/KTVFields.h"

#include <QString>

// ADO data type codes of fields as the fields grid and its panels group, name and describe
// them. The string, numeric, binary and Boolean groups are the ones of model/FieldFilters.h.
namespace Fields {

// 7, 133, 134, 135 and 146.
bool isDateType(int adoType);
// The date types and 145 (time).
bool isDateTimeType(int adoType);
// Codes a primary key may have; the Primary Key cell offers a tick only for these.
bool isPrimaryKeyType(int adoType);
// Codes that the search columns of the grid (operators, defaults, search flags) apply to.
bool IsSearchableType(int adoType);

// Not flagged NotUpdatable by the model, and the ADO attributes have bit 4 or bit 8.
bool IsUpdatableField(bool notUpdatable, int attributes);
bool IsUpdatableField(const KTVField &field);

// The ADO enumeration's constant name ("adInteger"), or the code's decimal digits for a code
// the enumeration lacks.
QString DataTypeToText(int adoType);

// The description of the code; with withName " (" + name + ")" is appended, but only for
// codes that have a description. Unknown codes read "(Unknown)".
QString DataTypeDescription(int adoType, bool withName);

} // namespace Fields
