// The permission-list codec, the level rules and commands, and the migration's plan and
// statements, without widgets.
#include "settings/SecurityLevels.h"
#include "settings/SecurityMigration.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Settings;

namespace {

// Checks the permission text codec, the operations on level lists, and the steps and SQL that copy
// levels into database tables. Text is read into a TLevelList of names and masks, TSecurityLevels
// edits such lists for the defaults and for each object, and migrationPlan turns the result into
// ordered steps. Those steps run either as SQL text through a callback or as bound statements on a
// real SQLite file. twoObjects supplies the starting state for the command and migration tests,
// and each caller gets its own copy to change.
struct CodecCase
{
    const char *name;
    QString text;
    TLevelList expected;
};

// The leading number of an entry does not appear in the result; the place in the list carries the
// order. Single quotes stay part of the name, unlike double quotes, yet a semicolon between them
// still does not split the entry. A line break ends an entry just as a semicolon does, and the
// stray semicolon after the last break adds no empty entry.
TEST(SecurityLevelsTest, ReadsPermissionListsWithQuotesSeparatorsAndLineBreaks)
{
    const CodecCase cases[] = {
        {"plain",
         QStringLiteral("0,\"Default\",8;1,\"Sales\",111"),
         {{"Default", 8}, {"Sales", 111}}},
        // A separator inside quotes belongs to the name.
        {"separators quoted",
         QStringLiteral("0,\"a;b,c\",1;1,'x;y',2"),
         {{"a;b,c", 1}, {"'x;y'", 2}}},
        {"doubled quote", QStringLiteral("0,\"say \"\"hi\"\"\",4"), {{"say \"hi\"", 4}}},
        {"line breaks and blanks",
         QStringLiteral("0, \"A\", 1\r\n1,\"B\",2\n;"),
         {{"A", 1}, {"B", 2}}},
        {"empty", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readPermissionList(c.text), c.expected);
    }
}

TEST(SecurityLevelsTest, WriteReadsBackAndEmptyTextIsDefault)
{
    const TLevelList list{{"Default", 8}, {"Say \"x\"; y,z", 111}};
    // The writer numbers entries by position from 0, so Sales at index 1 gets the prefix 1.
    EXPECT_EQ(writePermissionList(TLevelList{{"Default", 8}, {"Sales", 111}}),
              QStringLiteral("0,\"Default\",8;1,\"Sales\",111"));
    // The second name holds quotes, a semicolon and a comma, so it comes back whole only if the
    // writer's quoting matches what the reader undoes.
    EXPECT_EQ(readPermissionList(writePermissionList(list)), list);
    TTableSecurity security;
    security.SetText(QString());
    // The codec reads empty text as an empty list, but TTableSecurity puts a Default level with
    // mask 0 in its place, so its text is not empty.
    EXPECT_EQ(security.Text(), QStringLiteral("0,\"Default\",0"));
}

TEST(SecurityLevelsTest, BadMaskRaises)
{
    // A mask that is not a number, one that is absent and one with a fraction must all raise,
    // rather than be read as 0 or cut to 1.
    for (const QString &text :
         {QStringLiteral("0,\"A\",x"), QStringLiteral("0,\"A\""), QStringLiteral("0,\"A\",1.5")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(readPermissionList(text), TPermissionListError);
    }
}

// Default is found in any letter case, respelled and moved to the front with its mask, here 4.
// Administrator is dropped from the list. Where Default is absent it is added with mask 0.
TEST(SecurityLevelsTest, NormalisesTheDefaultList)
{
    EXPECT_EQ(normaliseDefaultLevels({{"Sales", 8}, {"Administrator", 511}, {"default", 4}}),
              (TLevelList{{"Default", 4}, {"Sales", 8}}));
    EXPECT_EQ(normaliseDefaultLevels({{"Sales", 8}}), (TLevelList{{"Default", 0}, {"Sales", 8}}));
}

// The tree decides which levels exist and in what order, while the old list only supplies masks by
// name. New has no old mask and gets 0; Anonymous and Gone are not in the tree and fall out. An
// empty tree gives an empty list, with no Default put back.
TEST(SecurityLevelsTest, LevelsFollowTheTree)
{
    const TLevelList list{{"Anonymous", 1}, {"B", 2}, {"Default", 3}, {"Gone", 4}};
    EXPECT_EQ(followTree(list, {"Default", "B", "New"}),
              (TLevelList{{"Default", 3}, {"B", 2}, {"New", 0}}));
    EXPECT_EQ(followTree({{"Default", 3}}, {}), TLevelList{});
}

TEST(SecurityLevelsTest, CellTogglesAndReportColumns)
{
    int anonymous = PermitList | PermitView; // 40
    // Toggling flips one bit and leaves the others: 40 plus Add (1) is 41, and taking View (32)
    // out of 41 leaves 9.
    anonymous = toggledMask(anonymous, PermitAdd);
    EXPECT_EQ(anonymous, 41);
    EXPECT_EQ(toggledMask(anonymous, PermitView), 9);
    for (int column = 1; column <= 8; ++column) {
        SCOPED_TRACE(column);
        // A summary report accepts edits in the List and Search columns alone; a custom report and
        // a table accept them in all eight.
        EXPECT_EQ(reportCellEditable("REPORT", "summary", column),
                  column == ListColumn || column == SearchColumn);
        EXPECT_TRUE(reportCellEditable("REPORT", "custom", column));
        EXPECT_TRUE(reportCellEditable("TABLE", "", column));
    }
    EXPECT_EQ(permissionColumnBits().at(ListColumn), int(PermitList));
    EXPECT_EQ(permissionColumnBits().at(SearchColumn), int(PermitSearch));
}

// The two objects differ in the Import bit: orders starts at 8 + 128 = 136 and products at 8. A
// command that lost the bit, or spread it to other objects, would therefore show up.
TSecurityLevels twoObjects()
{
    TSecurityLevels levels;
    levels.defaults = {{"Default", 8}};
    levels.objects = {{"orders", {{"Default", 8 | PermitImport}}}, {"products", {{"Default", 8}}}};
    levels.anonymous = {{"orders", 40}, {"products", 0}};
    return levels;
}

// The steps share one state, so each expectation rests on the commands before it; moving a step
// changes the numbers that follow.
TEST(SecurityLevelsTest, LevelCommandsChangeEveryListAndKeepImport)
{
    TSecurityLevels levels = twoObjects();
    levels.addLevel("Sales", PermitList);
    for (const auto &object : levels.objects)
        EXPECT_EQ(object.second.last(), (TLevelEntry{"Sales", 8}));
    EXPECT_EQ(levels.defaults.last(), (TLevelEntry{"Sales", 8}));

    // Editing replaces the masks by the new default but keeps each object's Import bit.
    levels.editLevel("Default", "Staff", PermitList | PermitEdit);
    // List and Edit give 8 + 4 = 12, and orders adds its kept Import bit for 12 + 128 = 140.
    EXPECT_EQ(levels.objects.at(0).second.first(), (TLevelEntry{"Staff", 12 | PermitImport}));
    EXPECT_EQ(levels.objects.at(1).second.first(), (TLevelEntry{"Staff", 12}));

    // Copying gives every object the dialog's mask plus the source's Import bit there.
    levels.copyLevel("Staff", "Copy", PermitView);
    EXPECT_EQ(maskOf(levels.objects.at(0).second, "Copy"), PermitView | PermitImport);
    EXPECT_EQ(maskOf(levels.objects.at(1).second, "Copy"), int(PermitView));

    levels.setColumn("Copy", PermitDelete, true);
    EXPECT_EQ(maskOf(levels.objects.at(1).second, "Copy"), PermitView | PermitDelete);
    levels.setAnonymousColumn(PermitList, false);
    // Clearing List takes 8 from the 40 of orders and leaves View, 32.
    EXPECT_EQ(levels.anonymous.at(0).second, 32);

    levels.renameLevel("Copy", "Copied");
    levels.deleteLevel("Sales");
    for (const auto &object : levels.objects) {
        EXPECT_EQ(maskOf(object.second, "Sales"), 0);
        // maskOf gives 0 for a missing name, so the size is what proves that Sales is gone and not
        // merely without rights.
        EXPECT_EQ(object.second.size(), 2);
        EXPECT_EQ(object.second.last().name, QStringLiteral("Copied"));
    }

    // Setting one cell rebuilds the object's list after the default list.
    levels.objects[1].second = {{"Copied", 1}};
    // The products list was just cut down to Copied. Setting Staff brings it back at its place in
    // the default list, ahead of Copied, which keeps its mask 1.
    levels.setObjectMask("products", "Staff", 5);
    EXPECT_EQ(levels.objects.at(1).second, (TLevelList{{"Staff", 5}, {"Copied", 1}}));
}

// The name is trimmed before it is compared and quoted in the message, so " SALES " is reported as
// "SALES", and letter case is ignored. Administrator is taken even though the list of names does
// not hold it. A double quote is refused only when the name is typed in the tree.
TEST(SecurityLevelsTest, LevelNameChecks)
{
    struct Case
    {
        const char *name;
        QString text;
        bool inTree;
        std::optional<QString> expected;
    } cases[] = {
        {"blank", "  ", false, QStringLiteral("Name is blank.")},
        {"comma", "a,b", false, QStringLiteral("Please use alphanumeric characters only.")},
        {"semicolon", "a;b", false, QStringLiteral("Please use alphanumeric characters only.")},
        {"quote in dialog", "a\"b", false, std::nullopt},
        {"quote in tree", "a\"b", true, QStringLiteral("Please use alphanumeric characters only.")},
        {"administrator", "administrator", false,
         QStringLiteral("User level \"administrator\" already exists.")},
        {"taken", " SALES ", false, QStringLiteral("User level \"SALES\" already exists.")},
        {"fine", "Managers", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levelNameProblem(c.text, {"Sales"}, true, c.inTree), c.expected);
    }
    // With the third argument false an existing name passes, so that argument switches the check
    // for duplicates.
    EXPECT_EQ(levelNameProblem("Sales", {"Sales"}, false), std::nullopt);
}

// The two fixed levels come first with negative numbers, then the tree's levels from 0. Quotes in
// names are doubled, and the last row ends with a line break too.
TEST(SecurityLevelsTest, StaticLookupText)
{
    EXPECT_EQ(staticLevelLookup({"Default", "Sa\"les"}),
              QStringLiteral("\"-2\",\"Anonymous\"\r\n\"-1\",\"Administrator\"\r\n"
                             "\"0\",\"Default\"\r\n\"1\",\"Sa\"\"les\"\r\n"));
}

TEST(SecurityMigrationTest, PlanOrdersLevelsAndPermissions)
{
    TSecurityLevels levels = twoObjects();
    levels.addLevel("Sales", 111);
    const QString id = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
    const QList<TMigrationStep> plan = migrationPlan(id, levels);
    using S = TMigrationStep;
    // Anonymous comes with its permissions at once, and Administrator has a level row but no
    // permissions. The other levels are all listed before their permissions, which are grouped by
    // object and not by level. A permission's name is the project id joined to the object name.
    const QList<TMigrationStep> expected{
        {S::Level, -2, "Anonymous", 0},
        {S::Permission, -2, id + "orders", 40},
        {S::Permission, -2, id + "products", 0},
        {S::Level, -1, "Administrator", 0},
        {S::Level, 0, "Default", 0},
        {S::Level, 1, "Sales", 0},
        {S::Permission, 0, id + "orders", 136},
        {S::Permission, 1, id + "orders", 111},
        {S::Permission, 0, id + "products", 8},
        {S::Permission, 1, id + "products", 111},
    };
    EXPECT_EQ(plan, expected);
    // Empty levels give no steps at all, not even the two fixed levels.
    EXPECT_TRUE(migrationPlan(id, TSecurityLevels{}).isEmpty());
}

TEST(SecurityMigrationTest, ScriptStatementsQuoteNamesAndValues)
{
    // The backquote in the table name must be doubled when backquotes are the identifier quotes,
    // and left alone otherwise.
    const TLevelTables t{"user`levels", "id", "name", "perm", "tbl", "lvl", "mask"};
    // The apostrophe is doubled in each case, but the backslash only for MySQL, where it is an
    // escape character inside strings.
    const TMigrationStep level{TMigrationStep::Level, 1, "O'Brien\\", 0};
    struct Case
    {
        const char *name;
        QString qs, qe;
        bool mySql;
        QString find, update;
    } cases[] = {
        {"backquote", "`", "`", true, "SELECT * FROM `user``levels` WHERE `id`=1",
         "UPDATE `user``levels` SET `name`='O''Brien\\\\' WHERE `id`=1"},
        {"double quote", "\"", "\"", false, "SELECT * FROM \"user`levels\" WHERE \"id\"=1",
         "UPDATE \"user`levels\" SET \"name\"='O''Brien\\' WHERE \"id\"=1"},
        {"brackets", "[", "]", false, "SELECT * FROM [user`levels] WHERE [id]=1",
         "UPDATE [user`levels] SET [name]='O''Brien\\' WHERE [id]=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TUpsertSql sql = upsertSql(level, t, c.qs, c.qe, c.mySql);
        EXPECT_EQ(sql.find, c.find);
        EXPECT_EQ(sql.update, c.update);
    }
    // With brackets it is the closing one that is doubled, since that one would end the
    // identifier.
    EXPECT_EQ(quoteIdentifier("a]b", "[", "]"), QStringLiteral("[a]]b]"));
    const TUpsertSql permission =
        upsertSql({TMigrationStep::Permission, -2, "{id}t", 40}, t, "\"", "\"", false);
    EXPECT_EQ(permission.insert, QStringLiteral("INSERT INTO \"perm\" (\"lvl\", \"tbl\", \"mask\") "
                                                "VALUES (-2, '{id}t', 40)"));
    // The text is trimmed, the schema placeholder is replaced by HR, and the inserts stay between
    // the two CREATE statements.
    EXPECT_EQ(
        createTablesStatements(" CREATE :schemaname.x ", {"INSERT 1"}, "CREATE y", true, "HR"),
        (QStringList{"CREATE HR.x", "INSERT 1", "CREATE y"}));
}

TEST(SecurityMigrationTest, ScriptRoadFindsThenUpdatesOrInsertsAndStopsOnFailure)
{
    const TLevelTables t{"l", "id", "name", "p", "tbl", "lvl", "mask"};
    const QList<TMigrationStep> plan{{TMigrationStep::Level, 0, "Default", 0},
                                     {TMigrationStep::Level, 1, "Sales", 0}};
    QStringList sent;
    // The callback returns a row count, or a negative number for failure. The SELECT for id 0
    // reports one row and leads to an UPDATE; the one for id 1 reports none and leads to an
    // INSERT. The 0 returned for the UPDATE and INSERT does not count as a failure.
    const bool ok = runScriptPlan(plan, t, "\"", "\"", false, [&](const QString &sql) {
        sent << sql;
        return sql.contains("=0") && sql.startsWith("SELECT") ? 1 : 0;
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent.at(1).startsWith("UPDATE"));
    EXPECT_TRUE(sent.at(3).startsWith("INSERT"));
    int calls = 0;
    EXPECT_FALSE(runScriptPlan(plan, t, "\"", "\"", false, [&](const QString &) {
        ++calls;
        return -1;
    }));
    EXPECT_EQ(calls, 1);
}

// The bound road on SQLite: two runs give the same rows; a name with quotes stays intact.
TEST(SecurityMigrationTest, BoundRoadIsIdempotentOnSqlite)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "security_migration");
        db.setDatabaseName(dir.filePath("levels.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE sec_levels (id INTEGER PRIMARY KEY, name TEXT)"));
        // The key on level and table makes a second insert of the same pair fail, so the repeated
        // run below must find and update its rows.
        ASSERT_TRUE(q.exec("CREATE TABLE sec_perms (lvl INTEGER, tbl VARCHAR(80), mask INTEGER,"
                           " PRIMARY KEY (lvl, tbl))"));
        TSecurityLevels levels = twoObjects();
        levels.addLevel("O'Brien \"\\", 111);
        const TLevelTables t{"sec_levels", "id", "name", "sec_perms", "tbl", "lvl", "mask"};
        const auto plan = migrationPlan("{P}", levels);
        runBoundPlan(plan, t, db, "\"", "\"");
        runBoundPlan(plan, t, db, "\"", "\"");
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM sec_levels"));
        ASSERT_TRUE(q.next());
        // Four levels: Anonymous, Administrator, Default and the added one.
        EXPECT_EQ(q.value(0).toInt(), 4);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM sec_perms"));
        ASSERT_TRUE(q.next());
        // Three levels have permissions, all but Administrator, on two objects each: 3 × 2 = 6.
        EXPECT_EQ(q.value(0).toInt(), 6);
        ASSERT_TRUE(q.exec("SELECT name FROM sec_levels WHERE id = 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("O'Brien \"\\"));
        ASSERT_TRUE(q.exec("SELECT mask FROM sec_perms WHERE lvl = 0 AND tbl = '{P}orders'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 136);
        // A missing table fails the run and leaves nothing of it.
        const TLevelTables wrong{"sec_levels", "id", "name", "no_table", "tbl", "lvl", "mask"};
        // The rows of the earlier runs must go first, or the count below could not show whether
        // the failed run left a level row behind.
        ASSERT_TRUE(q.exec("DELETE FROM sec_levels"));
        EXPECT_THROW(runBoundPlan(plan, wrong, db, "\"", "\""), std::runtime_error);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM sec_levels"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    // Qt wants no open database or query object on a connection when it is removed, so both live
    // in the inner block that has just ended.
    QSqlDatabase::removeDatabase("security_migration");
}

} // namespace
