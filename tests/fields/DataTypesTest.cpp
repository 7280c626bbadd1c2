#include "fields/DataTypes.h"

#include "model/Field.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    int code;
    const char *name;
};

// Catches a wrong or missing enumeration name, or a name given to a code outside the
// enumeration (which must read as its digits).
TEST(DataTypeToText, NamesEnumeratedCodesAndDigitsOtherwise)
{
    const NameCase cases[] = {
        {0, "adEmpty"},
        {2, "adSmallInt"},
        {3, "adInteger"},
        {11, "adBoolean"},
        {14, "adDecimal"},
        {16, "adTinyInt"},
        {21, "adUnsignedBigInt"},
        {64, "adFileTime"},
        {72, "adGUID"},
        {128, "adBinary"},
        {135, "adDBTimeStamp"},
        {137, "adDBFileTime"},
        {139, "adVarNumeric"},
        {200, "adVarChar"},
        {205, "adLongVarBinary"},
        {1, "1"},
        {15, "15"},
        {140, "140"},
        {141, "141"},
        {145, "145"},
        {146, "146"},
        {300, "300"},
        {-1, "-1"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Fields::DataTypeToText(c.code), QString::fromLatin1(c.name));
    }
}

struct DescriptionCase
{
    int code;
    bool withName;
    const char *expected;
};

// Catches a description without its name, a name glued to a code without description
// (137, 300), or a wrong text in the table.
TEST(DataTypeDescription, DescribesAndAppendsTheNameOnlyForDescribedCodes)
{
    const DescriptionCase cases[] = {
        {3, true, "4-Byte integer (adInteger)"},
        {141, true, "XML (141)"},
        {0, true, "(Unknown) (adEmpty)"},
        {300, true, "(Unknown)"},
        {137, true, "(Unknown)"},
        {15, true, "(Unknown)"},
        {3, false, "4-Byte integer"},
        {0, false, "(Unknown)"},
        {146, true, "DateTimeOffset (146)"},
        {201, true, "Memo (adLongVarChar)"},
        {203, false, "Memo (Unicode)"},
        {64, false,
         "64-bit value representing the number of 100-nanosecond intervals since January 1, 1601"},
    };
    for (const DescriptionCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Fields::DataTypeDescription(c.code, c.withName), QString::fromLatin1(c.expected));
    }
}

// Catches a range boundary of the searchable types taken one too wide or too narrow.
TEST(IsSearchableType, FollowsTheSearchableRanges)
{
    for (int code : {2, 8, 11, 14, 16, 21, 72, 129, 131, 133, 135, 139, 145, 146, 200, 203, 304})
        EXPECT_TRUE(Fields::IsSearchableType(code)) << code;
    for (int code : {0, 1, 9, 10, 12, 13, 15, 22, 64, 128, 132, 136, 141, 204, 205, 303})
        EXPECT_FALSE(Fields::IsSearchableType(code)) << code;
}

// Catches the type groups of the grid losing 145 in date/time or a key type.
TEST(DataTypeGroups, DateAndPrimaryKeyGroups)
{
    EXPECT_FALSE(Fields::isDateType(145));
    EXPECT_TRUE(Fields::isDateTimeType(145));
    EXPECT_TRUE(Fields::isDateTimeType(146));
    EXPECT_TRUE(Fields::isPrimaryKeyType(202));
    EXPECT_FALSE(Fields::isPrimaryKeyType(201));
    EXPECT_FALSE(Fields::isPrimaryKeyType(11));
}

// Catches the model's NotUpdatable flag ignored, or either attribute bit not counted.
TEST(IsUpdatableField, NeedsAnUpdatableBitAndNoModelFlag)
{
    EXPECT_TRUE(Fields::IsUpdatableField(false, 4));
    EXPECT_TRUE(Fields::IsUpdatableField(false, 8));
    EXPECT_FALSE(Fields::IsUpdatableField(false, 16));
    EXPECT_FALSE(Fields::IsUpdatableField(true, 4 | 8));

    Model::Field field(QStringLiteral("F"));
    field.SetAttributes(4);
    EXPECT_TRUE(Fields::IsUpdatableField(field));
    field.SetNotUpdatable(true);
    EXPECT_FALSE(Fields::IsUpdatableField(field));
}

} // namespace
