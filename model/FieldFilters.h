#pragma once

#include "model/KTVForward.h"

#include <functional>

// The field filters behind the field lists of the main window: a filter gets the field under
// test and the window's current field (which may be null) and says whether the field is
// listed. A null field under test is never listed.
using TCheckFieldFunc = std::function<bool(const KTVFieldPtr &field, const KTVFieldPtr &current)>;

// ADO data type codes, grouped as the filters read them. A code above 255 is in no group.
bool IsStringType(int adoType);
bool IsLongTextType(int adoType);
bool IsNumericType(int adoType);
bool IsBooleanType(int adoType);
bool IsDateTimeType(int adoType);
bool IsBinaryType(int adoType);
bool IsUnsupportedType(int adoType);

// ADO attributes with the "updatable" bit (4) or the "updatability unknown" bit (8) set.
bool IsUpdatableAttr(int attributes);

bool IsStringField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsNumericField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsUpdatableNumericField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsUpdatableStringOrNumericField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsUpdatableSimpleField(const KTVFieldPtr &field, const KTVFieldPtr &current);
// Long text, or a string of size 0 (unlimited); and updatable.
bool IsUpdatableMemoField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsRegisterField(const KTVFieldPtr &field, const KTVFieldPtr &current);
// Neither binary nor unsupported.
bool IsLinkableField(const KTVFieldPtr &field, const KTVFieldPtr &current);
// Date/time, boolean, string or numeric.
bool IsValueField(const KTVFieldPtr &field, const KTVFieldPtr &current);
// A value field whose name differs, exactly, from the current field's; with no current
// field every value field counts.
bool IsOtherValueField(const KTVFieldPtr &field, const KTVFieldPtr &current);
bool IsPrimaryKeyField(const KTVFieldPtr &field, const KTVFieldPtr &current);
// A lookup of kind "Table" with a table, shown as a SELECT, RADIO or CHECKBOX, or as a TEXT
// that accepts list values only.
bool IsLookupSelectField(const KTVFieldPtr &field, const KTVFieldPtr &current);
