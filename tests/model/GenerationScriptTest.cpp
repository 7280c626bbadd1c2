/*
 * Checks the whole way from a project in memory to the PHP pages on disk. The fixture makes a
 * SQLite database and a matching project, and hands the project to a root. The root writes a JSON
 * generation script, which the tests either read back or pass to the generator running under node,
 * whose exit code, output and files they then check. Settings must be changed before
 * createScript(), since the script holds the state at that moment. Scripts made through
 * createScript() are removed in TearDown, because they contain the database password.
 */
#include "ModelTestSupport.h"

#include "model/GenerationScript.h"
#include "model/ProjectBuilder.h"
#include "model/TemplateCache.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The two paths below are built from this one, so it must stay first: constants in one source file
// are initialised in the order they are written.
const QString baseFolder = buildTreePath(VARNISTO_BASE_FOLDER);
const QString templateFile = baseFolder + QStringLiteral("/tpl20210.zip");
const QString generator = baseFolder + QStringLiteral("/node/node_modules/varnisto/varnisto.js");

struct GeneratorRun
{
    // Starts at -1 so that a run that never got a result cannot pass for exit code 0.
    int exitCode = -1;
    QString output;
};

// Blocks until the generator ends. The result is -1 for a failed start, a timeout or a crash, with
// whatever text there is to explain it in output.
GeneratorRun runGenerator(const QString &script)
{
    QProcess node;
    // Standard error is merged into standard output, so error lines appear in the one text that
    // the tests print and search.
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"), {generator, script});
    // The limit is in milliseconds, thus two minutes. A node program that cannot be started also
    // ends up here, and errorString() tells the two apart.
    if (!node.waitForFinished(120000))
        return {-1, QStringLiteral("node did not finish: ") + node.errorString()};
    // An exit code means something only after a normal exit, so a crash is mapped to -1.
    return {node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1,
            QString::fromUtf8(node.readAll())};
}

// Returns void because the ASSERT macros leave the function with a plain return.
void makeSqliteDatabase(const QString &path)
{
    {
        // The inner block ends the life of the connection object and the query before
        // removeDatabase(); Qt warns about a connection still in use otherwise.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scriptTest"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(
            query.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, name TEXT)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO orders (name) VALUES ('first')")));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (body TEXT)")));
    }
    // Frees the connection name, which the next test's SetUp registers again.
    QSqlDatabase::removeDatabase(QStringLiteral("scriptTest"));
}

// Text that is not valid JSON gives an empty object, so a broken script shows up as failed
// expectations on its values and not as a crash.
QJsonObject readScript(const QString &path)
{
    return QJsonDocument::fromJson(ModelTest::fileBytes(path)).object();
}

class GenerationScriptTest : public ::testing::Test
{
protected:
    // Builds the same starting point for each test: database file first, then the project that
    // points at it, then the root that adopts the project.
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(generator).isFile())
            << "the staged generator is missing: " << generator.toStdString();
        ASSERT_TRUE(QFileInfo(templateFile).isFile()) << "the template package is missing";
        makeSqliteDatabase(m_folder.filePath(QStringLiteral("shop.db")));

        Model::ProjectBuilder builder(QStringLiteral("shop"));
        const auto orders = builder.addTable(QStringLiteral("orders"));
        // The key is stated twice, on the field here and by name on the table in the next
        // statement.
        builder.addField(*orders, QStringLiteral("id"), 3, 0, true)->SetIsPrimaryKey(true);
        orders->SetPrimaryKey(QStringLiteral("id"));
        builder.addField(*orders, QStringLiteral("name"), 202, 50);
        for (const char *option : {"TblView", "TblAdd", "TblEdit", "TblDelete"})
            orders->SetProperty(QLatin1String(option), true);
        // This table gets the same four options as orders but no key, so differences in the pages
        // written for the two come from the key.
        const auto notes = builder.addTable(QStringLiteral("notes"));
        builder.addField(*notes, QStringLiteral("body"), 202, 50);
        for (const char *option : {"TblView", "TblAdd", "TblEdit", "TblDelete"})
            notes->SetProperty(QLatin1String(option), true);

        const auto project = builder.build();
        project->database()->SetDbPhyPath(m_folder.filePath(QStringLiteral("shop.db")));
        // A recognisable value that one of the tests looks for in the script.
        project->database()->SetDbPWD(QStringLiteral("s3cret-pass"));
        project->SetTemplateFile(templateFile);
        // The project folder is given with a closing slash, while outputFolder() returns it
        // without one.
        project->SetProjectFolder(outputFolder() + QLatin1Char('/'));
        m_root = ModelTest::newRoot();
        m_root->adoptProject(project);
        // Collects the progress lines for the tests. The lambda captures the fixture, so the root
        // must not report anything after the fixture is gone.
        m_root->Project()->SetConsoleWindow([this](const QString &line) { m_lines << line; });
    }

    void TearDown() override
    {
        // One test removes its script itself and the path is still in this list, so the result of
        // the call is ignored.
        for (const QString &script : std::as_const(m_scripts))
            Model::removeGenerationScript(script);
    }

    QString outputFolder() const { return m_folder.filePath(QStringLiteral("site")); }
    QString outputFile(const QString &name) const
    {
        return outputFolder() + QLatin1Char('/') + name;
    }

    // Tests should create scripts through this helper and not call the root directly, or TearDown
    // will not know the file. An empty path means failure or abort and is not recorded.
    QString createScript()
    {
        const QString script = m_root->CreateGenerationScript();
        if (!script.isEmpty())
            m_scripts << script;
        return script;
    }

    KTVTablePtr table(const QString &name) const
    {
        return m_root->Project()->Database()->TableByName(name);
    }

    // Holds the database and the generated site, and deletes both with the fixture. As the first
    // member it is destroyed last.
    QTemporaryDir m_folder;
    std::shared_ptr<Model::Root> m_root;
    QStringList m_lines;
    QStringList m_scripts;
};

// Catches a script the generator refuses or one that writes no application.
TEST_F(GenerationScriptTest, GeneratorAcceptsTheScriptAndWritesTheListPage)
{
    const QString script = createScript();
    ASSERT_FALSE(script.isEmpty()) << m_root->Project()->LastError().toStdString();
    EXPECT_TRUE(m_root->Project()->LastError().isEmpty());
    const GeneratorRun run = runGenerator(script);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    for (const char *page :
         {"orderslist.php", "ordersview.php", "ordersadd.php", "ordersedit.php", "ordersdelete.php",
          "noteslist.php", "notesadd.php", "index.php", "config.php"})
        EXPECT_TRUE(QFileInfo::exists(outputFile(QLatin1String(page)))) << page;
    // An object without a key gets only list and add.
    EXPECT_FALSE(QFileInfo::exists(outputFile(QStringLiteral("notesview.php"))));
    // The cache folder is derived from the template path, so the test can ask for it without
    // knowing where it lies.
    EXPECT_TRUE(QDir(Model::templateCacheFolder(templateFile)).exists());
}

// Catches progress lines that never reach the console, and names sent as several lines.
TEST_F(GenerationScriptTest, LinesReachTheConsoleSinkAsPlainLines)
{
    // The script has to be created first, since that is what sends the lines; the generator is not
    // run here.
    ASSERT_FALSE(createScript().isEmpty());
    EXPECT_TRUE(m_lines.contains(QStringLiteral("Writing the generation script...")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("Preparing orders")));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("Preparing notes")));
    for (const QString &line : std::as_const(m_lines))
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
}

// Catches the output selection being ignored, and GenAll not overriding it.
TEST_F(GenerationScriptTest, PageSwitchedOffIsNotWrittenUnlessGenAll)
{
    // One entry per page: view=0 switches the page off, add=3 also sets NoHeaderFooter, and edit
    // is left out on purpose to check the default.
    table(QStringLiteral("orders"))->SetOutputSelection(QStringLiteral("list=1,view=0,add=3"));
    // Brings the page items up to date with the new selection before they are read.
    m_root->UpdateOutputPages();
    const auto pages = table(QStringLiteral("orders"))->OutputPages();
    ASSERT_TRUE(pages->ItemById(QStringLiteral("view")));
    EXPECT_FALSE(pages->ItemById(QStringLiteral("view"))->Output());
    EXPECT_TRUE(pages->ItemById(QStringLiteral("add"))->NoHeaderFooter());
    EXPECT_TRUE(pages->ItemById(QStringLiteral("edit"))->Output())
        << "a page not selected stays on";

    GeneratorRun run = runGenerator(createScript());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outputFile(QStringLiteral("orderslist.php"))));
    // Must be checked before the second run: both runs write to the same folder, and the view page
    // is expected there afterwards.
    EXPECT_FALSE(QFileInfo::exists(outputFile(QStringLiteral("ordersview.php"))));

    // The selection still says view=0, so only this setting can explain the page appearing in the
    // second run.
    m_root->SetSetting(QStringLiteral("GenAll"), true);
    run = runGenerator(createScript());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outputFile(QStringLiteral("ordersview.php"))));
}

// Catches a script that others can read, a password left out, and a clean-up that leaves the
// secret on disk.
TEST_F(GenerationScriptTest, ScriptIsPrivateHoldsThePasswordAndIsRemoved)
{
    const QString script = createScript();
    ASSERT_FALSE(script.isEmpty());
    // The struct keyword is needed because the function stat has the same name and hides the type.
    struct stat fileStat
    {
    };
    struct stat folderStat
    {
    };
    ASSERT_EQ(stat(script.toLocal8Bit().constData(), &fileStat), 0);
    ASSERT_EQ(stat(QFileInfo(script).absolutePath().toLocal8Bit().constData(), &folderStat), 0);
    // The mask drops the file type and keeps the permission and special bits: a regular file with
    // mode 0100600 gives 0600, read and write for the owner alone.
    EXPECT_EQ(fileStat.st_mode & 07777, 0600u);
    // The folder needs the execute bit as well, without which its owner could not reach the file
    // inside.
    EXPECT_EQ(folderStat.st_mode & 07777, 0700u);

    const QJsonObject json = readScript(script);
    EXPECT_EQ(
        json.value(QLatin1String("Database")).toObject().value(QLatin1String("DbPWD")).toString(),
        QStringLiteral("s3cret-pass"));
    // Script and application must agree on the folder, so the expected value comes from the same
    // function and not from a fixed text.
    EXPECT_EQ(json.value(QLatin1String("TemplateCacheFolder")).toString(),
              Model::templateCacheFolder(templateFile));

    // Comes after the checks that read the file. The enclosing folder has to go too, not just the
    // script.
    EXPECT_TRUE(Model::removeGenerationScript(script));
    EXPECT_FALSE(QFileInfo::exists(script));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(script).absolutePath()));
}

// Catches the clean-up deleting files it did not write.
TEST_F(GenerationScriptTest, CleanUpLeavesOtherFilesAlone)
{
    // A likely name and valid JSON are not enough for removal: the call must return false and
    // leave the file.
    const QString other = m_folder.filePath(QStringLiteral("generation.json"));
    ModelTest::writeBytes(other, "{}");
    EXPECT_FALSE(Model::removeGenerationScript(other));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// Catches a database type the generator cannot write being reported as success.
TEST_F(GenerationScriptTest, UnsupportedDatabaseTypeGivesAnErrorLineFromTheGenerator)
{
    // Changed after SetUp, so the rest of the project stays valid and the type is the only reason
    // to fail.
    m_root->Project()->Database()->SetDbType(QStringLiteral("Microsoft SQL Server"));
    const GeneratorRun run = runGenerator(createScript());
    EXPECT_NE(run.exitCode, 0);
    // A non-zero code alone could also be the -1 of a timeout, so the error text is required too.
    // It must start a line: either the first of the output or one after a line break.
    EXPECT_TRUE(run.output.startsWith(QLatin1String("Error: ")) ||
                run.output.contains(QLatin1String("\nError: ")))
        << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outputFile(QStringLiteral("orderslist.php"))));
}

// Catches an abort from the console that is not honoured, or one that sticks to the next run.
TEST_F(GenerationScriptTest, AbortFromTheConsoleStopsTheScriptAndIsClearedByTheNextRun)
{
    // Replaces the collecting sink; the first progress line already requests the abort, from
    // inside the running call.
    m_root->Project()->SetConsoleWindow(
        [this](const QString &) { m_root->SetAbortRequested(true); });
    EXPECT_TRUE(createScript().isEmpty());
    // The flag outlives the aborted run, so a caller can tell an abort from a failure, which sets
    // LastError.
    EXPECT_TRUE(m_root->AbortRequested());
    EXPECT_TRUE(m_root->Project()->LastError().isEmpty()) << "an abort is no failure";

    // An empty function removes the sink, so nothing requests an abort again. The test does not
    // reset the flag itself, which leaves that to the next run.
    m_root->Project()->SetConsoleWindow({});
    EXPECT_FALSE(createScript().isEmpty());
    EXPECT_FALSE(m_root->AbortRequested());
}

// Catches failures reported as a script, and error texts that are empty.
TEST_F(GenerationScriptTest, MissingTemplateOrFolderFailsWithLastError)
{
    struct Case
    {
        const char *name;
        QString templateFile;
        QString projectFolder;
    };
    // Each row spoils one thing: the first two have a folder but no usable template, the third a
    // good template but no folder.
    const Case cases[] = {
        {"no template", QString(), QStringLiteral("/tmp/x/")},
        {"template missing", QStringLiteral("/nonexistent/tpl.zip"), QStringLiteral("/tmp/x/")},
        {"no project folder", templateFile, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set for each row because the same project is used throughout and would
        // otherwise keep those of the row before.
        m_root->Project()->SetTemplateFile(c.templateFile);
        m_root->Project()->SetProjectFolder(c.projectFolder);
        EXPECT_TRUE(createScript().isEmpty());
        EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    }
}

// Catches page file names that differ from the ones the generator writes.
TEST_F(GenerationScriptTest, PageNamesFollowTheNamingOptions)
{
    struct Case
    {
        const char *mode;
        const char *affix;
        bool lowercase;
        const char *listFile;
    };
    // The affix goes before, between or after the parts "orders" and "list". With Suffix and
    // "Page" the name is "orderslistPage", and the lowercase option turns it into
    // "orderslistpage.php".
    const Case cases[] = {
        {"", "", false, "orderslist.php"},
        {"Prefix", "X_", false, "X_orderslist.php"},
        {"Infix", "_", false, "orders_list.php"},
        {"Suffix", "Page", true, "orderslistpage.php"},
    };
    const auto project = m_root->Project();
    table(QStringLiteral("orders"))->SetTblGen(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        project->SetOutputNameMode(QLatin1String(c.mode));
        project->SetOutputNameAffix(QLatin1String(c.affix));
        project->SetLowercaseOutputNames(c.lowercase);
        // The names are worked out anew here, so this call has to follow the three option setters.
        m_root->UpdateOutputPages();
        ASSERT_TRUE(project->LastError().isEmpty()) << project->LastError().toStdString();
        const auto list =
            table(QStringLiteral("orders"))->OutputPages()->ItemById(QStringLiteral("list"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->FileName(), QLatin1String(c.listFile));
        EXPECT_EQ(list->FullPath(), outputFile(QLatin1String(c.listFile)));
    }
    // The options of the last row are still in force, so the generator has to arrive at the same
    // lowercase suffix name by itself.
    const GeneratorRun run = runGenerator(createScript());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outputFile(QStringLiteral("orderslistpage.php"))));
}

// The object of that name in a generation script.
QJsonObject scriptObject(const QJsonObject &script, const QString &name)
{
    // The name is compared exactly. With no match the caller gets an empty object, whose values
    // read as undefined and fail the comparisons.
    for (const QJsonValue &value : script.value(QLatin1String("Objects")).toArray()) {
        if (value[QLatin1String("TblName")].toString() == name)
            return value.toObject();
    }
    return {};
}

// Catches a boolean switched off and left out of the script: the generator takes the missing
// server and client validation as on.
TEST_F(GenerationScriptTest, BooleansReachTheScriptOnAndOff)
{
    const auto project = m_root->Project();
    const auto name = table(QStringLiteral("orders"))->Fields()->ItemByName(QStringLiteral("name"));
    ASSERT_TRUE(name);
    // Both values are tried, so neither a fixed value nor a missing entry can pass.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        project->SetServerSideValidation(on);
        project->SetClientSideValidation(on);
        table(QStringLiteral("orders"))->SetProperty(QStringLiteral("TblView"), on);
        name->SetProperty(QStringLiteral("ShowOnList"), on);
        const QString path = createScript();
        ASSERT_FALSE(path.isEmpty()) << project->LastError().toStdString();
        const QJsonObject script = readScript(path);
        const QJsonObject projectObject = script.value(QLatin1String("Project")).toObject();
        // Compared as JSON values because a missing entry is undefined, which differs from false;
        // toBool() would turn it into false and hide the omission.
        EXPECT_EQ(projectObject.value(QLatin1String("ServerSideValidation")), QJsonValue(on));
        EXPECT_EQ(projectObject.value(QLatin1String("ClientSideValidation")), QJsonValue(on));
        const QJsonObject orders = scriptObject(script, QStringLiteral("orders"));
        EXPECT_EQ(orders.value(QLatin1String("TblView")), QJsonValue(on));
        // Index 1 is the second field added in SetUp, after "id". The next check confirms the
        // name, so a changed order is noticed.
        const QJsonObject field = orders.value(QLatin1String("Fields")).toArray()[1].toObject();
        ASSERT_EQ(field.value(QLatin1String("Name")).toString(), QStringLiteral("name"));
        EXPECT_EQ(field.value(QLatin1String("ShowOnList")), QJsonValue(on));
    }
}

// Catches charts missing from the script, a stored text in place of the effective value the
// chart grid shows ("SUM" for an empty summary), a page for a chart that is not shown, or
// dashboard items and chart extension settings that lose their values or types.
TEST_F(GenerationScriptTest, ChartsDashboardItemsAndChartSettingsReachTheScript)
{
    ASSERT_TRUE(m_root->AddReport(QStringLiteral("sales"), QStringLiteral("orders")));
    table(QStringLiteral("sales"))->SetReportKind(QStringLiteral("summary"));
    table(QStringLiteral("sales"))->SetTblGen(true);
    // The order matters: the script is read by position below, with Totals at 0, Hidden at 1 and
    // Mixed at 2.
    for (const char *name : {"Totals", "Hidden", "Mixed"})
        ASSERT_TRUE(m_root->AddChart(QLatin1String(name), QStringLiteral("sales")));
    const auto charts = table(QStringLiteral("sales"))->Charts();
    // Totals gets only its fields, so type and summary function in the script must come from the
    // defaults.
    charts->ItemByName(QStringLiteral("Totals"))->SetXField(QStringLiteral("name"));
    charts->ItemByName(QStringLiteral("Totals"))->SetYFields(QStringLiteral("id"));
    charts->ItemByName(QStringLiteral("Hidden"))->SetShow(false);
    charts->ItemByName(QStringLiteral("Mixed"))->SetChartType(4031);
    charts->ItemByName(QStringLiteral("Mixed"))->SetBackgroundColor(QStringLiteral("#abcdef"));
    charts->ItemByName(QStringLiteral("Mixed"))->SetSummaryFunction(QStringLiteral("AVG,COUNT"));
    // Switches the page off but keeps the chart shown. Its page is then listed with Output false,
    // whereas Hidden, with Show off, has no page entry at all.
    charts->ItemByName(QStringLiteral("Mixed"))->SetOutputSelection(QStringLiteral("rptchart=0"));
    // Not generated, so its name does not take the generated chart's page name.
    ASSERT_TRUE(m_root->AddReport(QStringLiteral("salesTotals"), QStringLiteral("orders")));
    table(QStringLiteral("salesTotals"))->SetReportKind(QStringLiteral("summary"));
    table(QStringLiteral("salesTotals"))->SetTblGen(false);
    ASSERT_TRUE(m_root->AddReport(QStringLiteral("board"), QString()));
    table(QStringLiteral("board"))->SetReportKind(QStringLiteral("dashboard"));
    table(QStringLiteral("board"))->SetDashboardType(QStringLiteral("horizontal"));
    table(QStringLiteral("board"))
        ->AddDashboardItem(QStringLiteral("Item1"), QStringLiteral("Chart"),
                           QStringLiteral("sales"), QStringLiteral("Totals"), 320, 0);
    // One value for each kind of setting: boolean, integer, fraction and text. The text has quotes
    // and angle brackets, so it must also survive escaping in the JSON.
    const std::pair<const char *, QVariant> settings[] = {
        {"chart.legend.display", false},
        {"chart.title.font.size", 14},
        {"chart.elements.line.tension", 0.5},
        {"chart.title.text", QStringLiteral("a \"quoted\" <b>")}};
    for (const auto &[name, value] : settings)
        m_root->SetExtensionChartSetting(QStringLiteral("chartjs"), QStringLiteral("sales"),
                                         QStringLiteral("Totals"), QLatin1String(name), value);

    const QString path = createScript();
    ASSERT_FALSE(path.isEmpty()) << m_root->Project()->LastError().toStdString();
    const QJsonObject sales = scriptObject(readScript(path), QStringLiteral("sales"));
    const QJsonArray scripted = sales.value(QLatin1String("Charts")).toArray();
    // The hidden chart counts too: it is written to the script, just without a page.
    ASSERT_EQ(scripted.size(), 3);
    const QJsonObject totals = scripted[0].toObject();
    EXPECT_EQ(totals[QLatin1String("Name")].toString(), QStringLiteral("Totals"));
    EXPECT_EQ(totals[QLatin1String("SummaryFunction")].toString(), QStringLiteral("SUM"));
    EXPECT_EQ(totals[QLatin1String("ChartType")].toInt(), 1001);
    EXPECT_TRUE(totals[QLatin1String("Show")].toBool());
    // These were never set, so only their presence is checked.
    for (const char *key : {"SortSequence", "Palette", "YCaptions", "DetailReport", "Width"})
        EXPECT_TRUE(totals.contains(QLatin1String(key))) << key;
    const QJsonArray pages = totals[QLatin1String("OutputPages")].toArray();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][QLatin1String("Id")].toString(), QStringLiteral("rptchart"));
    // The name joins report, chart and page kind: "sales" + "Totals" + "chart.php".
    EXPECT_EQ(pages[0][QLatin1String("FileName")].toString(),
              QStringLiteral("salesTotalschart.php"));
    EXPECT_TRUE(pages[0][QLatin1String("Output")].toBool());
    EXPECT_TRUE(scripted[1][QLatin1String("OutputPages")].toArray().isEmpty()) << "Show is off";

    const QJsonObject mixed = scripted[2].toObject();
    EXPECT_EQ(mixed[QLatin1String("SeriesType")].toInt(), 1);
    // The colour was set as "#abcdef"; the script carries it without the hash sign.
    EXPECT_EQ(mixed[QLatin1String("BackgroundColor")].toString(), QStringLiteral("abcdef"));
    EXPECT_EQ(mixed[QLatin1String("SummaryFunction")].toString(), QStringLiteral("AVG,COUNT"));
    EXPECT_FALSE(mixed[QLatin1String("OutputPages")][0][QLatin1String("Output")].toBool());

    const QJsonArray scriptedSettings = totals[QLatin1String("ExtensionSettings")].toArray();
    ASSERT_EQ(scriptedSettings.size(), 4);
    // Indexed by name so that the checks do not depend on the order of the settings. A missing
    // name gives an empty object and fails the type check.
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &value : scriptedSettings)
        byName.insert(value[QLatin1String("Name")].toString(), value.toObject());
    const std::pair<const char *, const char *> types[] = {
        {"chart.legend.display", "bool"},
        {"chart.title.font.size", "int"},
        {"chart.elements.line.tension", "double"},
        {"chart.title.text", "text"}};
    for (const auto &[name, type] : types) {
        SCOPED_TRACE(name);
        EXPECT_EQ(byName.value(QLatin1String(name))[QLatin1String("Type")].toString(),
                  QLatin1String(type));
        EXPECT_EQ(byName.value(QLatin1String(name))[QLatin1String("Extension")].toString(),
                  QStringLiteral("chartjs"));
    }
    // Compared as JSON values, so a number or boolean written as text, such as "0.5", would fail.
    EXPECT_EQ(byName.value(QStringLiteral("chart.elements.line.tension"))[QLatin1String("Value")],
              QJsonValue(0.5));
    EXPECT_EQ(byName.value(QStringLiteral("chart.legend.display"))[QLatin1String("Value")],
              QJsonValue(false));

    const QJsonObject board = scriptObject(readScript(path), QStringLiteral("board"));
    EXPECT_EQ(board[QLatin1String("DashboardType")].toString(), QStringLiteral("horizontal"));
    const QJsonArray items = board[QLatin1String("DashboardItems")].toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][QLatin1String("Key")].toString(), QStringLiteral("Item1"));
    EXPECT_EQ(items[0][QLatin1String("Kind")].toString(), QStringLiteral("Chart"));
    EXPECT_EQ(items[0][QLatin1String("ObjectName")].toString(), QStringLiteral("sales"));
    EXPECT_EQ(items[0][QLatin1String("ChartName")].toString(), QStringLiteral("Totals"));
    EXPECT_EQ(items[0][QLatin1String("Width")].toInt(), 320);
    EXPECT_EQ(items[0][QLatin1String("Height")].toInt(), 0);

    // Runs the same script that was just inspected, so the checks on the JSON and on the files
    // speak of one run.
    const GeneratorRun run = runGenerator(path);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(outputFile(QStringLiteral("salesTotalschart.php"))));
    EXPECT_FALSE(QFileInfo::exists(outputFile(QStringLiteral("salesHiddenchart.php"))));
}

// Catches missing style-sheet ids and files that start switched off.
TEST_F(GenerationScriptTest, OtherFilesHoldTheStyleSheetsAllOnByDefault)
{
    m_root->UpdateOutputPages();
    const auto files = m_root->Project()->OtherFiles();
    for (const char *id : {"@css", "@bootstrapcss", "@adminltecss", "index", "config"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(files->ItemById(QLatin1String(id)));
        EXPECT_TRUE(files->ItemById(QLatin1String(id))->Output());
    }
    // Positions start at 1, so 0 and Count() + 1 lie just outside and must give an empty result,
    // not a crash.
    EXPECT_FALSE(files->Item(0));
    EXPECT_FALSE(files->Item(files->Count() + 1));
    EXPECT_TRUE(files->ItemById(QStringLiteral("index"))->HasNoHeaderFooter());
}

} // namespace
