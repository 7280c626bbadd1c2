// "Convert Custom View to View" on an SQLite fixture project: the command's checks, the view it
// creates, the references that follow, and the view taken out again when the model refuses.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "model/Database.h"
#include "model/ProjectBuilder.h"
#include "model/Table.h"
#include "model/Tables.h"
#include "tests/main/MainWindowFixture.h"

#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Gives each test a project connected to a fresh SQLite file. Custom views are added to the model
// only, so a view found in the file was put there by the command or by the test's own SQL.
class ViewConvert : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // The tables are made before the project connects, so they are already in the file when
        // referTo() loads convert_users.
        run({"CREATE TABLE convert_t (id INTEGER PRIMARY KEY, name TEXT)",
             "INSERT INTO convert_t VALUES (1, 'one'), (2, 'two'), (3, 'three')",
             "CREATE TABLE convert_users (id INTEGER PRIMARY KEY, login TEXT)"});
        form->ROOT()->NewProject(QStringLiteral("convert"));
        form->SetPROJECT(form->ROOT()->Project());
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = dbFile();
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        // The tests compare the complete list of messages, so it has to start empty.
        MessageService::clearTest();
    }

    // The project, run() and databaseViews() all take the path from here and so work on the same
    // file.
    QString dbFile() const { return files.filePath(QStringLiteral("convert.db")); }
    void run(const QStringList &statements)
    {
        {
            // A named connection apart from the project's own. The inner block destroys the query
            // and the database handle before removeDatabase, since Qt warns about a connection
            // still in use when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "convert-fixture");
            db.setDatabaseName(dbFile());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase("convert-fixture");
    }
    // Asks sqlite_master, and not the model, which views exist, so a view left behind in the file
    // shows up even if the model knows nothing of it.
    QStringList databaseViews()
    {
        QStringList names;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "convert-check");
            db.setDatabaseName(dbFile());
            // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in
            // functions that return void.
            EXPECT_TRUE(db.open());
            QSqlQuery q(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' "
                                       "ORDER BY name"),
                        db);
            while (q.next())
                names << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("convert-check");
        return names;
    }
    // The cast is not checked at run time: the project's database must really be a
    // Model::Database, or using the result is undefined.
    std::shared_ptr<Model::Database> model() const
    {
        return std::static_pointer_cast<Model::Database>(form->PROJECT()->Database());
    }
    // Adds the table and its two fields by hand, without running the SQL. That lets a test store
    // blank or broken SQL; the table is returned so that a test can also give it an error text.
    std::shared_ptr<Model::Table> addCustomView(const QString &name, const QString &sql)
    {
        auto table = model()->tables()->add(name, QStringLiteral("CUSTOMVIEW"));
        table->SetCustomViewSQL(sql);
        Model::ProjectBuilder builder;
        builder.addField(*table, QStringLiteral("id"), 3);
        builder.addField(*table, QStringLiteral("name"), 202, 50);
        return table;
    }
    // References to the custom view, and one setting that names another object.
    void referTo(const QString &name)
    {
        // Four settings are given the name: the security table, the user level table, the link
        // table of login, and the report's source object. The audit trail table names
        // convert_users and serves as the control that must not change.
        form->PROJECT()->SetSecurityTable(name);
        form->PROJECT()->SetAuditTrailTable(QStringLiteral("convert_users"));
        form->PROJECT()->Database()->SetUserLevelTable(name);
        // Loads the table before its field login is looked up below.
        form->ROOT()->LoadTable(QStringLiteral("convert_users"));
        model()
            ->tables()
            ->table(QStringLiteral("convert_users"))
            ->fields()
            ->field(QStringLiteral("login"))
            ->SetLinkTable(name);
        auto report =
            model()->tables()->add(QStringLiteral("convert_report"), QStringLiteral("REPORT"));
        report->SetReportKind(QStringLiteral("summary"));
        report->SetSourceObject(name);
    }
    QString linkTable() const
    {
        return model()
            ->tables()
            ->table(QStringLiteral("convert_users"))
            ->fields()
            ->field(QStringLiteral("login"))
            ->LinkTable();
    }
    // Selects the custom view's node and gives the command, answering its question with OK.
    void convert(const QString &name)
    {
        form->BrowseData();
        QTreeWidget *tree = form->TreeView1();
        // MatchRecursive also searches below the top-level nodes. MatchFixedString ignores case,
        // so a test must not use two names that differ only in case.
        const auto found = tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        {
            // Keeps the tree's own signals quiet while the node is selected. The block ends before
            // the command is given, so the tree signals normally again by then.
            const QSignalBlocker blocker(tree);
            tree->setCurrentItem(found.first());
        }
        // The answer must be waiting before the click, because the command asks its question while
        // the click is being handled.
        MessageService::testQueue().push({mrOk});
        form->dxBarBtnConvertCustomViewClick();
    }

    QTemporaryDir files;
};

// Catches a custom view that stays one, a view not created, references lost, and the tree not
// showing the new view.
TEST_F(ViewConvert, CustomViewBecomesAViewAndItsReferencesStay)
{
    addCustomView(QStringLiteral("convert_cv"),
                  QStringLiteral("SELECT id, name FROM convert_t WHERE id > 1"));
    // Set before the conversion, so that the checks below show the references surviving it.
    referTo(QStringLiteral("convert_cv"));
    ASSERT_NO_FATAL_FAILURE(convert(QStringLiteral("convert_cv")));
    ASSERT_EQ(MessageService::shownTexts().size(), 1) << "only the question";
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith(
        QLatin1String("Are you sure you want to convert Custom View 'convert_cv'")));
    // The view must exist in the database file itself; the model is checked separately below.
    EXPECT_EQ(databaseViews(), QStringList{QStringLiteral("convert_cv")});
    const KTVTablePtr view = form->PROJECT()->Database()->TableByName(QStringLiteral("convert_cv"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TblType(), QStringLiteral("VIEW"));
    // The fields id and name, as selected by the view.
    EXPECT_EQ(view->Fields()->Count(), 2);
    EXPECT_EQ(form->PROJECT()->SecurityTable(), QStringLiteral("convert_cv"));
    EXPECT_EQ(linkTable(), QStringLiteral("convert_cv"));
    // The view's node is selected (selecting an object may put the focus on its first field).
    QTreeWidgetItem *current = form->TreeView1()->currentItem();
    // Climbs from the selected node until its parent is "Views": from a field id the first step
    // reaches convert_cv, and the loop ends there. Outside "Views" it stops at a top-level node,
    // which fails the checks that follow.
    while (current && current->parent() && current->parent()->text(0) != QLatin1String("Views"))
        current = current->parent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("convert_cv"));
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(current->parent()->text(0), QStringLiteral("Views"));
}

// Catches references that do not follow when the database spells the view otherwise, and
// settings naming another object changed with them.
TEST_F(ViewConvert, ModelRenamesEveryReferenceToTheDatabaseSpelling)
{
    addCustomView(QStringLiteral("convert_cv"), QStringLiteral("SELECT id, name FROM convert_t"));
    referTo(QStringLiteral("convert_cv"));
    // Creates the view directly, in another spelling. SQLite ignores case when it compares names
    // but stores them as written, so the two names mean the same object yet differ as text.
    run({"CREATE VIEW \"Convert_CV\" AS SELECT id, name FROM convert_t"});
    // Calls the model's step alone, with the old name and the database's spelling; the tree, the
    // question and the creation of the view are not involved.
    ASSERT_TRUE(
        form->ROOT()->ConvertCustomView(QStringLiteral("convert_cv"), QStringLiteral("Convert_CV")))
        << form->ROOT()->LastError().toStdString();
    EXPECT_EQ(form->PROJECT()->SecurityTable(), QStringLiteral("Convert_CV"));
    EXPECT_EQ(form->PROJECT()->Database()->UserLevelTable(), QStringLiteral("Convert_CV"));
    EXPECT_EQ(linkTable(), QStringLiteral("Convert_CV"));
    EXPECT_EQ(model()->tables()->table(QStringLiteral("convert_report"))->SourceObject(),
              QStringLiteral("Convert_CV"));
    // The control from referTo(): a setting that names another table keeps its value.
    EXPECT_EQ(form->PROJECT()->AuditTrailTable(), QStringLiteral("convert_users"));
    EXPECT_EQ(model()->tables()->table(QStringLiteral("Convert_CV"))->TblType(),
              QStringLiteral("VIEW"));
}

// Catches the command going on past its checks: blank SQL, an error text, a refused model
// call (the view it created must be dropped again, the custom view kept).
TEST_F(ViewConvert, RefusalsLeaveNoViewBehind)
{
    // Only blanks and a line break, so a check for an empty string alone would let it through.
    addCustomView(QStringLiteral("convert_blank"), QStringLiteral("  \r\n "));
    ASSERT_NO_FATAL_FAILURE(convert(QStringLiteral("convert_blank")));
    // Comparing the whole list also shows that the question was not asked.
    EXPECT_EQ(MessageService::shownTexts(), QStringList{QStringLiteral("Missing SQL.")});

    MessageService::clearTest();
    // The SQL itself would run; the stored error text alone has to stop the command.
    addCustomView(QStringLiteral("convert_error"), QStringLiteral("SELECT 1"))
        ->setErrorText(QStringLiteral("no such table: x"));
    ASSERT_NO_FATAL_FAILURE(convert(QStringLiteral("convert_error")));
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{QStringLiteral("The Custom View has error, please fix it first.\r\n\r\n"
                                         "Error: no such table: x")});

    MessageService::clearTest();
    // SQLite creates the view, but its columns cannot be read: the model refuses.
    addCustomView(QStringLiteral("convert_bad"), QStringLiteral("SELECT nothere FROM convert_t"));
    // Gets past both checks above, so the question is asked and answered with OK before the
    // refusal.
    ASSERT_NO_FATAL_FAILURE(convert(QStringLiteral("convert_bad")));
    EXPECT_EQ(MessageService::shownTexts().size(), 2)
        << MessageService::shownTexts().join('\n').toStdString();
    // The first message is the question, the second the refusal. value(1) gives an empty string if
    // there is no second one, where indexing would go out of range.
    EXPECT_FALSE(MessageService::shownTexts().value(1).startsWith(QLatin1String("convert_bad: ")))
        << "the view was created; the model refused it";
    // Covers all three cases: the first two must not create a view, and the third must take its
    // view out again.
    EXPECT_EQ(databaseViews(), QStringList());
    EXPECT_EQ(form->PROJECT()->Database()->TableByName(QStringLiteral("convert_bad"))->TblType(),
              QStringLiteral("CUSTOMVIEW"));
}

} // namespace
