#include "fields/ChildFieldRules.h"

#include "model/ProjectBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace Fields;

class ChildFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t = builder.addTable(QStringLiteral("places"));
        country = builder.addField(*t, QStringLiteral("Country"), 202, 40);
        city = builder.addField(*t, QStringLiteral("City"), 202, 40);
        street = builder.addField(*t, QStringLiteral("Street"), 202, 40);
        full = builder.addField(*t, QStringLiteral("Full"), 202, 40);
        city->SetParentField2(QStringLiteral("Country"));
        city->SetFilterField2(QStringLiteral("CountryCode"));
        city->SetParentField1(QStringLiteral("Region"));
        city->SetLinkTable(QStringLiteral("cities"));
        full->SetParentField1(QStringLiteral("a"));
        full->SetParentField2(QStringLiteral("b"));
        full->SetParentField3(QStringLiteral("c"));
        full->SetParentField4(QStringLiteral("d"));
        // Another letter case is another field name.
        street->SetParentField1(QStringLiteral("country"));
    }

    static TChildRecord record(const char *field, const char *filter)
    {
        TChildRecord r;
        r.field = QString::fromLatin1(field);
        r.editTag = QStringLiteral("SELECT");
        r.lookupTable = QStringLiteral("lk_") + r.field;
        r.linkField = QStringLiteral("ID");
        r.displayFields[0] = QStringLiteral("Name");
        r.filterField = QString::fromLatin1(filter);
        return r;
    }

    Model::ProjectBuilder builder;
    std::shared_ptr<Model::Table> t;
    std::shared_ptr<Model::Field> country, city, street, full;
};

// Catches a child missed in a later slot, a case-insensitive match, or the filter field read
// from the wrong slot.
TEST_F(ChildFieldTest, Detection)
{
    const QList<TChildRecord> records = childRecords(t, QStringLiteral("Country"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].field, QStringLiteral("City"));
    EXPECT_EQ(records[0].filterField, QStringLiteral("CountryCode"));
    EXPECT_EQ(records[0].lookupTable, QStringLiteral("cities"));
}

// Slot assignment: the child's own slot, else the first empty one, and with all four taken
// the settings are stored, the slots left alone and the child reported as not linked.
TEST_F(ChildFieldTest, SlotAssignment)
{
    const TChildSaveResult result = saveChildRecords(
        t, QStringLiteral("Country"),
        {record("City", "cc"), record("Street", "sc"), record("Full", "fc"), TChildRecord()},
        {QStringLiteral("City")});
    ASSERT_TRUE(result.written);
    EXPECT_EQ(city->ParentField2(), QStringLiteral("Country"));
    EXPECT_EQ(city->FilterField2(), QStringLiteral("cc"));
    EXPECT_EQ(city->ParentField1(), QStringLiteral("Region"));
    EXPECT_EQ(street->ParentField1(), QStringLiteral("country"));
    EXPECT_EQ(street->ParentField2(), QStringLiteral("Country"));
    EXPECT_EQ(street->FilterField2(), QStringLiteral("sc"));
    EXPECT_EQ(full->ParentField4(), QStringLiteral("d"));
    EXPECT_EQ(full->LinkTable(), QStringLiteral("lk_Full"));
    EXPECT_EQ(full->EditTag(), QStringLiteral("SELECT"));
    EXPECT_TRUE(full->ChildLookup());
    EXPECT_EQ(result.unlinked, QStringList{QStringLiteral("Full")});
}

// Catches a removed child left linked, or another parent's slot cleared with it.
TEST_F(ChildFieldTest, Removal)
{
    const TChildSaveResult result =
        saveChildRecords(t, QStringLiteral("Country"), {TChildRecord()}, {QStringLiteral("City")});
    ASSERT_TRUE(result.written);
    EXPECT_EQ(city->ParentField2(), QString());
    EXPECT_EQ(city->FilterField2(), QString());
    EXPECT_EQ(city->ParentField1(), QStringLiteral("Region"));
    EXPECT_EQ(city->LinkTable(), QStringLiteral("cities"));
}

// A record naming a field that no longer exists writes nothing at all, not even the records
// before it, and leaves removed children linked.
TEST_F(ChildFieldTest, DroppedFieldWritesNothing)
{
    const TChildSaveResult result =
        saveChildRecords(t, QStringLiteral("Country"), {record("Street", "sc"), record("Gone", "")},
                         {QStringLiteral("City")});
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.missingField, QStringLiteral("Gone"));
    EXPECT_EQ(street->ParentField2(), QString());
    EXPECT_EQ(street->LinkTable(), QString());
    EXPECT_FALSE(street->ChildLookup());
    EXPECT_EQ(city->ParentField2(), QStringLiteral("Country"));
}

} // namespace
