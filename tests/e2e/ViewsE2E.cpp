// Database views end to end, on SQLite, PostgreSQL and MariaDB: a view made with DoView and
// picked up by a synchronisation generates through the Generate command and its list page shows
// its rows; an ALTER that adds a column shows the column after the next synchronisation; a
// converted custom view lists the custom view's rows; a hostile view name generates and its
// page answers; the descriptions use the model's variable names.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/QtConnection.h"
#include "generation/ProgressForm.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using E2eGeneration::consoleText;
using E2eGeneration::generateAll;
using E2eGeneration::stopPhp;
using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using E2eGeneration::useProgramSettings;
using ServerEnvironment::TServer;

namespace {

const TServer kSqlite{"SQLite", "", "SQLite"};
// The quote would end a string literal that takes the name unescaped, and the rest would then drop
// the fixture table; the trailing dashes comment out what follows. The name starts with "viewse2e"
// so that synchronize() marks it for generation like the other objects.
const char *const kHostile = "viewse2e_v'; DROP TABLE viewse2e_t; --";

// A test creates or alters a view, calls synchronize() to bring it into the model, then
// generateAndServe() and reads the list page. Generating without the synchronisation would work
// from the old model.
class ViewsE2E : public ::testing::TestWithParam<TServer>
{
protected:
    // Builds the same table on all three databases and connects a new project to it directly.
    // m_ready becomes true only at the end, so a skipped or failed setup leaves the test bodies
    // with nothing to do.
    void SetUp() override
    {
        // SQLite needs no server settings: its database is a file in the temporary folder, so this
        // case is not skipped for a missing server.
        if (isSqlite()) {
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openSqliteFixture(
                m_admin, m_args, m_folder.filePath(QStringLiteral("views.db"))));
        } else {
            const auto found = ServerEnvironment::argsOrSkip(GetParam());
            if (!found)
                return;
            m_args = *found;
            // No statements are passed with the connection; the fixture is made below, where one
            // CREATE TABLE serves all three databases.
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_admin, m_args, {}));
        }
        if (isPostgres()) {
            exec(QStringLiteral("DROP SCHEMA IF EXISTS viewse2e CASCADE"));
            exec(QStringLiteral("CREATE SCHEMA viewse2e"));
            // Lets the unqualified names below land in the test's own schema. The setting holds
            // for this connection only; the program gets the schema through its connection values.
            exec(QStringLiteral("SET search_path TO viewse2e"));
        } else {
            // Without a schema to drop as a whole, each view is dropped by name, and before the
            // table it reads. On the SQLite file IF EXISTS makes these statements harmless.
            for (const QString &view : {QStringLiteral("viewse2e_v"), QStringLiteral("viewse2e_cv"),
                                        QString::fromUtf8(kHostile)})
                exec(QStringLiteral("DROP VIEW IF EXISTS ") + quoted(view));
            exec(QStringLiteral("DROP TABLE IF EXISTS viewse2e_t"));
        }
        // The tests filter these rows by id: id > 1 leaves Birch and Cedar, id = 3 leaves Cedar
        // alone, so a name missing from a page is as telling as one that is there.
        exec(QStringLiteral("CREATE TABLE viewse2e_t (id int PRIMARY KEY, name varchar(20))"));
        exec(QStringLiteral("INSERT INTO viewse2e_t VALUES (1, 'Alder'), (2, 'Birch'), "
                            "(3, 'Cedar')"));

        MessageService::clearTest();
        ShowAgain::resetFlags();
        useProgramSettings(m_folder.path(), buildTreePath(VARNISTO_BASE_FOLDER));
        m_form = std::make_unique<TMainForm>();
        MessageService::clearTest();
        m_form->ROOT()->NewProject(QStringLiteral("views"));
        m_form->SetPROJECT(m_form->ROOT()->Project());
        m_form->SetProjectName(QStringLiteral("views"));
        // The second argument is filled only for SQLite, with the database file. isPostgres() is
        // false there too, so the type passed along with it is "MySQL" and the schema is empty.
        const KTVConnectValues values = E2eGeneration::directConnection(
            QStringLiteral("views"), isSqlite() ? m_args.Database : QString(), m_args,
            isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"),
            isPostgres() ? QStringLiteral("viewse2e") : QString());
        m_form->ROOT()->Connect(values);
        ASSERT_EQ(m_form->PROJECT()->LastError(), QString());
        m_ready = true;
    }

    // Nothing is dropped for SQLite, whose file goes with the temporary folder. The form is
    // destroyed before the messages are cleared, so messages from its closing do not reach the
    // next test.
    void TearDown() override
    {
        stopPhp(m_php);
        if (m_admin.isOpen() && !isSqlite()) {
            QSqlQuery q(m_admin.database());
            if (isPostgres()) {
                q.exec(QStringLiteral("DROP SCHEMA IF EXISTS viewse2e CASCADE"));
            } else {
                for (const QString &view :
                     {QStringLiteral("viewse2e_v"), QStringLiteral("viewse2e_cv"),
                      QString::fromUtf8(kHostile)})
                    q.exec(QStringLiteral("DROP VIEW IF EXISTS ") + quoted(view));
                q.exec(QStringLiteral("DROP TABLE IF EXISTS viewse2e_t"));
            }
        }
        m_form.reset();
        MessageService::clearTest();
    }

    bool isSqlite() const { return QLatin1String(GetParam().name) == "SQLite"; }
    bool isPostgres() const { return QLatin1String(GetParam().name) == "PostgreSQL"; }
    // Puts a name in the database's identifier quotes and doubles any such quote inside it: a"b
    // becomes "a""b" on PostgreSQL and SQLite, while MariaDB uses backticks. The copy is needed
    // because replace() changes the string in place.
    QString quoted(const QString &name) const
    {
        const QString q = isPostgres() || isSqlite() ? QStringLiteral("\"") : QStringLiteral("`");
        return q + QString(name).replace(q, q + q) + q;
    }
    // A failed assertion leaves only this helper, not its caller; wrap the call in
    // ASSERT_NO_FATAL_FAILURE where the caller must stop as well.
    void exec(const QString &statement)
    {
        QSqlQuery q(m_admin.database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }

    void doView(const char *action, const QString &name, const QString &sql)
    {
        // DoView gets local copies it may change, as the parameters are const.
        QString viewName = name;
        QString text = sql;
        ASSERT_TRUE(m_form->DoView(QString::fromUtf8(action), viewName, text))
            << MessageService::shownTexts().join('\n').toStdString();
    }

    // Synchronises with the database; only this test's objects are generated.
    void synchronize()
    {
        m_form->ROOT()->SynchronizeDatabase(false);
        ASSERT_EQ(m_form->PROJECT()->LastError(), QString());
        const KTVDatabasePtr database = m_form->PROJECT()->Database();
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr object = database->ObjectByIndex(i);
            // The common prefix covers the table, both views and the hostile name.
            object->SetTblGen(object->TblName().startsWith(QLatin1String("viewse2e")));
        }
    }

    QString site() const { return m_folder.filePath(QStringLiteral("site")); }

    // Generates and serves the site; the browser's base address.
    QString generateAndServe()
    {
        // The same process object serves every generation of a test, so the earlier server is
        // stopped before its site is written again.
        stopPhp(m_php);
        MessageService::clearTest();
        generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site());
        // A progress form still present means that generation did not finish. EXPECT is used
        // because ASSERT needs a function that returns void, and this one returns the address.
        EXPECT_EQ(m_form->ProgressForm, nullptr)
            << MessageService::shownTexts().join('\n').toStdString()
            << consoleText(*m_form).toStdString();
        return E2eGeneration::startPhp(m_php, site(),
                                       m_folder.filePath(QStringLiteral("sessions")));
    }

    // listPage() uses the result without a check, so the object must be in the model before its
    // page is asked for.
    KTVTablePtr object(const QString &name) const
    {
        return m_form->PROJECT()->Database()->TableByName(name);
    }
    // The list page of an object: its variable name followed by "list.php".
    QString listPage(const QString &name) const
    {
        // The file is named after the variable name and not the database name, which matters for
        // the hostile view, whose own name would not do as a file name.
        return object(name)->TblVar() + QStringLiteral("list.php");
    }
    // The object's description names it and its fields by the model's variable names.
    void expectVariablesInDescription(const QString &name)
    {
        const KTVTablePtr table = object(name);
        ASSERT_TRUE(table);
        QFile file(QDir(site()).filePath(QStringLiteral("meta/") + table->TblVar() +
                                         QStringLiteral(".php")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Fields are numbered from 1. Each variable name must stand in the file as a complete
        // quoted value, so a longer name that merely contains it does not pass.
        for (int i = 1; i <= table->Fields()->Count(); ++i) {
            const QString var = table->Fields()->Item(i)->FldVar();
            EXPECT_FALSE(var.isEmpty());
            EXPECT_TRUE(text.contains(QStringLiteral("'param' => '") + var + QLatin1Char('\'')))
                << var.toStdString();
        }
    }

    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    QTemporaryDir m_folder;
    QProcess m_php;
    std::unique_ptr<TMainForm> m_form;
    bool m_ready = false;
};

// Catches a created or altered view that the generated application does not read from the
// database, a column added by ALTER that the page does not show after synchronising, and a
// description that does not use the variable names the properties viewer shows.
TEST_P(ViewsE2E, CreatedAndAlteredViewsGenerate)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(doView("CREATE", QStringLiteral("viewse2e_v"),
                                   QStringLiteral("SELECT id, name FROM viewse2e_t WHERE id > 1")));
    ASSERT_NO_FATAL_FAILURE(synchronize());
    ASSERT_TRUE(object(QStringLiteral("viewse2e_v")));
    {
        // The block ends this browser before the site is generated again, since its address
        // belongs to the server that generateAndServe() then stops.
        TBrowser browser(generateAndServe());
        const TPage list = browser.get(listPage(QStringLiteral("viewse2e_v")));
        EXPECT_EQ(list.status, 200) << list.body.toStdString();
        EXPECT_TRUE(list.body.contains(QLatin1String("Birch"))) << list.body.toStdString();
        EXPECT_TRUE(list.body.contains(QLatin1String("Cedar")));
        EXPECT_FALSE(list.body.contains(QLatin1String("Alder")));
        expectVariablesInDescription(QStringLiteral("viewse2e_v"));
    }
    // The new column is computed: Cedar has id 3, so its weekdays value is 21. The page can show
    // that only by reading the altered view.
    ASSERT_NO_FATAL_FAILURE(
        doView("ALTER", QStringLiteral("viewse2e_v"),
               QStringLiteral("SELECT id, name, id * 7 AS weekdays FROM viewse2e_t WHERE id > 1")));
    ASSERT_NO_FATAL_FAILURE(synchronize());
    TBrowser browser(generateAndServe());
    const TPage list = browser.get(listPage(QStringLiteral("viewse2e_v")));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(list.body.contains(QLatin1String("weekdays"))) << list.body.toStdString();
    EXPECT_TRUE(list.body.contains(QLatin1String("21")));
}

// Catches a converted custom view whose page still runs its own query or lists nothing, and a
// hostile view name that breaks generation or its page.
TEST_P(ViewsE2E, ConvertedAndHostileViewsGenerate)
{
    if (!m_ready)
        return;
    m_form->ROOT()->AddCustomView(QStringLiteral("viewse2e_cv"),
                                  QStringLiteral("SELECT id, name FROM viewse2e_t WHERE id = 3"),
                                  false);
    ASSERT_EQ(m_form->PROJECT()->LastError(), QString());
    m_form->BrowseData();
    QTreeWidget *tree = m_form->TreeView1();
    // The search is recursive because the view's item may lie below other nodes of the tree.
    const auto found =
        tree->findItems(QStringLiteral("viewse2e_cv"), Qt::MatchFixedString | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    {
        // Keeps the tree from signalling the change of its current item, so no selection handler
        // runs. The blocker ends with the block, before the conversion is started.
        const QSignalBlocker blocker(tree);
        tree->setCurrentItem(found.first());
    }
    // The answer is queued before the click, so that a question asked during the conversion finds
    // it and does not wait for a user.
    MessageService::testQueue().push({mrOk});
    m_form->dxBarBtnConvertCustomViewClick();
    // A converted view counts as a real database view, and its page must then list the rows from
    // there.
    ASSERT_EQ(object(QStringLiteral("viewse2e_cv"))->TblType(), QStringLiteral("VIEW"))
        << MessageService::shownTexts().join('\n').toStdString();

    // This view has no filter, so Alder on its page tells it apart from the converted view, which
    // shows only Cedar.
    ASSERT_NO_FATAL_FAILURE(doView("CREATE", QString::fromUtf8(kHostile),
                                   QStringLiteral("SELECT id, name FROM viewse2e_t")));
    ASSERT_NO_FATAL_FAILURE(synchronize());
    ASSERT_TRUE(object(QString::fromUtf8(kHostile)));
    TBrowser browser(generateAndServe());
    const TPage converted = browser.get(listPage(QStringLiteral("viewse2e_cv")));
    EXPECT_EQ(converted.status, 200) << converted.body.toStdString();
    EXPECT_TRUE(converted.body.contains(QLatin1String("Cedar")));
    EXPECT_FALSE(converted.body.contains(QLatin1String("Birch")));
    const TPage hostile = browser.get(listPage(QString::fromUtf8(kHostile)));
    EXPECT_EQ(hostile.status, 200) << hostile.body.toStdString();
    EXPECT_TRUE(hostile.body.contains(QLatin1String("Alder")));
    // Counts on the direct connection: three rows left means that the DROP TABLE inside the view's
    // name was never run as a statement. next() must succeed before value() can be read.
    QSqlQuery count(m_admin.database());
    EXPECT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM viewse2e_t")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 3);
}

// The first field of each entry becomes the end of the test name and is also what isSqlite() and
// isPostgres() compare.
INSTANTIATE_TEST_SUITE_P(Databases, ViewsE2E,
                         ::testing::Values(kSqlite, TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
