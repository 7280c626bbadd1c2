#include "fields/MySqlTypeNames.h"

#include <gtest/gtest.h>

namespace {

struct MySqlCase
{
    const char *name;
    int mysqlType;
    int adoType;
    int length;
    const char *expected; // nullptr: no name, the caller keeps its text
};

// Catches the unsigned marker bound to the wrong ADO type, text and binary names swapped,
// a length of 252 taken as a name it is not, or an unknown number not marked unknown.
TEST(GetMySqlTypeName, NamesEachProtocolType)
{
    const MySqlCase cases[] = {
        {"mediumint unsigned", 9, 19, 0, "MEDIUMINT (UNSIGNED)"},
        {"mediumint signed", 9, 3, 0, "MEDIUMINT"},
        {"integer unsigned", 3, 19, 0, "INTEGER (UNSIGNED)"},
        {"tinyint unsigned", 1, 17, 0, "TINYINT (UNSIGNED)"},
        {"tinyint signed", 1, 16, 0, "TINYINT"},
        {"smallint unsigned", 2, 18, 0, "SMALLINT (UNSIGNED)"},
        {"bigint unsigned", 8, 21, 0, "BIGINT (UNSIGNED)"},
        {"bigint signed", 8, 20, 0, "BIGINT"},
        {"decimal", 0, 131, 0, "DECIMAL/NUMERIC"},
        {"new decimal", 246, 131, 0, "DECIMAL"},
        {"null type", 6, 0, 0, "NULL-type"},
        {"year", 13, 2, 0, "YEAR"},
        {"enum", 247, 200, 0, "ENUM"},
        {"tinytext", 249, 200, 0, "TINYTEXT"},
        {"tinyblob", 249, 205, 0, "TINYBLOB"},
        {"mediumtext", 250, 201, 0, "MEDIUMTEXT"},
        {"longblob", 251, 205, 0, "LONGBLOB"},
        {"blob 255 text", 252, 200, 255, "TINYTEXT"},
        {"blob 255 binary", 252, 205, 255, "TINYBLOB"},
        {"blob 65535 text", 252, 201, 65535, "TEXT"},
        {"blob 65535 binary", 252, 205, 65535, "BLOB"},
        {"blob 16777215 text", 252, 201, 16777215, "MEDIUM/LONGTEXT"},
        {"blob 16777215 binary", 252, 128, 16777215, "MEDIUM/LONGBLOB"},
        {"blob 1000 text", 252, 201, 1000, nullptr},
        {"blob 1000 binary", 252, 205, 1000, nullptr},
        {"varchar", 253, 200, 0, "VARCHAR"},
        {"char", 254, 129, 0, "CHAR"},
        {"json is unknown", 245, 201, 0, "<UNKNOWN>"},
        {"negative is unknown", -1, 0, 0, "<UNKNOWN>"},
    };
    for (const MySqlCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = Fields::GetMySqlTypeName(c.mysqlType, c.adoType, c.length);
        if (c.expected) {
            ASSERT_TRUE(name.has_value());
            EXPECT_EQ(*name, QString::fromLatin1(c.expected));
        } else {
            EXPECT_FALSE(name.has_value());
        }
    }
}

} // namespace
