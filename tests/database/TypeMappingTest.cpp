/*
 * Checks how column types declared in SQLite, PostgreSQL, MySQL and SQL Server turn into ADO type
 * codes, native codes and sizes. Each row of one table calls a mapping function while the table is
 * built, and a single loop then compares the results. Numeric precision and scale, and the list of
 * supported ADO types, are checked after the loop.
 */
#include "database/TypeMapping.h"

#include <gtest/gtest.h>

using namespace Database;

// Catches a type mapped to the wrong ADO code, unsigned or long types lost, or sizes and
// precision not read from the declaration.
TEST(TypeMapping, TablesPerDatabase)
{
    struct
    {
        // Shown by SCOPED_TRACE when a comparison fails, so it has to tell the rows apart.
        const char *name;
        TMappedType mapped;
        int ado;
        int native;
        // 0 stands for a type without a usable length. The mediumtext length 16777215 is passed
        // on, while the longblob length 4294967295, too large for a 32-bit int, is expected as 0.
        int size;
    } const cases[] = {
        {"sqlite varchar(40)", sqliteType("varchar(40)"), Ado::adVarWChar, 3, 40},
        {"sqlite varchar without size", sqliteType("VARCHAR"), Ado::adLongVarWChar, 3, 0},
        {"sqlite unknown int", sqliteType("UNSIGNED MEDIUM INTEGER"), Ado::adBigInt, 1, 0},
        {"sqlite empty", sqliteType(""), Ado::adLongVarBinary, 4, 0},
        {"pg varchar(20)", postgresType("varchar", "b", 1043, 24), Ado::adVarWChar, 1043, 20},
        {"pg int8", postgresType("int8", "b", 20, -1), Ado::adBigInt, 20, 0},
        {"pg array", postgresType("_int4", "b", 1007, -1), Ado::adUserDefined, 1007, 0},
        {"pg enum", postgresType("mood", "e", 90000, -1), Ado::adVarWChar, 90000, 0},
        {"mysql int unsigned", mysqlType("int", "int(10) unsigned", 0, 10, 0), Ado::adUnsignedInt,
         3, 0},
        {"mysql mediumtext", mysqlType("mediumtext", "mediumtext", 16777215, 0, 0),
         Ado::adLongVarChar, 250, 16777215},
        {"mysql longblob", mysqlType("longblob", "longblob", 4294967295LL, 0, 0),
         Ado::adLongVarBinary, 251, 0},
        {"mysql varchar", mysqlType("varchar", "varchar(30)", 30, 0, 0), Ado::adVarChar, 253, 30},
        {"mysql bit(8)", mysqlType("bit", "bit(8)", 0, 8, 0), Ado::adBinary, 16, 0},
        {"mysql tinyint(1) is BOOLEAN", mysqlType("tinyint", "tinyint(1)", 0, 3, 0), Ado::adBoolean,
         1, 0},
        {"mysql tinyint(4) stays a number", mysqlType("tinyint", "tinyint(4)", 0, 3, 0),
         Ado::adTinyInt, 1, 0},
        {"mysql tinyint(10) is no Boolean", mysqlType("tinyint", "tinyint(10)", 0, 3, 0),
         Ado::adTinyInt, 1, 0},
        {"sql server nvarchar(max)", sqlServerType("nvarchar", -1, 0, 0), Ado::adLongVarWChar, 0,
         0},
        {"sql server tinyint", sqlServerType("tinyint", 0, 3, 0), Ado::adUnsignedTinyInt, 0, 0},
        {"sql server variant", sqlServerType("sql_variant", 0, 0, 0), Ado::adVariant, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mapped.adoType, c.ado);
        EXPECT_EQ(c.mapped.nativeTypeCode, c.native);
        EXPECT_EQ(c.mapped.size, c.size);
    }
    // PostgreSQL packs precision and scale into one modifier and adds 4. Here (12 << 16) | 3 is
    // 786435, so 786439 is passed; taking 4 off leaves 12 in the high bits and 3 in the low 16. In
    // the varchar(20) row, 24 - 4 gives 20 in the same way, and -1 means no modifier.
    const TMappedType numeric = postgresType("numeric", "b", 1700, ((12 << 16) | 3) + 4);
    EXPECT_EQ(numeric.precision, 12);
    EXPECT_EQ(numeric.scale, 3);
    EXPECT_FALSE(Ado::isSupported(Ado::adUserDefined));
    EXPECT_TRUE(Ado::isSupported(Ado::adVarWChar));
}
