/*
 * Checks the text that grid cells show for a field's type, size, key, edit, tag and aggregate
 * settings. The type, size and key functions take the facts of a field together with the database
 * flavour, since the same facts read differently under MySQL, PostgreSQL and other databases. The
 * remaining functions take plain flags, tags or type codes. An empty result stands for a cell
 * where the setting does not apply or has nothing to show.
 */
#include "fields/FieldCells.h"

#include <gtest/gtest.h>

namespace {

using Fields::TDatabaseFlavour;
using Fields::TFieldTypeFacts;

// The first flag means MySQL and the second PostgreSQL. With both false the general rules apply,
// for which sqlite stands here.
const TDatabaseFlavour mysql{true, false};
const TDatabaseFlavour postgres{false, true};
const TDatabaseFlavour sqlite{false, false};

// The facts are filled by position: type code, size, native type text, native type number.
// Swapping the two type numbers would still compile.
struct TypeTextCase
{
    const char *name;
    TFieldTypeFacts facts;
    TDatabaseFlavour database;
    const char *expected;
};

// Catches the native type not upper-cased for MySQL, PostgreSQL's native text changed, the
// fallback to the MySQL name or the description missed.
TEST(FieldCells, DataTypeTextPerDatabase)
{
    // With no native text, MySQL goes by the native number: 9 with type 19 gives MEDIUMINT
    // (UNSIGNED). Number 252 with size 1000 finds no name and stays empty instead of taking the
    // description. The sqlite row shows native text "xml" ignored in favour of the description of
    // 141.
    const TypeTextCase cases[] = {
        {"mysql native", {3, 11, "int(11) unsigned", 3}, mysql, "INT(11) UNSIGNED"},
        {"mysql by number", {19, 8, "", 9}, mysql, "MEDIUMINT (UNSIGNED)"},
        {"mysql 252 odd length", {201, 1000, "", 252}, mysql, ""},
        {"postgres native", {200, 20, "character varying", 0}, postgres, "character varying"},
        {"postgres without native", {3, 4, "", 0}, postgres, "4-Byte integer (adInteger)"},
        {"sqlite", {141, 0, "xml", 0}, sqlite, "XML (141)"},
        {"both flags: mysql decides", {3, 4, "int", 3}, {true, true}, "INT"},
    };
    for (const TypeTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields::dataTypeText(c.facts, c.database), QString::fromLatin1(c.expected));
    }
    // Without native text PostgreSQL gives an empty string here, whereas dataTypeText falls back
    // to the description for it.
    EXPECT_EQ(Fields::unsupportedDataTypeText({0, 0, "", 0}, postgres), QString());
    EXPECT_EQ(Fields::unsupportedDataTypeText({0, 0, "", 0}, sqlite),
              QStringLiteral("(Unknown) (adEmpty)"));
}

// Catches size 0 shown as "0", or the MySQL long/medium replacements applied elsewhere.
TEST(FieldCells, SizeText)
{
    EXPECT_EQ(Fields::sizeText({200, 0, "", 253}, sqlite), QString());
    EXPECT_EQ(Fields::sizeText({200, 50, "", 253}, mysql), QStringLiteral("50"));
    // Under MySQL the native number replaces the stored size: 251 gives -1 and 250 gives 16777215.
    // The last check has number 250 outside MySQL and keeps its size of 7.
    EXPECT_EQ(Fields::sizeText({201, 0, "", 251}, mysql), QStringLiteral("-1"));
    EXPECT_EQ(Fields::sizeText({205, 0, "", 250}, mysql), QStringLiteral("16777215"));
    EXPECT_EQ(Fields::sizeText({205, 7, "", 250}, sqlite), QStringLiteral("7"));
}

// Catches MySQL YEAR/ENUM/SET offered as keys, or a non-key type given "False".
TEST(FieldCells, PrimaryKeyCell)
{
    // A field that is already a key shows "True" even with type 205; the type rules matter for
    // fields that are not keys.
    EXPECT_EQ(Fields::primaryKeyCellText(true, {205, 0, "", 0}, sqlite), QStringLiteral("True"));
    EXPECT_EQ(Fields::primaryKeyCellText(false, {3, 4, "", 3}, mysql), QStringLiteral("False"));
    // Type 200 can be a key, as the sqlite check below shows, so the blank comes from the native
    // number alone.
    for (int code : {13, 247, 248})
        EXPECT_EQ(Fields::primaryKeyCellText(false, {200, 4, "", code}, mysql), QString()) << code;
    EXPECT_EQ(Fields::primaryKeyCellText(false, {200, 4, "", 13}, sqlite), QStringLiteral("False"));
    EXPECT_EQ(Fields::primaryKeyCellText(false, {201, 0, "", 0}, sqlite), QString());
}

// Catches the applicability rules of the Edit, Add, Quick Search, tag and aggregate cells.
TEST(FieldCells, ApplicabilityRules)
{
    EXPECT_EQ(Fields::editCellText(true, false, false), QString());
    // The third flag wins: the same first two flags that blank the cell above show "True" once it
    // is set.
    EXPECT_EQ(Fields::editCellText(true, false, true), QStringLiteral("True"));
    EXPECT_EQ(Fields::editCellText(false, true, false), QStringLiteral("False"));
    EXPECT_EQ(Fields::updatableCellText(true, false), QString());
    EXPECT_TRUE(Fields::quickSearchApplies(135));
    EXPECT_FALSE(Fields::quickSearchApplies(145));
    EXPECT_FALSE(Fields::quickSearchApplies(11));
    EXPECT_EQ(Fields::viewTagCellText(QString()), QStringLiteral("FORMATTED TEXT"));
    // "NO" in the model and a blank cell stand for each other, so the two functions must stay
    // inverse or a cleared tag would not survive a save and reload.
    EXPECT_EQ(Fields::editTagCellText(QStringLiteral("NO")), QString());
    EXPECT_EQ(Fields::editTagModelValue(QString()), QStringLiteral("NO"));
    // The aggregate and the type decide together: type 200 refuses TOTAL but accepts COUNT.
    EXPECT_FALSE(Fields::aggregateApplies(QStringLiteral("TOTAL"), 200));
    EXPECT_TRUE(Fields::aggregateApplies(QStringLiteral("COUNT"), 200));
    EXPECT_TRUE(Fields::aggregateApplies(QStringLiteral("AVERAGE"), 3));
    EXPECT_EQ(
        Fields::aggregateNotApplicableMessage(QStringLiteral("TOTAL"), QStringLiteral("name")),
        QStringLiteral("The aggregate value \"TOTAL\" is not applicable to the field "
                       "\"name\"."));
}

} // namespace
