/*
 * Turns a MySQL type number into fixed display text with one switch, using the ADO type where one
 * number covers two names. Type 252 needs the length as well and goes through blobOrTextByLength,
 * the one path that can return no name.
 */
#include "fields/MySqlTypeNames.h"

namespace Fields {
namespace {

QString choose(bool first, const char *firstName, const char *otherName)
{
    return QString::fromLatin1(first ? firstName : otherName);
}

// Each length stands for one size of text or blob. For example, ADO type 201 with 65535 gives
// "TEXT", any type but 200 and 201 gives "BLOB", and length 100 gives nothing.
std::optional<QString> blobOrTextByLength(int adoType, int length)
{
    const bool text = adoType == 200 || adoType == 201;
    switch (length) {
    case 255:
        return choose(text, "TINYTEXT", "TINYBLOB");
    case 65535:
        return choose(text, "TEXT", "BLOB");
    // This length covers two sizes, so the name shows both.
    case 16777215:
        return choose(text, "MEDIUM/LONGTEXT", "MEDIUM/LONGBLOB");
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> GetMySqlTypeName(int mysqlType, int adoType, int length)
{
    switch (mysqlType) {
    case 0:
        return QStringLiteral("DECIMAL/NUMERIC");
    case 1:
        return choose(adoType == 17, "TINYINT (UNSIGNED)", "TINYINT");
    case 2:
        return choose(adoType == 18, "SMALLINT (UNSIGNED)", "SMALLINT");
    case 3:
        return choose(adoType == 19, "INTEGER (UNSIGNED)", "INTEGER");
    case 4:
        return QStringLiteral("FLOAT");
    case 5:
        return QStringLiteral("DOUBLE/REAL");
    case 6:
        return QStringLiteral("NULL-type");
    case 7:
        return QStringLiteral("TIMESTAMP");
    case 8:
        return choose(adoType == 21, "BIGINT (UNSIGNED)", "BIGINT");
    // ADO type 19 marks unsigned for type 3 too, so the MySQL number has to choose between INTEGER
    // and MEDIUMINT.
    case 9:
        return choose(adoType == 19, "MEDIUMINT (UNSIGNED)", "MEDIUMINT");
    case 10:
        return QStringLiteral("DATE");
    case 11:
        return QStringLiteral("TIME");
    case 12:
        return QStringLiteral("DATETIME");
    case 13:
        return QStringLiteral("YEAR");
    case 14:
        return QStringLiteral("NEWDATE");
    case 246:
        return QStringLiteral("DECIMAL");
    case 247:
        return QStringLiteral("ENUM");
    case 248:
        return QStringLiteral("SET");
    case 249:
        return choose(adoType == 200, "TINYTEXT", "TINYBLOB");
    case 250:
        return choose(adoType == 201, "MEDIUMTEXT", "MEDIUMBLOB");
    case 251:
        return choose(adoType == 201, "LONGTEXT", "LONGBLOB");
    case 252:
        return blobOrTextByLength(adoType, length);
    case 253:
        return QStringLiteral("VARCHAR");
    case 254:
        return QStringLiteral("CHAR");
    // An unlisted number still gets a text, unlike type 252 with an unlisted length.
    default:
        return QStringLiteral("<UNKNOWN>");
    }
}

} // namespace Fields
