/*
 * Runs the field filters on small made-up fields and compares each answer with a fixed
 * expectation. The helper field() builds a column from a type code, attribute bits and a size; a
 * filter gets it as first argument and the current field, or null, as second. Most tests walk a
 * table of cases and put the case name in SCOPED_TRACE, so that a failing row can be told from its
 * neighbours. Fields are built afresh inside each test, so the order of the tests does not matter.
 */
#include "model/FieldFilters.h"

#include "model/Field.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Either bit is enough for the updatable filters: 4 and 8 both pass below, while 0 and 0x10 | 0x20
// = 48, which holds neither bit, are refused.
constexpr int updatable = 4;
constexpr int updatabilityUnknown = 8;

// The defaults give a writable field of non-zero size, so a test that passes only a type code gets
// an answer that depends on the type. Size 0 has to be asked for, because it turns a string into a
// memo.
std::shared_ptr<Model::Field> field(int adoType, int attributes = updatable, int size = 50)
{
    auto made = std::make_shared<Model::Field>(QStringLiteral("F"));
    made->SetAdoType(adoType);
    made->SetAttributes(attributes);
    made->SetSize(size);
    return made;
}

struct TypeCase
{
    const char *name;
    int adoType;
    int attributes;
    int size;
    bool expected;
};

// The range is half open, as with standard iterators: end is not read. The current field is null
// because these cases depend on the candidate alone.
void expectFilter(const TCheckFieldFunc &filter, const TypeCase *begin, const TypeCase *end)
{
    for (const TypeCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(filter(field(c->adoType, c->attributes, c->size), nullptr), c->expected);
    }
}

// Catches a long text or an unlimited string missed, a sized string taken for a memo, or the
// updatable test ignoring the "unknown" bit.
TEST(FieldFiltersTest, IsUpdatableMemoFieldTakesLongTextAndUnlimitedStrings)
{
    // Size decides only for the plain string types: 200 is a memo at size 0 but not at 255, 201 is
    // one even at 65535, and 3 is none at size 0.
    const TypeCase cases[] = {
        {"VarChar of size 0", 200, updatable, 0, true},
        {"VarChar of size 255", 200, updatable, 255, false},
        {"LongVarChar", 201, updatable, 65535, true},
        {"LongVarWChar", 203, updatabilityUnknown, 0, true},
        {"WChar of size 0", 130, updatable, 0, true},
        {"not updatable", 201, 0, 0, false},
        {"other attribute bits only", 201, 0x10 | 0x20, 0, false},
        {"Integer of size 0", 3, updatable, 0, false},
        {"LongVarBinary", 205, updatable, 0, false},
    };
    expectFilter(IsUpdatableMemoField, std::begin(cases), std::end(cases));
}

// Catches a code left out of, or added to, the string, numeric, boolean, date/time, binary
// and unsupported sets that the filters read.
TEST(FieldFiltersTest, TypeFiltersFollowTheTypeSets)
{
    // Here the filter varies from row to row, while attributes and size keep the defaults of
    // field(), so the type code alone decides.
    struct FilterCase
    {
        const char *name;
        TCheckFieldFunc filter;
        int adoType;
        bool expected;
    };
    // The two rows with 200 + 256 = 456 guard against a code cut to its low byte, which would be
    // 200 and pass as a string. The linkable test works by exclusion, so a code in no set is
    // accepted there.
    const FilterCase cases[] = {
        {"GUID is a string", IsStringField, 72, true},
        {"BSTR is a string", IsStringField, 8, true},
        {"Integer is no string", IsStringField, 3, false},
        {"Currency is numeric", IsNumericField, 6, true},
        {"VarNumeric is numeric", IsNumericField, 139, true},
        {"UnsignedBigInt is numeric", IsNumericField, 21, true},
        {"Boolean is not numeric", IsNumericField, 11, false},
        {"a code above 255 is in no set", IsLinkableField, 200 + 256, true},
        {"a code above 255 is no string", IsStringField, 200 + 256, false},
        {"VarBinary is not linkable", IsLinkableField, 204, false},
        {"Variant is not linkable", IsLinkableField, 12, false},
        {"Empty is not linkable", IsLinkableField, 0, false},
        {"Date is linkable", IsLinkableField, 7, true},
        {"time-zone date-time is a value", IsValueField, 146, true},
        {"Boolean is a value", IsValueField, 11, true},
        {"Binary is no value", IsValueField, 128, false},
        {"Boolean is simple", IsUpdatableSimpleField, 11, true},
        {"Date is not simple", IsUpdatableSimpleField, 135, false},
        {"Char is string or numeric", IsUpdatableStringOrNumericField, 129, true},
        {"Boolean is neither", IsUpdatableStringOrNumericField, 11, false},
        {"Decimal is updatable numeric", IsUpdatableNumericField, 14, true},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter(field(c.adoType), nullptr), c.expected);
    }
}

// Catches an "updatable" filter that lists fields the database will not write.
TEST(FieldFiltersTest, UpdatableFiltersRefuseFieldsThatCannotBeWritten)
{
    for (const TCheckFieldFunc &filter :
         {TCheckFieldFunc(IsUpdatableNumericField), TCheckFieldFunc(IsUpdatableSimpleField),
          TCheckFieldFunc(IsUpdatableStringOrNumericField)}) {
        // Type 3 suits all three filters, so only the attributes can make the answers differ: 0 is
        // refused and 8 is accepted.
        EXPECT_FALSE(filter(field(3, 0), nullptr));
        EXPECT_TRUE(filter(field(3, updatabilityUnknown), nullptr));
    }
}

// Catches the current field compared ignoring case, or a crash when there is no current field.
TEST(FieldFiltersTest, IsOtherValueFieldLeavesOutTheCurrentFieldByExactName)
{
    // Candidate and current field are separate objects of the same type, so the match has to come
    // from the name and not from the pointer.
    auto candidate = field(200);
    candidate->SetName(QStringLiteral("Name"));
    auto current = field(200);
    current->SetName(QStringLiteral("Name"));
    EXPECT_FALSE(IsOtherValueField(candidate, current));
    current->SetName(QStringLiteral("NAME"));
    EXPECT_TRUE(IsOtherValueField(candidate, current));
    EXPECT_TRUE(IsOtherValueField(candidate, nullptr));
    // Without a current field the value test still applies: 205 is binary and stays out.
    EXPECT_FALSE(IsOtherValueField(field(205), nullptr));
}

// Catches the key and register flags read from the wrong property.
TEST(FieldFiltersTest, FlagFiltersReadTheirFlags)
{
    // Each flag is checked before and after it is set, so a filter with a constant answer fails.
    auto key = field(3);
    EXPECT_FALSE(IsPrimaryKeyField(key, nullptr));
    key->SetIsPrimaryKey(true);
    EXPECT_TRUE(IsPrimaryKeyField(key, nullptr));
    auto registered = field(200);
    EXPECT_FALSE(IsRegisterField(registered, nullptr));
    registered->SetOnRegisterPage(true);
    EXPECT_TRUE(IsRegisterField(registered, nullptr));
}

struct LookupCase
{
    const char *name;
    const char *kind;
    const char *table;
    const char *tag;
    bool forceSelection;
    bool expected;
};

// Catches a TEXT lookup listed without forced selection, a lookup without a table, or a
// lookup of another kind.
TEST(FieldFiltersTest, IsLookupSelectFieldNeedsATableLookupShownAsAList)
{
    // Each refused row breaks a single condition. Forced selection helps only the TEXT tag: the
    // TEXTAREA row has it on and is still refused.
    const LookupCase cases[] = {
        {"select", "Table", "customers", "SELECT", false, true},
        {"radio", "Table", "customers", "RADIO", false, true},
        {"checkbox", "Table", "customers", "CHECKBOX", false, true},
        {"text with forced selection", "Table", "customers", "TEXT", true, true},
        {"free text", "Table", "customers", "TEXT", false, false},
        {"no lookup table", "Table", "", "SELECT", false, false},
        {"list of values", "Values", "customers", "SELECT", false, false},
        {"textarea", "Table", "customers", "TEXTAREA", true, false},
    };
    for (const LookupCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row keeps settings of the previous row from leaking into this one.
        auto lookup = field(3);
        lookup->SetLookupKind(QString::fromUtf8(c.kind));
        lookup->SetLinkTable(QString::fromUtf8(c.table));
        lookup->SetEditTag(QString::fromUtf8(c.tag));
        lookup->SetForceSelection(c.forceSelection);
        EXPECT_EQ(IsLookupSelectField(lookup, nullptr), c.expected);
    }
}

// Catches a filter that dereferences a missing field.
TEST(FieldFiltersTest, NoFieldIsNeverListed)
{
    // Both arguments are null, so IsOtherValueField must also check the candidate before it
    // compares names.
    for (const TCheckFieldFunc &filter :
         {TCheckFieldFunc(IsStringField), TCheckFieldFunc(IsUpdatableMemoField),
          TCheckFieldFunc(IsOtherValueField), TCheckFieldFunc(IsLookupSelectField),
          TCheckFieldFunc(IsPrimaryKeyField), TCheckFieldFunc(IsLinkableField)}) {
        EXPECT_FALSE(filter(nullptr, nullptr));
    }
}

} // namespace
