/*
 * Checks the decisions behind the main window's start-up and menus without creating a window.
 * Plain values go into the App functions and their answers are compared directly: text for the
 * Composer and command line checks, a hand-filled TMenuState for the menu rules. A rules function
 * returns enabled and checked flags keyed by command name, which the tests look up by that name.
 * Only the command line test needs real files, made in a temporary folder.
 */
#include "app/MainFormRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Catches a Composer version test that is off by one release or takes no version as usable.
TEST(ComposerCheckTest, JudgesTheFirstThreePartVersion)
{
    // The first two rows sit on either side of the limit: 1.6.4 is too old and 1.6.5 is usable.
    // Output without a three-part version, such as "2.0", counts as Missing rather than TooOld,
    // just like an error message or no output.
    const struct
    {
        const char *output;
        App::ComposerState expected;
    } cases[] = {
        {"Composer version 1.6.4 2018-04-13 12:04:24", App::ComposerState::TooOld},
        {"Composer version 1.6.5 2018-05-04 11:44:59", App::ComposerState::Usable},
        {"Composer version 2.0.8 2020-12-03 17:20:38", App::ComposerState::Usable},
        {"composer: command not found", App::ComposerState::Missing},
        {"Composer version 2.0", App::ComposerState::Missing},
        {"", App::ComposerState::Missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(App::composerState(QString::fromLatin1(c.output)), c.expected);
    }
}

// Catches a project path with a blank that arrives split and is not joined back, and an
// extension compared in the wrong case.
TEST(CommandLineTest, JoinsParametersAndAcceptsOnlyExistingProjectFiles)
{
    QTemporaryDir folder;
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    QDir(folder.path()).mkpath(QStringLiteral("dir"));
    // One name covers two cases: the blank that splits the path and the upper-case extension.
    const QString project = folder.filePath(QStringLiteral("dir/my proj.QRX"));
    const QString text = folder.filePath(QStringLiteral("dir/notes.txt"));
    // Both files must exist, so that notes.txt can only be refused for its extension; gone.qrx
    // below has the right extension and is refused because it is absent.
    for (const QString &file : {project, text}) {
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    // The parts "dir/my" and "proj.QRX" must give "dir/my proj.QRX". The empty last parameter must
    // add nothing, since even a trailing blank would break the comparison.
    const QString joined = App::joinCommandLine(
        {folder.filePath(QStringLiteral("dir/my")), QStringLiteral("proj.QRX"), QString()});
    EXPECT_EQ(joined, project);
    EXPECT_TRUE(App::isProjectFileArgument(joined));
    EXPECT_FALSE(App::isProjectFileArgument(text));
    EXPECT_FALSE(App::isProjectFileArgument(folder.filePath(QStringLiteral("dir/gone.qrx"))));
    EXPECT_FALSE(App::isProjectFileArgument(QString()));
}

// One row of the rules table. The function pointer lets File, View and Tools rules share one table
// and one loop.
struct MenuCase
{
    const char *name;
    App::TMenuState state;
    App::TMenuRules (*rules)(const App::TMenuState &);
    const char *action;
    bool enabled;
};

// The tables collection exists only when there is a database. So openProject(0) is a database
// without tables, while openProject(0, 0) has no collection at all; the sort and history table
// rows depend on that difference.
App::TMenuState openProject(int tables, int databases = 1)
{
    App::TMenuState state;
    state.projectNamed = true;
    state.projectOpen = true;
    state.hasTablesCollection = databases > 0;
    state.tableCount = tables;
    state.databaseCount = databases;
    return state;
}

// Catches a menu command enabled in a state the rules exclude, or left disabled when allowed.
TEST(MenuRulesTest, EnablesCommandsFromTheProjectState)
{
    App::TMenuState running = openProject(2);
    running.templateFileExists = true;
    running.templateCheckRunning = true;
    // Differs from running in one flag only, so the two update rows show that a running check
    // alone turns the command off.
    App::TMenuState templateReady = running;
    templateReady.templateCheckRunning = false;
    // No project is named or open here, which shows that deleting the cache depends on the cache
    // and not on a project.
    App::TMenuState cache;
    cache.templateCacheExists = true;

    // An empty {} stands for the state with no project. Copying settings is tested at its limit:
    // off with one table, on with two.
    const MenuCase cases[] = {
        {"no name: Save off", {}, App::fileMenuRules, "FileSave", false},
        {"no name: Close off", {}, App::fileMenuRules, "Close1", false},
        {"no name: Import off", {}, App::fileMenuRules, "dxBarBtnImport", false},
        {"named: Save a Copy on", openProject(0), App::fileMenuRules, "dxBarBtnSaveCopy", true},
        {"named: Save Default on", openProject(0), App::fileMenuRules, "SaveDefault1", true},
        {"closed: Template Source off", {}, App::fileMenuRules, "TemplateSource1", false},
        {"closed: Destination Folder off", {}, App::fileMenuRules, "DestinationFolder1", false},
        {"open: Template Source on", openProject(0), App::fileMenuRules, "TemplateSource1", true},
        {"open: Destination Folder on", openProject(0), App::fileMenuRules, "DestinationFolder1",
         true},
        {"closed: loaded only off", {}, App::viewMenuRules, "dxBarBtnShowLoadedTablesOnly", false},
        {"open: loaded only on", openProject(0), App::viewMenuRules, "dxBarBtnShowLoadedTablesOnly",
         true},
        {"closed: Generate All off", {}, App::toolsMenuRules, "dxBarBtnGenerateAll", false},
        {"open: Composer on", openProject(0), App::toolsMenuRules, "dxBarBtnComposer", true},
        {"one table: copy off", openProject(1), App::toolsMenuRules, "dxBarBtnCopyTableSettings",
         false},
        {"one table: copy fields off", openProject(1), App::toolsMenuRules,
         "dxBarBtnCopyFieldSettings", false},
        {"two tables: copy on", openProject(2), App::toolsMenuRules, "dxBarBtnCopyFieldSettings",
         true},
        {"no database: history table off", openProject(0, 0), App::toolsMenuRules,
         "dxBarBtnCreateEmailHistoryTable", false},
        {"empty database: history table on", openProject(0), App::toolsMenuRules,
         "dxBarBtnCreateEmailHistoryTable", true},
        {"no database: sort off", openProject(0, 0), App::toolsMenuRules, "dxBarBtnSortTables",
         false},
        {"database: sort on", openProject(0), App::toolsMenuRules, "dxBarBtnSortTables", true},
        {"check running: update off", running, App::toolsMenuRules, "dxBarBtnUpdateTemplate",
         false},
        {"template ready: update on", templateReady, App::toolsMenuRules, "dxBarBtnUpdateTemplate",
         true},
        {"no template: update off", openProject(0), App::toolsMenuRules, "dxBarBtnUpdateTemplate",
         false},
        {"cache: delete on, closed", cache, App::toolsMenuRules, "dxBarBtnDeleteTemplateCache",
         true},
        {"no cache: delete off", templateReady, App::toolsMenuRules, "dxBarBtnDeleteTemplateCache",
         false},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        const App::TMenuRules rules = c.rules(c.state);
        const QString action = QString::fromLatin1(c.action);
        // Looking up an absent key yields false, so without this check a missing or misspelled
        // command would pass every row that expects "off".
        ASSERT_TRUE(rules.enabled.contains(action));
        EXPECT_EQ(rules.enabled.value(action), c.enabled);
    }
}

// Catches the check marks of Composer and "Show Loaded Tables Only" not following the project.
TEST(MenuRulesTest, ChecksFollowTheProject)
{
    App::TMenuState state = openProject(0);
    state.useComposer = true;
    state.showLoadedTablesOnly = true;
    EXPECT_TRUE(App::toolsMenuRules(state).checked.value(QStringLiteral("dxBarBtnComposer")));
    EXPECT_TRUE(
        App::viewMenuRules(state).checked.value(QStringLiteral("dxBarBtnShowLoadedTablesOnly")));
    // The project stays open and only this flag changes, so the mark can go only because of the
    // setting.
    state.useComposer = false;
    EXPECT_FALSE(App::toolsMenuRules(state).checked.value(QStringLiteral("dxBarBtnComposer")));
}

} // namespace
