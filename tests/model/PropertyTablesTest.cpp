/*
 * Fills a built project with values, saves it through one root, opens the file in a second root
 * and compares what comes back. The expected values are not kept anywhere: setEveryProperty and
 * expectEveryProperty derive them from the same schema row and index, so both must walk the same
 * table. The remaining tests work in memory: they check the text the writer produces, access to
 * properties by key, and how the table and field collections order, find and rename their items.
 */
#include "ModelTestSupport.h"
#include "model/KTVError.h"

#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"
#include "model/ProjectSecrets.h"
#include "model/PropertySchemas.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Model;
using ModelTest::nonDefaultValue;

namespace {

// Sets every property of a table of values to a non-default value.
template<typename Object>
void setEveryProperty(Object &object, const PropertyTable &table)
{
    // The index is both the value's slot in the object and an input to nonDefaultValue, so
    // expectEveryProperty has to pass the same index to arrive at the same value.
    for (int i = 0; i < table.count(); ++i)
        object.setValue(i, nonDefaultValue(table.at(i), i));
}

// Recomputes each expected value instead of comparing with the saved object, which relies on
// nonDefaultValue giving the same result for the same row and index.
template<typename Object>
void expectEveryProperty(const Object &object, const PropertyTable &table, const QString &owner)
{
    for (int i = 0; i < table.count(); ++i) {
        // Names the property in a failure message, for example "field.EditTag", since the loop
        // index alone would say little.
        SCOPED_TRACE((owner + QLatin1Char('.') + table.at(i).name).toStdString());
        // The passwords are not in the file's text but come back through the secret service.
        const bool returns =
            table.at(i).persisted || ProjectSecrets::names().contains(table.at(i).name);
        // A property that is neither persisted nor a secret was also set before saving, so finding
        // its default here shows that the value did not travel with the file.
        QVariant expected = returns ? nonDefaultValue(table.at(i), i) : table.at(i).defaultValue;
        if (table.at(i).name == QLatin1String("EditTag"))
            expected = expected.toString().toUpper(); // the model stores edit tags upper-case
        // EXPECT keeps the loop going after a mismatch, so one run reports each property that
        // fails.
        EXPECT_EQ(object.values().value(i), expected);
    }
}

class PropertyTablesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the tests can share one file name without
    // seeing each other's file. The folder is deleted with the fixture.
    QTemporaryDir m_folder;
    QString path() const { return m_folder.filePath(QStringLiteral("round.qrx")); }
};

} // namespace

// Catches a property of any table that the file loses, mangles (quotes, newlines, markup, 64-bit
// numbers) or that a secret is written.
TEST_F(PropertyTablesTest, EveryPropertyOfEveryTableSurvivesSaveAndOpen)
{
    ProjectBuilder builder;
    builder.addTables(2, 3);
    auto project = builder.build();
    setEveryProperty(*project, Schemas::project());
    setEveryProperty(*project->database(), Schemas::database());
    auto table = project->database()->tables()->table(QStringLiteral("table2"));
    setEveryProperty(*table, Schemas::table());
    auto field = table->fields()->field(QStringLiteral("table2_f2"));
    setEveryProperty(*field, Schemas::field());

    auto root = ModelTest::newRoot();
    root->adoptProject(project);
    ASSERT_TRUE(root->SaveProject(path())) << root->Project()->LastError().toStdString();
    // A second root makes the values come from the file; the first one still holds them in memory.
    auto reader = ModelTest::newRoot();
    ASSERT_TRUE(reader->OpenProject(path(), false)) << reader->Project()->LastError().toStdString();

    const auto opened = reader->project();
    expectEveryProperty(*opened, Schemas::project(), QStringLiteral("project"));
    expectEveryProperty(*opened->database(), Schemas::database(), QStringLiteral("database"));
    // Finding the table by its builder name works only while the name is not a row of
    // Schemas::table(), because setEveryProperty would have replaced it. The same holds for the
    // field below.
    const auto openedTable = opened->database()->tables()->table(QStringLiteral("table2"));
    ASSERT_TRUE(openedTable);
    expectEveryProperty(*openedTable, Schemas::table(), QStringLiteral("table"));
    const auto openedField = openedTable->fields()->field(QStringLiteral("table2_f2"));
    ASSERT_TRUE(openedField);
    expectEveryProperty(*openedField, Schemas::field(), QStringLiteral("field"));
    // Filling the model while opening must not leave the project marked as changed.
    EXPECT_FALSE(reader->Modified());
}

// Catches the schema snapshot's read-only facts being lost or defaulted on open.
TEST_F(PropertyTablesTest, FieldFactsSurviveSaveAndOpen)
{
    ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("orders"), QStringLiteral("VIEW"));
    auto field = builder.addField(*table, QStringLiteral("total"), 131, 18);
    field->SetNativeType(QStringLiteral("decimal(18,2)"));
    field->SetNativeTypeCode(251);
    field->SetSupported(false);
    field->SetNotNull(true);
    field->SetNotUpdatable(true);
    field->SetExpression(QStringLiteral("a + b"));
    field->SetCustomFieldSql(QStringLiteral("price * qty"));
    field->SetFldVar(QStringLiteral("x_total"));
    auto root = ModelTest::newRoot();
    root->adoptProject(builder.build());
    ASSERT_TRUE(root->SaveProject(path()));

    auto reader = ModelTest::newRoot();
    ASSERT_TRUE(reader->OpenProject(path(), false));
    EXPECT_EQ(reader->DatabaseCount(), 1);
    // The table was added as "orders", so this lookup also depends on names matching in any letter
    // case.
    const auto opened = reader->Project()->Database()->TableByName(QStringLiteral("ORDERS"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->TblType(), QStringLiteral("VIEW"));
    const auto f = opened->Fields()->ItemByName(QStringLiteral("total"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->AdoType(), 131);
    EXPECT_EQ(f->Size(), 18);
    EXPECT_EQ(f->NativeType(), QStringLiteral("decimal(18,2)"));
    // Nothing sets FldTypeName above; it is expected to give the same text as the native type.
    EXPECT_EQ(f->FldTypeName(), QStringLiteral("decimal(18,2)"));
    EXPECT_EQ(f->NativeTypeCode(), 251);
    EXPECT_FALSE(f->Supported());
    EXPECT_TRUE(f->NotNull());
    EXPECT_TRUE(f->NotUpdatable());
    EXPECT_EQ(f->Expression(), QStringLiteral("a + b"));
    EXPECT_EQ(f->CustomFieldSql(), QStringLiteral("price * qty"));
    EXPECT_EQ(f->FldVar(), QStringLiteral("x_total"));
    EXPECT_EQ(f->Attributes(), 4);
}

// Catches default values written into the file (bloat, and defaults frozen at their old value).
TEST_F(PropertyTablesTest, DefaultValuesAreNotWritten)
{
    ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("t"));
    // Set and then cleared, so the writer must judge by the current value and not by whether a
    // setter was ever called.
    table->SetTblCaption(QStringLiteral("Caption"));
    table->SetTblCaption(QString());
    const QByteArray text = ProjectFile::write(*builder.build(), ProjectFile::Kind::Project);
    EXPECT_FALSE(text.contains("TblCaption"));
    EXPECT_FALSE(text.contains("FontSize")); // its default is "0.875", not empty
    EXPECT_FALSE(text.contains("TblInlineAdd"));
    // Shows that the table's attributes do reach the text; without it the checks above would also
    // pass on empty output.
    EXPECT_TRUE(text.contains("TblGen=\"True\""));
}

// Catches by-name keys (canonical, aliases, any letter case) that miss their property.
TEST(PropertyKeysTest, KeysByNameReachTheTypedProperties)
{
    ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("t"));
    auto field = builder.addField(*table, QStringLiteral("f"), 3);
    struct Case
    {
        const char *key;
        QVariant value;
        // A callable, not a stored value, so that the typed getter runs after SetProperty has
        // changed the field.
        std::function<QVariant()> typed;
    };
    // Keys and getters do not always share a name: "FldSortOrder" reaches SortPosition(), while
    // "FldSortDirection" reaches SortOrder().
    const Case fieldCases[] = {
        {"FldCaption", QStringLiteral("Cap"), [&] { return QVariant(field->Caption()); }},
        {"fldlist", false, [&] { return QVariant(field->ShowOnList()); }},
        {"FldDtFormat", 7, [&] { return QVariant(field->DateFormatId()); }},
        {"FldSortOrder", 2, [&] { return QVariant(field->SortPosition()); }},
        {"FldSortDirection", QStringLiteral("DESC"), [&] { return QVariant(field->SortOrder()); }},
        {"FldTagLnkDisp3", QStringLiteral("d3"), [&] { return QVariant(field->DisplayField3()); }},
        {"CustomMsg", QStringLiteral("m"), [&] { return QVariant(field->CustomMessage()); }},
        {"FldEditTag", QStringLiteral("select"),
         [&] { return QVariant(QStringLiteral("select").toUpper()); }},
    };
    for (const Case &c : fieldCases) {
        SCOPED_TRACE(c.key);
        field->SetProperty(QLatin1String(c.key), c.value);
        // Both sides are compared as text, so a bool or a number need not have the same QVariant
        // type on each side.
        EXPECT_EQ(field->Property(QLatin1String(c.key)).toString(), c.typed().toString());
    }
    EXPECT_EQ(field->EditTag(), QStringLiteral("SELECT"));
    EXPECT_EQ(field->Property(QStringLiteral("FldName")).toString(), QStringLiteral("f"));
    // Reading an unknown key gives an invalid QVariant, while writing one throws. Writing also
    // throws for FldType and for a value that InputSize cannot take.
    EXPECT_FALSE(field->Property(QStringLiteral("NoSuchKey")).isValid());
    EXPECT_THROW(field->SetProperty(QStringLiteral("NoSuchKey"), 1), KTVError);
    EXPECT_THROW(field->SetProperty(QStringLiteral("FldType"), 3), KTVError);
    EXPECT_THROW(field->SetProperty(QStringLiteral("InputSize"), QStringLiteral("wide")), KTVError);

    table->SetProperty(QStringLiteral("TblRowSum"), true);
    EXPECT_TRUE(table->IncludeRowSums());
    table->SetProperty(QStringLiteral("tblmultipagetype"), QStringLiteral("Tabs"));
    EXPECT_EQ(table->Property(QStringLiteral("TblMultiPageType")).toString(),
              QStringLiteral("Tabs"));
    // The quotes protect the bar inside the second label, so this makes three labels, not four,
    // and the second reads back without its quotes.
    table->SetMultiPageLabels(QStringLiteral("First|\"Two | three\"|Last"));
    EXPECT_EQ(table->Property(QStringLiteral("TblPageCaption2")).toString(),
              QStringLiteral("Two | three"));
    // A page number beyond the last label reads as empty text.
    EXPECT_EQ(table->Property(QStringLiteral("TblPageCaption9")).toString(), QString());
    EXPECT_THROW(table->SetProperty(QStringLiteral("TblNoSuch"), true), KTVError);
}

// Catches an order change (TblOrder, Position) that the collections do not follow.
TEST(CollectionsTest, ItemsFollowTheirOrderNumbersAndNamesMatchExactlyFirst)
{
    ProjectBuilder builder;
    builder.addTables(3, 3);
    auto project = builder.build();
    auto tables = project->database()->tables();
    // Order 0 puts table3 ahead of the others. Item() counts from 1, so with three tables both 0
    // and 4 give null.
    tables->table(QStringLiteral("table3"))->SetTblOrder(0);
    EXPECT_EQ(tables->Item(1)->TblName(), QStringLiteral("table3"));
    EXPECT_EQ(tables->Item(4), nullptr);
    EXPECT_EQ(tables->Item(0), nullptr);
    auto fields = tables->table(QStringLiteral("table1"))->fields();
    // Position is a sort key, not an index: 9 merely puts the field last, which is Item(3) of
    // three.
    fields->field(QStringLiteral("table1_f1"))->SetPosition(9);
    EXPECT_EQ(fields->Item(3)->Name(), QStringLiteral("table1_f1"));

    // The builder still adds to the project it has already handed out, so the new table shows up
    // in the same collection.
    auto upper = builder.addTable(QStringLiteral("TABLE1"));
    EXPECT_EQ(tables->ItemByName(QStringLiteral("TABLE1")), upper);
    EXPECT_EQ(tables->ItemByName(QStringLiteral("table1"))->TblName(), QStringLiteral("table1"));
    // No table is spelled "Table2", so the lookup falls back to ignoring case. The two lookups
    // before it have an exact match, which wins over the other spelling.
    EXPECT_EQ(tables->ItemByName(QStringLiteral("Table2"))->TblName(), QStringLiteral("table2"));
    // A name held by another table is refused, but a table may change the letter case of its own
    // name.
    EXPECT_FALSE(tables->Rename(QStringLiteral("table2"), QStringLiteral("table1")));
    EXPECT_TRUE(tables->Rename(QStringLiteral("table2"), QStringLiteral("Table2")));
}

// Catches a rename that leaves references to the old name behind.
TEST(CollectionsTest, RenameFollowsReferences)
{
    ProjectBuilder builder;
    builder.addTables(2, 2);
    auto project = builder.build();
    auto tables = project->database()->tables();
    // References to table1 are placed at three levels, in another table, in one of its fields and
    // in the project, since Rename has to update each of them.
    tables->table(QStringLiteral("table2"))->SetSourceObject(QStringLiteral("table1"));
    tables->table(QStringLiteral("table2"))
        ->fields()
        ->field(QStringLiteral("table2_f2"))
        ->SetLinkTable(QStringLiteral("table1"));
    project->SetSecurityTable(QStringLiteral("table1"));
    ASSERT_TRUE(tables->Rename(QStringLiteral("table1"), QStringLiteral("users")));
    EXPECT_EQ(tables->table(QStringLiteral("table2"))->SourceObject(), QStringLiteral("users"));
    EXPECT_EQ(tables->table(QStringLiteral("table2"))
                  ->fields()
                  ->field(QStringLiteral("table2_f2"))
                  ->LinkTable(),
              QStringLiteral("users"));
    EXPECT_EQ(project->SecurityTable(), QStringLiteral("users"));
}
