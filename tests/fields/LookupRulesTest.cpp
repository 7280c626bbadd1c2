#include "fields/LookupRules.h"

#include "model/ProjectBuilder.h"
#include "objects/ObjectKindList.h"

#include <gtest/gtest.h>

namespace {

using namespace Fields;

// Catches a default text that differs from the stored format by a byte (CR LF, tabs) or names
// the wrong event for the tag.
TEST(LookupRules, DefaultClientEventText)
{
    const QString change = QStringLiteral(
        "{ // keys = event types, values = handler functions\r\n\t\"change\": function(e) {\r\n"
        "\t\t// Your code\r\n\t}\r\n}");
    EXPECT_EQ(defaultClientEventText(QStringLiteral("SELECT")), change);
    EXPECT_EQ(defaultClientEventText(QStringLiteral("TEXT")), change);
    QString click = change;
    click.replace(QStringLiteral("change"), QStringLiteral("click"));
    EXPECT_EQ(defaultClientEventText(QStringLiteral("RADIO")), click);
    EXPECT_EQ(defaultClientEventText(QStringLiteral("CHECKBOX")), click);
}

// Catches storing the unchanged default (or a white-space variant) as the field's own code.
TEST(LookupRules, ClientEventTextToStore)
{
    const QString tag = QStringLiteral("RADIO");
    EXPECT_EQ(clientEventTextToStore(defaultClientEventText(tag), tag), QString());
    QString spaced = defaultClientEventText(tag);
    spaced.replace(QStringLiteral("\t"), QStringLiteral("    ")).append(QStringLiteral("\n\n"));
    EXPECT_EQ(clientEventTextToStore(spaced, tag), QString());
    // The default of another tag is code of the user's own here.
    const QString other = defaultClientEventText(QStringLiteral("SELECT"));
    EXPECT_EQ(clientEventTextToStore(other, tag), other);
    EXPECT_EQ(clientEventTextToStore(QStringLiteral("  {x}\r\n"), tag), QStringLiteral("{x}"));
}

// Catches a report offered as lookup table for another report's field, a report missing for
// its own field, or an unloaded object listed.
TEST(LookupRules, TableChoices)
{
    TObjectKindList kinds;
    kinds.append(QStringLiteral("customers"), 1);
    kinds.append(QStringLiteral("sales"), 7);
    kinds.append(QStringLiteral("stock"), 8);
    kinds.append(QStringLiteral("hidden"), 1);
    kinds.append(QStringLiteral("v"), 2);
    const auto loaded = [](const QString &name) { return name != QLatin1String("hidden"); };
    EXPECT_EQ(lookupTableChoices(kinds, QStringLiteral("sales"), loaded),
              QStringList({QString(), QStringLiteral("customers"), QStringLiteral("sales"),
                           QStringLiteral("v")}));
    EXPECT_EQ(lookupTableChoices(kinds, QStringLiteral("customers"), loaded),
              QStringList({QString(), QStringLiteral("customers"), QStringLiteral("v")}));
}

// Catches parent rows shown for an object that is no detail, or for a detail that can be
// neither added nor edited as one; and parent tables missing a master.
TEST(LookupRules, ParentRowsAndTables)
{
    const QList<TRelationPair> relations{{QStringLiteral("customers"), QStringLiteral("orders")},
                                         {QStringLiteral("orders"), QStringLiteral("details")},
                                         {QStringLiteral("employees"), QStringLiteral("orders")}};
    struct Case
    {
        const char *name;
        const char *object;
        bool add;
        bool edit;
        bool visible;
    } cases[] = {
        {"no relationship", "customers", true, true, false},
        {"detail, add", "orders", true, false, true},
        {"detail, edit", "orders", false, true, true},
        {"detail without add or edit", "orders", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parentRowsVisible(relations, QString::fromLatin1(c.object), c.add, c.edit),
                  c.visible);
    }
    EXPECT_EQ(parentTableChoices(relations, QStringLiteral("orders")),
              QStringList({QString(), QStringLiteral("orders"), QStringLiteral("customers"),
                           QStringLiteral("employees")}));
    EXPECT_EQ(parentTableRowOf(QStringLiteral("vgrParentFld2")), QStringLiteral("vgrParentTbl2"));
    EXPECT_EQ(parentObjectOf(QString(), QStringLiteral("orders")), QStringLiteral("orders"));
    EXPECT_EQ(parentObjectOf(QStringLiteral("customers"), QStringLiteral("orders")),
              QStringLiteral("customers"));
}

class LookupFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orders = builder.addTable(QStringLiteral("orders"));
        customers = builder.addTable(QStringLiteral("customers"));
        field = builder.addField(*orders, QStringLiteral("CustomerID"), 3);
        builder.addField(*customers, QStringLiteral("ID"), 3);
        name = builder.addField(*customers, QStringLiteral("Name"), 202, 40);
        city = builder.addField(*customers, QStringLiteral("City"), 202, 40);
        computed = builder.addField(*customers, QStringLiteral("Label"), 202, 40);
        computed->SetAttributes(0);
        field->SetLookupKind(QStringLiteral("Table"));
        field->SetLinkTable(QStringLiteral("customers"));
        field->SetLinkField(QStringLiteral("ID"));
        field->SetDisplayField1(QStringLiteral("Name"));
    }

    Model::ProjectBuilder builder;
    std::shared_ptr<Model::Table> orders, customers;
    std::shared_ptr<Model::Field> field, name, city, computed;
};

// Catches the button enabled with display field #1 cleared.
TEST_F(LookupFieldTest, ChildLookupButton)
{
    EXPECT_TRUE(childLookupButtonEnabled(field));
    field->SetDisplayField1(QString());
    EXPECT_FALSE(childLookupButtonEnabled(field));
    EXPECT_FALSE(childLookupButtonEnabled(nullptr));
}

// Catches marks given by a name that differs in letter case, to a field that cannot be
// written, or the filter notice missed.
TEST_F(LookupFieldTest, AddOptionMarking)
{
    field->SetDisplayField2(QStringLiteral("city"));
    field->SetFilterField1(QStringLiteral("Label"));
    EXPECT_FALSE(markAddOptionFields(customers, field));
    EXPECT_TRUE(customers->AddOptionTarget());
    EXPECT_TRUE(name->InAddOptionDialog());
    EXPECT_FALSE(city->InAddOptionDialog()) << "names compare exactly";
    EXPECT_FALSE(computed->InAddOptionDialog()) << "not updatable";
    field->SetLookupFilter(QStringLiteral(" x > 1 "));
    EXPECT_TRUE(markAddOptionFields(customers, field));
}

// Catches a non-updatable field offered ticked, a stored mark ignored, or a mark left on a
// field the picker no longer ticks.
TEST_F(LookupFieldTest, AddOptionPicker)
{
    city->SetInAddOptionDialog(true);
    computed->SetInAddOptionDialog(true);
    QList<TAddOptionItem> items = addOptionItems(customers, field);
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[0].ticked); // ID
    EXPECT_TRUE(items[1].ticked);  // Name, display field
    EXPECT_TRUE(items[2].ticked);  // City, stored mark
    EXPECT_FALSE(items[3].enabled);
    EXPECT_FALSE(items[3].ticked);
    items[1].ticked = false;
    applyAddOptionItems(customers, items);
    EXPECT_FALSE(name->InAddOptionDialog());
    EXPECT_TRUE(city->InAddOptionDialog());
    EXPECT_FALSE(computed->InAddOptionDialog());
}

// The link-type matrix over the three databases' types as the schema readers give them.
// Catches a warning between two numeric or two text types, or a missed one for text against
// number unless the field is a CHECKBOX or allows multiple selection.
TEST_F(LookupFieldTest, LinkTypeMatrix)
{
    struct Case
    {
        const char *name;
        int fieldType;
        int linkType;
        const char *editTag;
        bool multiple;
        TLinkCheck outcome;
    } cases[] = {
        {"MariaDB VARCHAR for INT", 3, 200, "SELECT", false, TLinkCheck::Mismatch},
        {"PostgreSQL varchar for integer", 3, 202, "SELECT", false, TLinkCheck::Mismatch},
        {"SQLite TEXT for INTEGER", 20, 203, "RADIO", false, TLinkCheck::Mismatch},
        {"VARCHAR for INT on a CHECKBOX", 3, 200, "CHECKBOX", false, TLinkCheck::Silent},
        {"VARCHAR for INT, multiple", 3, 200, "SELECT", true, TLinkCheck::Silent},
        {"INT for BIGINT", 20, 3, "SELECT", false, TLinkCheck::Silent},
        {"SMALLINT for NUMERIC", 131, 2, "SELECT", false, TLinkCheck::Silent},
        {"CHAR for VARCHAR", 202, 129, "SELECT", false, TLinkCheck::Silent},
        {"DATE for DATE", 133, 133, "SELECT", false, TLinkCheck::Silent},
        {"DATE for INT", 3, 133, "SELECT", false, TLinkCheck::Mismatch},
    };
    auto link = builder.addField(*customers, QStringLiteral("Code"), 3);
    const auto typeText = [](const KTVFieldPtr &f) { return QString::number(f->AdoType()); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = builder.addField(*orders, QStringLiteral("f_") + QString::fromLatin1(c.name),
                                  c.fieldType);
        f->SetEditTag(QString::fromLatin1(c.editTag));
        f->SetMultipleSelection(c.multiple);
        link->SetAdoType(c.linkType);
        const TLinkCheckResult result = checkLinkField(f, link, typeText);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == TLinkCheck::Mismatch) {
            EXPECT_EQ(result.fieldType, QString::number(c.fieldType));
            EXPECT_EQ(result.linkType, QString::number(c.linkType));
        }
    }
    link->SetAdoType(3);
    link->SetMultipleSelection(true);
    EXPECT_EQ(checkLinkField(field, link, typeText).outcome, TLinkCheck::MultipleLink);
}

// Catches a FILE field in a text column that takes another field as its file name, or a
// BLOB upload refused.
TEST_F(LookupFieldTest, FileNameField)
{
    auto doc = builder.addField(*orders, QStringLiteral("doc"), 202, 200);
    doc->SetEditTag(QStringLiteral("FILE"));
    EXPECT_TRUE(fileNameFieldAccepted(doc, QStringLiteral("doc")));
    EXPECT_FALSE(fileNameFieldAccepted(doc, QStringLiteral("CustomerID")));
    EXPECT_FALSE(fileNameFieldAccepted(doc, QString()));
    auto blob = builder.addField(*orders, QStringLiteral("blob"), 205);
    blob->SetEditTag(QStringLiteral("FILE"));
    EXPECT_TRUE(fileNameFieldAccepted(blob, QStringLiteral("doc")));
    EXPECT_TRUE(fileNameFieldAccepted(field, QStringLiteral("anything")));
}

// Catches a default row shown for the wrong interval.
TEST(LookupRules, DateIntervalRows)
{
    struct Case
    {
        const char *interval;
        bool year, quarter, month, day;
    } cases[] = {{"", false, false, false, false},
                 {"Year", true, false, false, false},
                 {"Quarter", true, true, false, false},
                 {"Month", true, false, true, false},
                 {"Day", true, false, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interval);
        const TDateIntervalRows rows = dateIntervalRows(QString::fromLatin1(c.interval));
        EXPECT_EQ(rows.year, c.year);
        EXPECT_EQ(rows.quarter, c.quarter);
        EXPECT_EQ(rows.month, c.month);
        EXPECT_EQ(rows.day, c.day);
    }
}

// Catches an operator the new list lacks kept, or "=" forced where the old one still fits.
TEST(LookupRules, OperatorReset)
{
    const QStringList numeric{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<")};
    EXPECT_EQ(resetOperator(QStringLiteral("LIKE"), numeric), QStringLiteral("="));
    EXPECT_EQ(resetOperator(QStringLiteral("<>"), numeric), std::nullopt);
    EXPECT_EQ(resetOperator(QStringLiteral("LIKE"), {QStringLiteral("<")}), std::nullopt);
}

} // namespace

namespace {

// Confirming the default text, or a white-space variant of it, removes the stored entry;
// other code is stored, in a new entry or the existing one. Catches an entry left holding the
// default (the application would bind an empty handler) or code stored under another key.
TEST(LookupRules, ClientEventsStore)
{
    Model::ProjectBuilder builder;
    auto project = builder.build();
    const KTVCodeKey key =
        Fields::clientEventsKey(QStringLiteral("orders"), QStringLiteral("City"));
    EXPECT_EQ(key.scriptType, QStringLiteral("Client"));
    EXPECT_EQ(key.scriptCodeType, QStringLiteral("Field"));
    EXPECT_EQ(key.scriptName, QStringLiteral("Events"));
    EXPECT_EQ(key.tableName, QStringLiteral("orders"));
    EXPECT_EQ(key.itemName, QStringLiteral("City"));
    const QString tag = QStringLiteral("SELECT");
    const QString code = QStringLiteral("{ \"change\": function(e) { alert(1); } }");
    Fields::storeClientEvents(*project, key, Fields::clientEventTextToStore(code, tag));
    ASSERT_TRUE(project->HasCustomCode(key));
    EXPECT_EQ(project->GetCustomCode(key)->Code(), code);
    Fields::storeClientEvents(*project, key, Fields::clientEventTextToStore(code + "\n", tag));
    EXPECT_EQ(project->GetCustomCode(key)->Code(), code);
    QString spaced = Fields::defaultClientEventText(tag);
    spaced.replace(QStringLiteral("\r\n"), QStringLiteral("\n  "));
    Fields::storeClientEvents(*project, key, Fields::clientEventTextToStore(spaced, tag));
    EXPECT_FALSE(project->HasCustomCode(key));
    Fields::storeClientEvents(*project, key, QString());
    EXPECT_FALSE(project->HasCustomCode(key));
}

} // namespace
