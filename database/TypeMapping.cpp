/*
 * Translates the column types of four database systems into one TMappedType: an ADO type code, a
 * native code where the system has one, and a size or precision and scale. Each mapping function
 * looks the type's name up in its own constant table and then adjusts the result for lengths and
 * modifiers. An unknown name falls back on SQLite's affinity rules in sqliteType() and on
 * adUserDefined in the others, which isSupported() then rejects. Nothing but those tables is kept
 * between calls, so the functions can be called in any order.
 */
#include "database/TypeMapping.h"

#include <QHash>
#include <QRegularExpression>

#include <climits>

namespace Database {

using namespace Ado;

namespace {

struct TNamedCode
{
    const char *name;
    int adoType;
};

// Compares whole names without regard to case and returns the first match, or the fallback when
// there is none.
int lookup(const TNamedCode *table, size_t count, const QString &name, int fallback)
{
    for (size_t i = 0; i < count; ++i) {
        if (name.compare(QLatin1String(table[i].name), Qt::CaseInsensitive) == 0)
            return table[i].adoType;
    }
    return fallback;
}

// Takes the length from the array itself, so a table can gain or lose rows without a count to keep
// in step.
template<size_t N>
int lookup(const TNamedCode (&table)[N], const QString &name, int fallback)
{
    return lookup(table, N, name, fallback);
}

// Here 0 means that no usable size is known. 255 stays 255, and 2147483647 still fits; 4294967295,
// MySQL's length for longtext, and -1, SQL Server's mark for (max), both become 0.
int clampSize(qint64 size)
{
    return size > INT_MAX || size < 0 ? 0 : int(size);
}

// SQLite's declared type split into its name and the numbers in parentheses.
struct TDeclared
{
    QString name;
    // Both numbers stay 0 when the declaration has none.
    int first = 0;
    int second = 0;
};

// Gives the name in upper case with single spaces, the form that sqliteAffinity() and the name
// table expect. "decimal(10, 2)" becomes DECIMAL, 10 and 2; "varchar ( 40 )" becomes VARCHAR, 40
// and 0; "unsigned  big int" becomes UNSIGNED BIG INT with two zeros.
TDeclared splitDeclared(const QString &declared)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([^(]*?)\s*(?:\(\s*([+-]?\d+)\s*(?:,\s*([+-]?\d+)\s*)?\))?\s*$)"));
    const auto match = form.match(declared);
    // Anything else in the parentheses does not match, and the whole text then serves as the name.
    // "VARCHAR(MAX)" is not in the table, but its CHAR still gives it text affinity.
    if (!match.hasMatch())
        return {declared.trimmed().toUpper()};
    // A group that took no part in the match is an empty string, which toInt() reads as 0.
    return {match.captured(1).simplified().toUpper(), match.captured(2).toInt(),
            match.captured(3).toInt()};
}

// SQLite's affinity rules, in its own order, for names outside the table.
int sqliteAffinity(const QString &name)
{
    // The order of the tests matters, because a name can hold several of these words: "POINT"
    // contains INT and counts as an integer, and "CHARINT" does too, although it also contains
    // CHAR. The tests heed case, so the name must already be in upper case.
    if (name.contains(QLatin1String("INT")))
        return 1;
    if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("CLOB")) ||
        name.contains(QLatin1String("TEXT")))
        return 3;
    // A column declared without a type has an empty name and lands here.
    if (name.contains(QLatin1String("BLOB")) || name.isEmpty())
        return 4;
    if (name.contains(QLatin1String("REAL")) || name.contains(QLatin1String("FLOA")) ||
        name.contains(QLatin1String("DOUB")))
        return 2;
    // What is left has numeric affinity, including DATE and BOOLEAN.
    return 5;
}

} // namespace

// Lists only the codes that are refused, so a code added later counts as supported until it is
// named here. adUserDefined is what the mapping functions return for unknown names, and adVariant
// is what SQL Server's sql_variant maps to.
bool Ado::isSupported(int adoType)
{
    switch (adoType) {
    case adEmpty:
    case adIDispatch:
    case adError:
    case adVariant:
    case adIUnknown:
    case adUserDefined:
        return false;
    default:
        return true;
    }
}

// The name table goes first because it is finer than affinity: it tells SMALLINT from BIGINT and
// DATE from DECIMAL, pairs that affinity puts together. Affinity decides only for names the table
// does not hold.
TMappedType sqliteType(const QString &declaredType)
{
    static const TNamedCode names[] = {{"INTEGER", adInteger},
                                       {"INT", adInteger},
                                       {"MEDIUMINT", adInteger},
                                       {"BIGINT", adBigInt},
                                       {"INT8", adBigInt},
                                       {"UNSIGNED BIG INT", adUnsignedBigInt},
                                       {"SMALLINT", adSmallInt},
                                       {"INT2", adSmallInt},
                                       {"TINYINT", adTinyInt},
                                       {"BOOLEAN", adBoolean},
                                       {"BOOL", adBoolean},
                                       {"BIT", adBoolean},
                                       {"REAL", adDouble},
                                       {"DOUBLE", adDouble},
                                       {"DOUBLE PRECISION", adDouble},
                                       {"FLOAT", adDouble},
                                       {"NUMERIC", adNumeric},
                                       {"DECIMAL", adNumeric},
                                       {"MONEY", adCurrency},
                                       {"CURRENCY", adCurrency},
                                       {"VARCHAR", adVarWChar},
                                       {"NVARCHAR", adVarWChar},
                                       {"VARYING CHARACTER", adVarWChar},
                                       {"CHARACTER VARYING", adVarWChar},
                                       {"NATIVE CHARACTER", adWChar},
                                       {"CHAR", adWChar},
                                       {"NCHAR", adWChar},
                                       {"CHARACTER", adWChar},
                                       {"TEXT", adLongVarWChar},
                                       {"CLOB", adLongVarWChar},
                                       {"MEMO", adLongVarWChar},
                                       {"JSON", adLongVarWChar},
                                       {"BLOB", adLongVarBinary},
                                       {"BINARY", adBinary},
                                       {"VARBINARY", adVarBinary},
                                       {"IMAGE", adLongVarBinary},
                                       {"DATE", adDBDate},
                                       {"TIME", adDBTime},
                                       {"DATETIME", adDBTimeStamp},
                                       {"TIMESTAMP", adDBTimeStamp},
                                       {"GUID", adGUID},
                                       {"UUID", adGUID}};
    // Indexed by the result of sqliteAffinity(), which runs from 1 to 5; the entry at 0 only keeps
    // the positions aligned. A new affinity code would need an entry here.
    static const int affinityAdo[] = {adEmpty,        adBigInt,        adDouble,
                                      adLongVarWChar, adLongVarBinary, adNumeric};
    const TDeclared d = splitDeclared(declaredType);
    TMappedType t;
    // The native code is the affinity even when the table supplies the ADO type: DATE gets 5 and
    // adDBDate.
    t.nativeTypeCode = sqliteAffinity(d.name);
    t.adoType = lookup(names, d.name, affinityAdo[t.nativeTypeCode]);
    // Also reached through affinity: "NUMBER(10,2)" is not in the table, has affinity 5, and so
    // becomes adNumeric with precision 10 and scale 2.
    if (t.adoType == adNumeric) {
        t.precision = d.first;
        t.scale = d.second;
    } else if (t.adoType == adVarWChar || t.adoType == adWChar || t.adoType == adBinary ||
               t.adoType == adVarBinary) {
        // "VARCHAR(40)" gives size 40. A missing, zero or negative number gives 0.
        t.size = d.first > 0 ? d.first : 0;
        // A VARCHAR without a length has no limit to show, so it is treated as long text. A CHAR
        // without one stays adWChar with size 0.
        if (t.size == 0 && t.adoType == adVarWChar)
            t.adoType = adLongVarWChar;
    }
    return t;
}

// Takes the type as the PostgreSQL catalog describes it: name, kind, oid and type modifier. The
// modifier packs length or precision into one number, is 4 higher than the value it carries, and
// is -1 when the column declares none.
TMappedType postgresType(const QString &typeName, const QString &typeKind, int oid, int typmod)
{
    static const TNamedCode names[] = {{"int2", adSmallInt},         {"int4", adInteger},
                                       {"int8", adBigInt},           {"oid", adInteger},
                                       {"float4", adSingle},         {"float8", adDouble},
                                       {"numeric", adNumeric},       {"money", adCurrency},
                                       {"bool", adBoolean},          {"varchar", adVarWChar},
                                       {"bpchar", adWChar},          {"char", adWChar},
                                       {"name", adVarWChar},         {"text", adLongVarWChar},
                                       {"citext", adLongVarWChar},   {"json", adLongVarWChar},
                                       {"jsonb", adLongVarWChar},    {"xml", adLongVarWChar},
                                       {"bytea", adLongVarBinary},   {"date", adDBDate},
                                       {"time", adDBTime},           {"timetz", adDBTime},
                                       {"timestamp", adDBTimeStamp}, {"timestamptz", adDBTimeStamp},
                                       {"interval", adVarWChar},     {"uuid", adGUID},
                                       {"inet", adVarWChar},         {"cidr", adVarWChar},
                                       {"macaddr", adVarWChar},      {"bit", adVarWChar},
                                       {"varbit", adVarWChar}};
    TMappedType t;
    t.nativeTypeCode = oid;
    // An enum has a name chosen by whoever created it, so it is known by its kind "e" and not by
    // the table. Other types outside the table become adUserDefined.
    t.adoType =
        typeKind == QLatin1String("e") ? adVarWChar : lookup(names, typeName, adUserDefined);
    if (typeName == QLatin1String("varchar") || typeName == QLatin1String("bpchar")) {
        // varchar(40) arrives with typmod 44 and gives size 40; -1 gives 0. A varchar without a
        // limit then becomes long text, while a bpchar keeps adWChar.
        t.size = typmod > 4 ? typmod - 4 : 0;
        if (t.size == 0 && t.adoType == adVarWChar)
            t.adoType = adLongVarWChar;
    } else if (typeName == QLatin1String("char")) {
        // This is PostgreSQL's internal one-byte type; a column declared CHAR(n) arrives as bpchar
        // and is handled above.
        t.size = 1;
    } else if (typeName == QLatin1String("numeric") && typmod > 4) {
        // Precision sits in the upper 16 bits and scale in the lower. numeric(10,2) arrives as
        // 655366; less 4 that is 655362, which is 10 * 65536 + 2. A numeric without a modifier
        // skips this step and gets no precision or scale here.
        t.precision = ((typmod - 4) >> 16) & 0xffff;
        t.scale = (typmod - 4) & 0xffff;
    }
    return t;
}

// dataType is the bare name, such as "int"; columnType is the full text, such as "int(10)
// unsigned", and is needed for what the name leaves out: the sign and the width of tinyint(1).
TMappedType mysqlType(const QString &dataType, const QString &columnType, qint64 charLength,
                      int numericPrecision, int numericScale)
{
    struct TMySql
    {
        const char *name;
        int adoType;
        // Repeats adoType where being unsigned makes no difference to the code, as for decimal and
        // the text types.
        int unsignedAdoType;
        // Passed on as nativeTypeCode. It does not identify a type by itself: char and binary
        // share 254, text and blob share 252, and only the ADO code separates them.
        int protocolType;
    };
    static const TMySql types[] = {{"tinyint", adTinyInt, adUnsignedTinyInt, 1},
                                   {"smallint", adSmallInt, adUnsignedSmallInt, 2},
                                   {"mediumint", adInteger, adUnsignedInt, 9},
                                   {"int", adInteger, adUnsignedInt, 3},
                                   {"integer", adInteger, adUnsignedInt, 3},
                                   {"bigint", adBigInt, adUnsignedBigInt, 8},
                                   {"float", adSingle, adSingle, 4},
                                   {"double", adDouble, adDouble, 5},
                                   {"decimal", adNumeric, adNumeric, 246},
                                   {"bit", adBoolean, adBoolean, 16},
                                   {"date", adDBDate, adDBDate, 10},
                                   {"time", adDBTime, adDBTime, 11},
                                   {"datetime", adDBTimeStamp, adDBTimeStamp, 12},
                                   {"timestamp", adDBTimeStamp, adDBTimeStamp, 7},
                                   {"year", adSmallInt, adSmallInt, 13},
                                   // Texts are told from binaries by 200/201 against 204/205, as
                                   // the type names of the fields grid read them.
                                   {"char", adChar, adChar, 254},
                                   {"varchar", adVarChar, adVarChar, 253},
                                   {"binary", adBinary, adBinary, 254},
                                   {"varbinary", adVarBinary, adVarBinary, 253},
                                   {"tinytext", adVarChar, adVarChar, 249},
                                   {"text", adLongVarChar, adLongVarChar, 252},
                                   {"mediumtext", adLongVarChar, adLongVarChar, 250},
                                   {"longtext", adLongVarChar, adLongVarChar, 251},
                                   {"tinyblob", adLongVarBinary, adLongVarBinary, 249},
                                   {"blob", adLongVarBinary, adLongVarBinary, 252},
                                   {"mediumblob", adLongVarBinary, adLongVarBinary, 250},
                                   {"longblob", adLongVarBinary, adLongVarBinary, 251},
                                   {"json", adLongVarChar, adLongVarChar, 245},
                                   {"enum", adVarChar, adVarChar, 247},
                                   {"set", adVarChar, adVarChar, 248},
                                   {"geometry", adUserDefined, adUserDefined, 255},
                                   {"point", adUserDefined, adUserDefined, 255},
                                   {"linestring", adUserDefined, adUserDefined, 255},
                                   {"polygon", adUserDefined, adUserDefined, 255}};
    // A schema read maps every column of the database: a look-up by name, not a comparison
    // with each type in turn.
    static const QHash<QString, const TMySql *> byName = [] {
        // Built once, on the first call. The pointers stay valid because the array they point into
        // is static as well.
        QHash<QString, const TMySql *> names;
        for (const TMySql &type : types)
            names.insert(QString::fromLatin1(type.name), &type);
        return names;
    }();
    // The hash compares names exactly, unlike lookup(), so the name must be in lower case like its
    // keys.
    const QString name = dataType.toLower();
    const bool isUnsigned = columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    TMappedType t;
    // Stays in place for a name the hash does not hold; the native code is then not set either.
    t.adoType = adUserDefined;
    if (const TMySql *type = byName.value(name)) {
        t.adoType = isUnsigned ? type->unsignedAdoType : type->adoType;
        t.nativeTypeCode = type->protocolType;
    }
    // Has to run before the tinyint(1) step. That step also yields adBoolean, and a tinyint
    // reported with a precision above 1 would be turned into adBinary here.
    if (t.adoType == adBoolean && numericPrecision > 1)
        t.adoType = adBinary; // bit(n) with n above 1 is a bit string
    // BOOLEAN is a synonym of tinyint(1), and tinyint(1) is how the server writes it back.
    if (name == QLatin1String("tinyint") &&
        columnType.startsWith(QLatin1String("tinyint(1)"), Qt::CaseInsensitive))
        t.adoType = adBoolean;
    t.size = clampSize(charLength);
    // Taken over as given for every type, not only for decimals.
    t.precision = numericPrecision;
    t.scale = numericScale;
    return t;
}

// Uses the name to pick the code and the length to tell a bounded column from a (max) one. There
// is no native code to report, so nativeTypeCode is not set.
TMappedType sqlServerType(const QString &dataType, qint64 charLength, int numericPrecision,
                          int numericScale)
{
    // "timestamp" is a binary row version in SQL Server, the same as "rowversion", and not a point
    // in time as in the other tables.
    static const TNamedCode names[] = {{"bit", adBoolean},
                                       {"tinyint", adUnsignedTinyInt},
                                       {"smallint", adSmallInt},
                                       {"int", adInteger},
                                       {"bigint", adBigInt},
                                       {"real", adSingle},
                                       {"float", adDouble},
                                       {"money", adCurrency},
                                       {"smallmoney", adCurrency},
                                       {"decimal", adNumeric},
                                       {"numeric", adNumeric},
                                       {"char", adChar},
                                       {"varchar", adVarChar},
                                       {"text", adLongVarChar},
                                       {"nchar", adWChar},
                                       {"nvarchar", adVarWChar},
                                       {"ntext", adLongVarWChar},
                                       {"xml", adLongVarWChar},
                                       {"binary", adBinary},
                                       {"varbinary", adVarBinary},
                                       {"image", adLongVarBinary},
                                       {"timestamp", adBinary},
                                       {"rowversion", adBinary},
                                       {"date", adDBDate},
                                       {"time", adDBTime},
                                       {"datetime", adDBTimeStamp},
                                       {"datetime2", adDBTimeStamp},
                                       {"smalldatetime", adDBTimeStamp},
                                       {"datetimeoffset", adDBTimeStamp},
                                       {"uniqueidentifier", adGUID},
                                       {"sql_variant", adVariant}};
    TMappedType t;
    t.adoType = lookup(names, dataType, adUserDefined);
    // varchar(max) arrives with length -1 and becomes adLongVarChar, while varchar(50) stays
    // adVarChar. The long codes match none of the later tests, so at most one change applies.
    // Types such as xml that are already long keep their code.
    if (charLength == -1) { // (max)
        if (t.adoType == adVarChar)
            t.adoType = adLongVarChar;
        if (t.adoType == adVarWChar)
            t.adoType = adLongVarWChar;
        if (t.adoType == adVarBinary)
            t.adoType = adLongVarBinary;
    }
    // The -1 of a (max) column becomes size 0 here, so the test above must read charLength and not
    // t.size.
    t.size = clampSize(charLength);
    t.precision = numericPrecision;
    t.scale = numericScale;
    return t;
}

} // namespace Database
