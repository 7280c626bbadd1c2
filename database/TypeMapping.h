#pragma once

#include <QString>

// The type tables: each database's own column types mapped to the ADO type codes the program
// works with (adInteger 3, adVarWChar 202, ...), with the native type code each keeps.
namespace Database {

namespace Ado {
enum Code {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adIDispatch = 9,
    adError = 10,
    adBoolean = 11,
    adVariant = 12,
    adIUnknown = 13,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adUserDefined = 132,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205
};
// Codes 0, 9, 10, 12, 13 and 132 are types the program cannot handle.
bool isSupported(int adoType);
} // namespace Ado

struct TMappedType
{
    int adoType = Ado::adEmpty;
    int nativeTypeCode = 0;
    int size = 0; // characters or bytes; 0 = unlimited or not applicable
    int precision = 0;
    int scale = 0;
};

// SQLite: a declared type such as "VARCHAR(40)" or "DECIMAL(10,2)"; the native code is the
// storage class of SQLite's affinity (1 integer, 2 real, 3 text, 4 blob, 5 numeric).
TMappedType sqliteType(const QString &declaredType);

// PostgreSQL: the type's name in pg_type (a domain's base type), its typtype, its OID and
// the column's atttypmod.
TMappedType postgresType(const QString &typeName, const QString &typeKind, int oid, int typmod);

// MySQL/MariaDB: information_schema's DATA_TYPE and COLUMN_TYPE with the lengths; the native
// code is the MySQL protocol type number (MYSQL_TYPE_...). tinyint(1), which BOOLEAN stands for,
// is a Boolean.
TMappedType mysqlType(const QString &dataType, const QString &columnType, qint64 charLength,
                      int numericPrecision, int numericScale);

// SQL Server: INFORMATION_SCHEMA's DATA_TYPE and lengths (-1 = max).
TMappedType sqlServerType(const QString &dataType, qint64 charLength, int numericPrecision,
                          int numericScale);

} // namespace Database
