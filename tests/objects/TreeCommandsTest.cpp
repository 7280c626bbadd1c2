// The object tree popup's rules without a window: which command is enabled when, new object
// names, kind codes, the custom view recommendation and the settings-sheet definitions.
#include "objects/TreeCommands.h"

#include "objects/ObjectKindList.h"

#include <gtest/gtest.h>

using namespace Objects;

namespace {

QStringList enabledNames(const TTreeCommandState &state)
{
    QStringList names;
    const auto enabled = treeCommandEnabling(state);
    for (const TTreeCommand &command : treeCommands())
        if (enabled.value(QString::fromLatin1(command.name)))
            names << QString::fromLatin1(command.name);
    return names;
}

} // namespace

// Catches a command enabled at the wrong level or under the wrong category, the add commands
// without a database, Unload without dynamic loading and the custom-field commands on a field
// that is no custom field.
TEST(TreeCommands, EnablingMatrix)
{
    const QStringList adds = {
        "dxBarBtnAddLinkTable",     "dxBarBtnAddView",           "dxBarBtnAddCustomView",
        "dxBarBtnAddSummaryReport", "dxBarBtnAddCrosstabReport", "dxBarBtnAddDashboardReport",
        "dxBarBtnAddFile"};
    struct Case
    {
        const char *name;
        TTreeCommandState state;
        QStringList enabled;
    };
    const QStringList objectCommands = {"dxBarBtnSyncTable", "dxBarBtnAddCustomField"};
    const Case cases[] = {
        {"nothing connected, root", {false, 0, "", false, false, false}, {"dxBarBtnProperties"}},
        {"connected, category", {true, 1, "shop", false, false, false}, adds},
        {"table",
         {true, 2, "Tables", false, false, false},
         objectCommands + adds + QStringList{"dxBarBtnProperties"}},
        {"table, dynamic load",
         {true, 2, "Tables", true, false, false},
         QStringList{"dxBarBtnSyncTable", "dxBarBtnUnloadTable", "dxBarBtnAddCustomField"} + adds +
             QStringList{"dxBarBtnProperties"}},
        {"view",
         {true, 2, "Views", false, false, false},
         objectCommands + QStringList{"dxBarBtnAddLinkTable", "dxBarBtnAddView",
                                      "dxBarBtnAlterView", "dxBarBtnDropView",
                                      "dxBarBtnAddCustomView", "dxBarBtnAddSummaryReport",
                                      "dxBarBtnAddCrosstabReport", "dxBarBtnAddDashboardReport",
                                      "dxBarBtnAddFile", "dxBarBtnProperties"}},
        {"custom view",
         {true, 2, "Custom Views", false, false, false},
         objectCommands + QStringList{"dxBarBtnAddLinkTable", "dxBarBtnAddView",
                                      "dxBarBtnAddCustomView", "dxBarBtnDeleteCustomView",
                                      "dxBarBtnEditCustomView", "dxBarBtnConvertCustomView",
                                      "dxBarBtnAddSummaryReport", "dxBarBtnAddCrosstabReport",
                                      "dxBarBtnAddDashboardReport", "dxBarBtnAddFile",
                                      "dxBarBtnProperties"}},
        {"report, not connected",
         {false, 2, "Reports", false, false, false},
         objectCommands +
             QStringList{"dxBarBtnDeleteReport", "dxBarBtnEditReport", "dxBarBtnProperties"}},
        {"custom file",
         {false, 2, "Custom Files", false, false, false},
         objectCommands +
             QStringList{"dxBarBtnDeleteFile", "dxBarBtnEditFile", "dxBarBtnProperties"}},
        {"linked table",
         {false, 2, "Linked Tables", false, false, false},
         objectCommands + QStringList{"dxBarBtnDeleteLinkTable", "dxBarBtnProperties"}},
        // The parent's text is compared exactly.
        {"object under 'views'",
         {false, 2, "views", false, false, false},
         objectCommands + QStringList{"dxBarBtnProperties"}},
        {"plain field", {false, 3, "orders", true, false, false}, {}},
        {"custom field",
         {false, 3, "orders", false, true, false},
         {"dxBarBtnDeleteCustomField", "dxBarBtnEditCustomField"}},
        // A field flag seen on an object node enables nothing of the field commands.
        {"custom flag on an object",
         {false, 2, "Tables", false, true, false},
         objectCommands + QStringList{"dxBarBtnProperties"}},
        {"error node anywhere",
         {false, 1, "shop", false, false, true},
         {"dxBarBtnDeleteInvalidObjects"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enabledNames(c.state), c.enabled);
    }
    // Every command of the menus has its rule.
    EXPECT_EQ(treeCommandEnabling({}).size(), treeCommands().size());
}

// Catches a gap not filled first, a comparison that minds the case and a number skipped.
TEST(TreeCommands, NewObjectNames)
{
    TObjectKindList kinds;
    kinds.append(QStringLiteral("View1"), 2);
    kinds.append(QStringLiteral("View3"), 2);
    const auto taken = [&](const QString &name) { return kinds.indexOf(name) >= 0; };
    EXPECT_EQ(newObjectName(QStringLiteral("View"), taken), QStringLiteral("View2"));
    kinds.append(QStringLiteral("view2"), 3);
    EXPECT_EQ(newObjectName(QStringLiteral("View"), taken), QStringLiteral("View4"));
    EXPECT_EQ(newObjectName(QStringLiteral("CustomView"), taken), QStringLiteral("CustomView1"));
}

TEST(TreeCommands, ObjectKindCodes)
{
    const std::pair<const char *, int> cases[] = {
        {"TABLE", 1},     {"VIEW", 2},  {"CUSTOMVIEW", 3}, {"REPORT", 4},
        {"LINKTABLE", 6}, {"table", 0}, {"", 0},           {"SUMMARY", 0}};
    for (const auto &[kind, code] : cases)
        EXPECT_EQ(GetObjectKind(QString::fromLatin1(kind)), code) << kind;
}

// Catches MySQL's version read as text, a version that does not convert asking, and the flag
// not silencing the question.
TEST(TreeCommands, DatabaseViewRecommendation)
{
    struct Case
    {
        TdbType type;
        const char *version;
        bool flag;
        bool asks;
    };
    const Case cases[] = {
        {dbMySQL, "50000", true, false},  {dbMySQL, "50001", true, true},
        {dbMySQL, "abc", true, false},    {dbMySQL, "", true, false},
        {dbPostgreSQL, "", true, true},   {dbMSSQL, "x", true, true},
        {dbPostgreSQL, "", false, false}, {dbMySQL, "80000", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recommendsDatabaseView(c.type, QString::fromLatin1(c.version), c.flag), c.asks)
            << c.type << " " << c.version << " " << c.flag;
}

// The two inline definitions, exactly, and what the sheet reads from them.
TEST(TreeCommands, SheetDefinitions)
{
    EXPECT_EQ(customFieldDefinition(),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><qv-setting><section><setting "
                  "name=\"Field Name\" id=\"FldName\"/><setting name=\"Caption\" "
                  "id=\"FldCaption\"/><setting name=\"Expression\" id=\"FldSQL\" "
                  "type=\"Memo\"/></section></qv-setting>"));
    EXPECT_EQ(customFileDefinition(),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><qv-setting><section><setting "
                  "name=\"File Name\" id=\"FileName\"/><setting name=\"Caption\" "
                  "id=\"Caption\"/><setting name=\"Include common files\" id=\"IncludeFiles\" "
                  "type=\"Boolean\" value=\"0\"/><setting name=\"Path\" "
                  "id=\"OutputFolder\"/></section></qv-setting>"));
    for (const QString &definition : {customFieldDefinition(), customFileDefinition()}) {
        EXPECT_FALSE(definition.contains(QLatin1Char('\n')));
        EXPECT_FALSE(definition.contains(QLatin1String("> <")));
    }
}
