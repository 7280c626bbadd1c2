/*
 * Follows a table statement from the XML file to a created table: the file is loaded, the ids in
 * the SQL template are replaced by quoted names and database types, and the result is compared as
 * text or run on a database. The dialog tests take the same path through a grid: add ids, load the
 * statements, edit names, accept, then ask for names and SQL by index. Message boxes are answered
 * from a queue and recorded in MessageService, which is shared between tests and therefore cleared
 * around each dialog test.
 */
#include "ui/MessageService.h"
#include "database/CreateTableStatements.h"
#include "database/DatabaseError.h"
#include "database/QtConnection.h"
#include "database/frmCreateTable.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// The folder above src/sql.xml. The dialog is given this folder and adds src/sql.xml itself.
const QString kBaseFolder = buildTreePath(VARNISTO_BASE_FOLDER);
const QStringList kShippedIds = {"UserLevels", "UserLevelPermissions", "EmailHistory",
                                 "AuditTrail"};

// A row made by hand, so the SQL cases do not depend on the shipped file. The last text of each
// entry is the name that reaches the SQL, the first is the id behind the colon. "Na]me" holds SQL
// Server's closing bracket to bring out the doubling.
TCreateTableStatement sample()
{
    TCreateTableStatement s;
    s.statementId = "Tbl";
    s.table = {"Tbl", "Table", "MyTable"};
    s.sql = "CREATE TABLE :Tbl (:F1 :INT_T, :F2 :INT_T)";
    s.fields = {{"F1", "one", "Id"}, {"F2", "two", "Na]me"}};
    return s;
}

// A single type with the same text for each database, so the expected strings differ by names and
// quotes alone.
const QList<TDataType> kTypes = {{"INT_T", "INTEGER"}};

struct TSqlCase
{
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    TdbType type;
    // Opening and closing quote. The closing one is doubled inside a name: with "]" the name Na]me
    // becomes [Na]]me], with a backtick it stays as it is.
    std::pair<QString, QString> quotes;
    // Expected in front of the table for SQL Server only; the PostgreSQL row passes "s" and must
    // not show it.
    QString schema;
    // Empty means the row's own template. A text given here is filled in its place, and ':x' in it
    // survives because no id is called x.
    QString inputSql;
    QString expected;
};

// GetSQL per database key: case mapping, quote doubling, the SQL Server schema, a caller's own
// template.
const TSqlCase sqlCases[] = {
    {"mysql_lower_cased_and_quoted",
     dbMySQL,
     {"`", "`"},
     "",
     "",
     "CREATE TABLE `mytable` (`id` INTEGER, `na]me` INTEGER)"},
    {"postgres_lower_cased",
     dbPostgreSQL,
     {"\"", "\""},
     "s",
     "",
     "CREATE TABLE \"mytable\" (\"id\" INTEGER, \"na]me\" INTEGER)"},
    {"oracle_upper_cased",
     dbOracle,
     {"\"", "\""},
     "",
     "",
     "CREATE TABLE \"MYTABLE\" (\"ID\" INTEGER, \"NA]ME\" INTEGER)"},
    {"mssql_closing_bracket_doubled",
     dbMSSQL,
     {"[", "]"},
     "",
     "",
     "CREATE TABLE [MyTable] ([Id] INTEGER, [Na]]me] INTEGER)"},
    {"mssql_schema_prefixes_table",
     dbMSSQL,
     {"[", "]"},
     "dbo",
     "",
     "CREATE TABLE [dbo].[MyTable] ([Id] INTEGER, [Na]]me] INTEGER)"},
    {"sqlite_keeps_case",
     dbSQLite,
     {"\"", "\""},
     "",
     "",
     "CREATE TABLE \"MyTable\" (\"Id\" INTEGER, \"Na]me\" INTEGER)"},
    {"callers_template_replaced_rest_kept",
     dbMySQL,
     {"`", "`"},
     "",
     "INSERT INTO :Tbl (:F1) VALUES (':x')",
     "INSERT INTO `mytable` (`id`) VALUES (':x')"},
};

class StatementSqlTest : public testing::TestWithParam<TSqlCase>
{
};

TEST_P(StatementSqlTest, buildsTheStatement)
{
    const TSqlCase &c = GetParam();
    // Compared as std::string because gtest prints that as readable text when the case fails.
    EXPECT_EQ(statementSql(sample(), c.inputSql, c.type, c.quotes, c.schema, kTypes).toStdString(),
              c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementSqlTest, testing::ValuesIn(sqlCases),
                         [](const testing::TestParamInfo<TSqlCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(StatementSql, caseMappingIgnoresTheLocale)
{
    // A Turkish locale would turn "I" into a dotless i; the database folds ASCII only.
    QLocale::setDefault(QLocale(QLocale::Turkish));
    EXPECT_EQ(adjustNameCase("ID", dbMySQL), "id");
    EXPECT_EQ(adjustNameCase("id", dbOracle), "ID");
    // The capital Ä stays, since just A to Z are folded.
    EXPECT_EQ(adjustNameCase("Äpfel", dbMySQL), "Äpfel");
    // The default locale belongs to the whole process, so later tests must not inherit the Turkish
    // one. The checks above are EXPECT, which lets a failing one still reach this line.
    QLocale::setDefault(QLocale::c());
}

TEST(StatementSql, userLevelStatementOfTheSecurityCaller)
{
    const auto file = TStatementFile::load(kBaseFolder + "/src/sql.xml");
    const auto rows = file.statements({"UserLevels"});
    // Must stop the test here, because an unknown id gives no row and rows[0] would then read past
    // the end.
    ASSERT_EQ(rows.size(), 1);
    const QString sql = statementSql(
        rows[0], "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-2, 'x')",
        dbPostgreSQL, {"\"", "\""}, {}, file.dataTypes("postgresql"));
    EXPECT_EQ(sql.toStdString(),
              "INSERT INTO \"userlevels\" (\"userlevelid\", \"userlevelname\") VALUES (-2, 'x')");
}

// Every id must be replaced by its own value: an id that begins with an id replaced earlier
// would be hit by that earlier replacement.
TEST(StatementFile, shippedFileLoadsAndNoIdIsAPrefixOfALaterOne)
{
    const auto file = TStatementFile::load(kBaseFolder + "/src/sql.xml");
    const auto rows = file.statements(kShippedIds);
    ASSERT_EQ(rows.size(), kShippedIds.size());
    // Each database must have a text for each of the same number of types; a type missing for one
    // key would leave its placeholder in that database's SQL.
    const QStringList keys = {"mysql", "oracle", "mssql", "postgresql", "access", "sqlite"};
    for (const QString &key : keys)
        EXPECT_EQ(file.dataTypes(key).size(), 6) << key.toStdString();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.statementId.toStdString());
        EXPECT_EQ(row.table.id, row.statementId);
        // Lists the ids in the order they are replaced: table, fields, then types. Only a later id
        // beginning with an earlier one is harmful: with "User" replaced first, ":UserName" would
        // become the quoted name followed by "Name". Two equal ids fail the check as well.
        QStringList order = {row.table.id};
        for (const auto &field : row.fields)
            order.append(field.id);
        for (const auto &type : file.dataTypes("sqlite"))
            order.append(type.id);
        for (int i = 0; i < order.size(); ++i)
            for (int j = i + 1; j < order.size(); ++j)
                EXPECT_FALSE(order[j].startsWith(order[i]))
                    << order[i].toStdString() << " is a prefix of " << order[j].toStdString();
        // No placeholder is left after the replacements.
        const QString sql =
            statementSql(row, {}, dbSQLite, {"\"", "\""}, {}, file.dataTypes("sqlite"));
        EXPECT_FALSE(sql.contains(QRegularExpression(":[A-Za-z_]"))) << sql.toStdString();
    }
    const auto permissions = file.statements({"UserLevelPermissions"});
    ASSERT_EQ(permissions.size(), 1);
    QStringList ids;
    for (const auto &field : permissions[0].fields)
        ids.append(field.id);
    // The order counts too: the dialog test below edits the second child of this statement as
    // TableName.
    EXPECT_EQ(ids, QStringList({"UserLevelID", "TableName", "Permission"}));
}

struct TBadFileCase
{
    const char *name;
    QByteArray content;
    const char *expectedWord; // what the error names
};

// Each expected word except the last includes its double quotes, so a message that merely contains
// the word name does not pass. The data type row has a text for mysql only, and the test asks for
// sqlite.
const TBadFileCase badFiles[] = {
    {"field_without_name",
     "<x><statements><statement id='S'><table id='S' name='t' desc='d'/>"
     "<field id='F' desc='d'/><sql>x</sql></statement></statements></x>",
     "\"name\""},
    {"statement_without_sql",
     "<x><statements><statement id='S'><table id='S' name='t' desc='d'/>"
     "</statement></statements></x>",
     "\"sql\""},
    {"datatype_without_key",
     "<x><statements><statement id='S'><table id='S' name='t' desc='d'/><sql>x</sql>"
     "</statement></statements><datatypes><datatype id='D' mysql='INT'/></datatypes></x>",
     "\"sqlite\""},
    {"not_xml", "<x><statements>", "Failed to load"},
};

TEST(StatementFile, aMissingRequiredPartIsNamed)
{
    QTemporaryDir dir;
    for (const auto &c : badFiles) {
        SCOPED_TRACE(c.name);
        // The same path in each round; Truncate replaces the previous content.
        const QString path = dir.filePath("sql.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        try {
            // The error may come from loading or from either query after it, so all three calls
            // share one try block.
            const auto loaded = TStatementFile::load(path);
            loaded.statements({"S"});
            loaded.dataTypes("sqlite");
            // Reached only when none of the three calls has thrown.
            ADD_FAILURE() << "no error";
        } catch (const TDatabaseError &failure) {
            EXPECT_TRUE(failure.message().contains(QLatin1String(c.expectedWord)))
                << failure.message().toStdString();
        }
    }
}

TEST(StatementFile, unknownIdGivesNoRowAndLaterIndexesShift)
{
    const auto file = TStatementFile::load(kBaseFolder + "/src/sql.xml");
    const auto rows = file.statements({"Nope", "AuditTrail"});
    // AuditTrail was asked for second but stands at index 0, so a caller must go by statementId
    // and not by the position of its request.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].statementId, "AuditTrail");
}

class CreateTableDialog : public testing::Test
{
protected:
    void SetUp() override { MessageService::clearTest(); }
    void TearDown() override { MessageService::clearTest(); }
};

TEST_F(CreateTableDialog, missingFileShowsItsPathAndFails)
{
    QTemporaryDir dir;
    TfrmCreateTable dialog(nullptr, {dir.path(), dbMySQL, {"`", "`"}, {}});
    dialog.AddStatement("UserLevels");
    EXPECT_FALSE(dialog.Execute());
    // The message shows the path with the platform's own separators, so the expected text is
    // converted the same way.
    const QString expected =
        "File " + QDir::toNativeSeparators(dir.filePath("src/sql.xml")) + " not found.";
    EXPECT_EQ(MessageService::shownTexts(), QStringList{expected});
}

TEST_F(CreateTableDialog, blanksRefusedFirstInDisplayOrderThenCaseAdjusted)
{
    TfrmCreateTable dialog(nullptr, {kBaseFolder, dbMySQL, {"`", "`"}, {}});
    // The returned index is the one that GetName and GetSQL take later.
    EXPECT_EQ(dialog.AddStatement("UserLevels"), 0);
    EXPECT_EQ(dialog.AddStatement("UserLevelPermissions"), 1);
    ASSERT_TRUE(dialog.loadStatements());
    // One top-level item per statement with one child per field; column 1 holds the editable name.
    QTreeWidget *grid = dialog.names();
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    QTreeWidgetItem *second = grid->topLevelItem(1);
    second->child(1)->setText(1, "table name");      // later in display order
    grid->topLevelItem(0)->child(0)->setText(1, ""); // an empty name, first
    // One answer is enough: two names are wrong, but the check stops at the first and shows a
    // single box.
    MessageService::testQueue().push({mrOk});
    dialog.accept();
    // Rejected is also a new dialog's result, so the message and the current item below are what
    // prove the refusal.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{"Table/Field names should not contain spaces."});
    EXPECT_EQ(grid->currentItem(), grid->topLevelItem(0)->child(0));
    grid->topLevelItem(0)->child(0)->setText(1, "LevelId");
    second->child(1)->setText(1, "TblName");
    second->setText(1, "Perms");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Perms was typed; the name comes back folded for MySQL, just as it stands in the SQL.
    EXPECT_EQ(dialog.GetName(1), "perms");
    EXPECT_EQ(dialog.GetName(1, "TableName"), "tblname");
    // An unknown field id or an index past the last statement gives an empty text, not an error.
    EXPECT_EQ(dialog.GetName(1, "Nope"), "");
    EXPECT_EQ(dialog.GetName(2), "");
    EXPECT_EQ(dialog.GetSQL(2), "");
    // The first column is still userlevelid: renaming that field to LevelId in the first statement
    // does not carry over to the second.
    EXPECT_TRUE(dialog.GetSQL(1).startsWith("CREATE TABLE `perms` (`userlevelid` INT NOT NULL, "
                                            "`tblname` VARCHAR(255)"))
        << dialog.GetSQL(1).toStdString();
}

TEST_F(CreateTableDialog, tabMovesToTheNextRowAndStopsAtTheLast)
{
    TfrmCreateTable dialog(nullptr, {kBaseFolder, dbSQLite, {"\"", "\""}, {}});
    dialog.AddStatement("UserLevels");
    ASSERT_TRUE(dialog.loadStatements());
    QTreeWidget *grid = dialog.names();
    QTreeWidgetItem *table = grid->topLevelItem(0);
    grid->setCurrentItem(table);
    // Called directly in place of the key press; from a table's row the next row is its first
    // field.
    dialog.WMNameEdited();
    EXPECT_EQ(grid->currentItem(), table->child(0));
    grid->setCurrentItem(table->child(1));
    // The second field is the last row of the grid, so the selection stays instead of wrapping to
    // the top.
    dialog.WMNameEdited();
    EXPECT_EQ(grid->currentItem(), table->child(1));
}

// Every shipped statement runs on the databases; tables get names of this test's own.
void createAll(const QSqlDatabase &db, TdbType type, const std::pair<QString, QString> &quotes,
               const QString &prefix)
{
    const auto file = TStatementFile::load(kBaseFolder + "/src/sql.xml");
    auto rows = file.statements(kShippedIds);
    const auto types = file.dataTypes(statementDatabaseKey(type));
    QSqlQuery q(db);
    for (auto &row : rows) {
        // The prefix keeps the DROP statements below away from real tables that carry the shipped
        // names.
        row.table.name = prefix + row.table.name;
        // Clears what an interrupted run left behind, as CREATE TABLE would fail on it. The name
        // goes through the same folding and quoting as in statementSql, otherwise the two could
        // mean different tables.
        q.exec("DROP TABLE IF EXISTS " + quoteStatementName(row.table.name, type, quotes));
        const QString sql = statementSql(row, {}, type, quotes, {}, types);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        EXPECT_TRUE(q.exec("DROP TABLE " + quoteStatementName(row.table.name, type, quotes)));
    }
}

TEST(CreateTableOnDatabase, everyStatementRunsOnSqlite)
{
    QTemporaryDir dir;
    {
        // The inner block ends the life of db before removeDatabase, which Qt requires: a
        // connection must not be removed while a QSqlDatabase or query still uses it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "createtable_sqlite");
        db.setDatabaseName(dir.filePath("c.db"));
        ASSERT_TRUE(db.open());
        createAll(db, dbSQLite, {"\"", "\""}, "createtable_");
    }
    QSqlDatabase::removeDatabase("createtable_sqlite");
}

class CreateTableOnServer : public testing::TestWithParam<ServerEnvironment::TServer>
{
};

TEST_P(CreateTableOnServer, everyStatementRuns)
{
    // Without arguments there is no server to test, and the test returns early.
    const auto args = ServerEnvironment::argsOrSkip(GetParam());
    if (!args)
        return;
    TQtConnection admin;
    // A fatal failure inside a helper ends just the helper; this wrapper ends the test too, before
    // createAll would run on a connection that is not open.
    ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(admin, *args, {}));
    // Chooses type and quotes together. Anything but PostgreSQL counts as MySQL, which is how
    // MariaDB gets backticks.
    const bool postgres = args->ProviderName == QLatin1String("PostgreSQL");
    createAll(admin.database(), postgres ? dbPostgreSQL : dbMySQL,
              postgres ? std::pair<QString, QString>{"\"", "\""}
                       : std::pair<QString, QString>{"`", "`"},
              "createtable_");
}

INSTANTIATE_TEST_SUITE_P(Servers, CreateTableOnServer,
                         testing::Values(ServerEnvironment::TServer{"PostgreSQL", "PG",
                                                                    "PostgreSQL"},
                                         ServerEnvironment::TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
