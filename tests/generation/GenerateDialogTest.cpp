// The Generate dialog on a real main window and model over a small SQLite project: the tree,
// the check-cell rules, the write-back (also on Cancel), the OK checks, the reset, the project
// file, and a generation that leaves out the page the dialog left out.
#include "generation/frmGenerate.h"

#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "generation/ProgressForm.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "tests/main/ModalAnswer.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <unistd.h>

using Generation::TCheckCell;

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");
// Computed during static initialization, before a fixture or window exists, so buildTreePath
// cannot depend on either.
const QString kTemplate = buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip");

// Builds the small project's SQLite file. "orders" and "hidden" have a primary key, "notes" has
// none, and "big_orders" is a view, which gives the tree tests both object kinds and the
// missing-key case. An ASSERT that fails here returns from this helper alone, not from SetUp.
void makeDatabase(const QString &path)
{
    {
        // The inner block ends the lives of `db` and `query` before removeDatabase below. Qt warns
        // that a connection is still in use, and leaves its queries unusable, when it is removed
        // while such objects exist.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dialogTest"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The SQLite driver accepts one statement per exec, hence the loop. The INSERT relies on
        // the "orders" table made just before it, and its amount of 12.5 passes the view's "amount
        // > 10", so "big_orders" holds one row.
        for (const char *statement :
             {"CREATE TABLE orders (id INTEGER PRIMARY KEY, name TEXT, amount REAL)",
              "INSERT INTO orders (name, amount) VALUES ('first', 12.5)",
              "CREATE TABLE notes (body TEXT)",
              "CREATE TABLE hidden (id INTEGER PRIMARY KEY, x TEXT)",
              "CREATE VIEW big_orders AS SELECT id, name FROM orders WHERE amount > 10"})
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
    }
    // Frees the connection name as well, since SetUp calls this helper again for the next test in
    // the same process.
    QSqlDatabase::removeDatabase(QStringLiteral("dialogTest"));
}

// Gives a test its own temporary folder, settings file, database and main window, with a connected
// project whose output pages are up to date. A test then either opens the dialog itself through
// openDialog() and drives it with click(), or lets the main window open it modally and answers
// through TDialogAnswer. The tree helpers work on m_dialog, so they need openDialog() first and do
// not see a dialog the main window opened.
class GenerateDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        ShowAgain::resetFlags();
        // The settings file is switched to the temporary folder before the first write and before
        // the window is constructed, so that neither works with another file.
        TSettingsStore::setProgramFile(m_folder.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        makeDatabase(m_folder.filePath(QStringLiteral("small.db")));
        m_form = std::make_unique<TMainForm>();
        // Drops whatever constructing the window recorded, because tests compare shownTexts() with
        // complete lists.
        MessageService::clearTest();
        root().NewProject(QStringLiteral("small"));
        m_form->SetProjectName(QStringLiteral("small"));
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = m_folder.filePath(QStringLiteral("small.db"));
        values.dbConnectMethod = QStringLiteral("DIRECT");
        root().Connect(values);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // project without its tables. TearDown still runs.
        ASSERT_EQ(project().LastError(), QString());
        table("orders")->SetTblGen(true);
        table("notes")->SetTblGen(true);
        // Whatever a new object's default: "hidden" is not generated, "big_orders" is listed
        // through its GenerateAlso alone.
        table("hidden")->SetTblGen(false);
        table("big_orders")->SetTblGen(false);
        table("big_orders")->SetGenerateAlso(QStringLiteral("yes"));
        const KTVTablePtr orders = table("orders");
        orders->SetTblView(true);
        orders->SetTblAdd(true);
        orders->SetTblEdit(true);
        orders->SetTblDelete(true);
        project().SetTemplateFile(kTemplate);
        // Comes after the generate flags, the page flags and the template file are set, because
        // the tests read the resulting pages by id, such as "list" and "view". Changing one of
        // those inputs later calls for another update.
        root().UpdateOutputPages();
        ASSERT_EQ(project().LastError(), QString());
    }
    void TearDown() override
    {
        // The dialog was built on a reference to the main window, so it goes first. Doing it
        // before clearTest also discards messages recorded while it is destroyed.
        m_dialog.reset();
        MessageService::clearTest();
    }

    KTV &root() { return *m_form->ROOT(); }
    KTVProject &project() { return *root().Project(); }
    // Finds views as well as tables. Callers dereference the result at once, so the name has to be
    // one that makeDatabase creates.
    KTVTablePtr table(const char *name)
    {
        return project().Database()->TableByName(QString::fromLatin1(name));
    }

    // Uses show() and not exec(), so the test carries on while the dialog is open. A second call
    // replaces the earlier dialog, which leaves item pointers taken from the old tree dangling.
    TfrmGenerate &openDialog()
    {
        m_dialog = std::make_unique<TfrmGenerate>(*m_form);
        m_dialog->show();
        return *m_dialog;
    }
    QTreeWidget &tree() { return *m_dialog->tree(); }
    QTreeWidgetItem *node(const QString &text)
    {
        // Without Qt::MatchRecursive, findItems looks at top-level items alone, so a file row with
        // the same text cannot be returned in place of an object.
        const auto found = tree().findItems(text, Qt::MatchExactly, TfrmGenerate::colFile);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Finds a file row by the id in the hidden column, which spares the tests from knowing
    // generated file names. A missing node and a missing id both give nullptr.
    QTreeWidgetItem *row(const QString &nodeText, const QString &id)
    {
        QTreeWidgetItem *parent = node(nodeText);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            if (parent->child(i)->text(TfrmGenerate::colId) == id)
                return parent->child(i);
        }
        return nullptr;
    }
    // A left click on a cell, as the tree's click handler receives it.
    void click(QTreeWidgetItem *item, int column)
    {
        // Stops a missing row before it reaches the handler. The ASSERT leaves click() but not the
        // calling test, which goes on with its next line.
        ASSERT_NE(item, nullptr);
        // The item is made current before the handler runs, as happens with a real mouse click.
        tree().setCurrentItem(item);
        m_dialog->tlGenerateClick(item, column);
    }
    TCheckCell cell(QTreeWidgetItem *item, int column) { return m_dialog->cell(item, column); }
    // The Generate tab shown, set to generate into `site` with the system's node.
    void showGenerateTab(const QString &site)
    {
        // Showing the tab fills its boxes with the project's values or proposals, so the test's
        // own paths have to be entered afterwards or they would be overwritten.
        m_form->TabGenerateShow();
        m_form->TemplateFileOpenEdit->setText(kTemplate);
        m_form->BrowEditDestFolder->setText(site);
        m_form->SetNodeFolder(QFileInfo(QStringLiteral("/usr/bin/node")).absolutePath());
    }
    QStringList shownTexts() const { return MessageService::shownTexts(); }

    // Declared first and therefore destroyed last: the folder holds the database and the settings
    // file that the window and the dialog use.
    QTemporaryDir m_folder;
    std::unique_ptr<TMainForm> m_form;
    std::unique_ptr<TfrmGenerate> m_dialog;
};

// Runs `answer` on the Generate dialog once the command under test has opened it modally.
using TDialogAnswer = TModalAnswer<TfrmGenerate>;

// One set of child cells with the parent state expected in the two check columns. The columns
// differ for a mixed set: Output shows grey, the header/footer column shows off.
struct TParentCase
{
    const char *name;
    QList<TCheckCell> children;
    TCheckCell output;
    TCheckCell noHeaderFooter;
};

// A file name and the icon group expected for it. An empty group means that no group matches.
struct TIconCase
{
    const char *fileName;
    const char *group;
};

} // namespace

// Catches a wrong parent state for an empty, uniform or mixed set of child cells.
TEST(GenerateDialogRules, ParentStateFollowsTheChildren)
{
    const TCheckCell on = TCheckCell::Checked, off = TCheckCell::Unchecked, none = TCheckCell::None;
    // Empty cells take no part in the decision: {on, on, none} counts as all on, and {none, none}
    // gives off just like no children at all.
    const TParentCase cases[] = {
        {"no children", {}, off, off},
        {"only empty cells", {none, none}, off, off},
        {"all on", {on, on, none}, on, on},
        {"all off", {off, none, off}, off, off},
        {"mixed", {on, off}, TCheckCell::Grey, off},
    };
    for (const TParentCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument selects the rule for a mix: with true, {on, off} becomes Grey, with
        // false it becomes Unchecked.
        EXPECT_EQ(Generation::parentState(c.children, true), c.output);
        EXPECT_EQ(Generation::parentState(c.children, false), c.noHeaderFooter);
    }
    // Grey turns into Checked, so the first click on a partly selected parent selects everything
    // below it and does not clear it.
    EXPECT_EQ(Generation::toggled(TCheckCell::Grey), TCheckCell::Checked);
    EXPECT_EQ(Generation::toggled(TCheckCell::Checked), TCheckCell::Unchecked);
    // The code adds 1 for output and 2 for no header/footer: both set give 1 + 2 = 3, the second
    // alone gives 2. These are the numbers stored in the "id=code" selection texts.
    EXPECT_EQ(Generation::selectionCode(true, true), 3);
    EXPECT_EQ(Generation::selectionCode(false, true), 2);
    EXPECT_EQ(Generation::cellText(TCheckCell::Grey), QString());
}

// Catches an icon group tested out of order or with letter case, and "package.json" or
// "copy " names missed.
TEST(GenerateDialogRules, FileIconGroupsInTableOrder)
{
    // Several names fit more than one group and so pin the order of the tests. "Package.JSON" is
    // "package" before it is "json", "copy x.php" is "php" before "copy", and "copy of notes",
    // having no extension, is "file". "Copy of notes.bak" reaches "copy" because its extension
    // belongs to no earlier group.
    const TIconCase cases[] = {
        {"README", "file"},        {"index.PHP", "php"},     {"x.phtml", "php"},
        {".htaccess", "htaccess"}, {"app.js", "script"},     {"Package.JSON", "package"},
        {"data.json", "json"},     {"web.config", "config"}, {"css/varnisto.css", "css"},
        {"theme.scss", "scss"},    {"logo.JPEG", "image"},   {"global.asax", "application"},
        {"db.mdb", "database"},    {"page.htm", "html"},     {"Copy of notes.bak", "copy"},
        {"copy of notes", "file"}, {"copy x.php", "php"},    {"archive.7z", ""},
    };
    for (const TIconCase &c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(Generation::fileIconGroup(QString::fromLatin1(c.fileName)),
                  QString::fromLatin1(c.group));
    }
}

// Catches objects out of kind order, an unlisted object shown, a missing remark, and the
// Other files node not last or without its rows.
TEST_F(GenerateDialogTest, TreeListsGeneratedObjectsByKindThenOtherFiles)
{
    openDialog();
    QStringList names;
    for (int i = 0; i < tree().topLevelItemCount(); ++i)
        names << tree().topLevelItem(i)->text(TfrmGenerate::colFile);
    QStringList expected;
    // The expected order comes from the model: tables first, then views, and within a kind the
    // order of ObjectByIndex. The test therefore does not depend on the order in which the
    // database reports its objects.
    for (const char *kind : {"TABLE", "VIEW"}) {
        for (int i = 1; i <= project().Database()->ObjectCount(); ++i) {
            const KTVTablePtr object = project().Database()->ObjectByIndex(i);
            // "hidden" is the one object with neither its generate flag nor GenerateAlso set, so
            // it is skipped by name here.
            if (object->TblType() == QLatin1String(kind) &&
                object->TblName() != QLatin1String("hidden"))
                expected << object->TblName();
        }
    }
    EXPECT_EQ(names, expected + QStringList{"Other files"});
    // "orders" and "notes" take positions 0 and 1, which puts the view at 2. This fixed number
    // backs up the list comparison, whose expected side is computed.
    EXPECT_EQ(names.indexOf("big_orders"), 2) << "views come after the tables";
    EXPECT_TRUE(tree().isColumnHidden(TfrmGenerate::colId));
    EXPECT_EQ(node("orders")->text(TfrmGenerate::colId), QStringLiteral("TABLE"));
    EXPECT_EQ(node("Other files")->text(TfrmGenerate::colId), QStringLiteral("OTHER"));
    // "notes" was created without a primary key, so it carries the remark, while "orders" with its
    // key must have an empty one.
    EXPECT_EQ(
        node("notes")->text(TfrmGenerate::colRemark),
        QStringLiteral("* NOTE: NO PRIMARY KEY. Only add/list/search page will be generated."));
    EXPECT_EQ(node("orders")->text(TfrmGenerate::colRemark), QString());
    EXPECT_EQ(
        node("Other files")->text(TfrmGenerate::colRemark),
        QStringLiteral(
            "Includes all required folders and files other than above table-specific pages."));
    ASSERT_NE(row("orders", "list"), nullptr);
    EXPECT_EQ(row("orders", "list")->text(TfrmGenerate::colFile),
              table("orders")->OutputPages()->ItemById("list")->FileName());
    EXPECT_EQ(node("Other files")->childCount(), project().OtherFiles()->Count());
    EXPECT_EQ(cell(node("orders"), TfrmGenerate::colOutput), TCheckCell::Checked);
    // None differs from Unchecked here: the cell has no box at all, so clicks and select-all have
    // to pass it by.
    EXPECT_EQ(cell(row("Other files", "config"), TfrmGenerate::colNoHeaderFooter), TCheckCell::None)
        << "a file without the option has no check box";
}

// Catches columns fitted to the rows on screen only, which cut the names of the files below a
// collapsed node ("custo..."), and a Remark column narrower than its notes.
TEST_F(GenerateDialogTest, ColumnsFitTheTextsOfEveryRow)
{
    openDialog();
    QTreeWidget &view = tree();
    const QFontMetrics metrics(view.font());
    // An invalid icon size means the view leaves the size to the style, and 16 pixels are then
    // assumed.
    const int icon = view.iconSize().isValid() ? view.iconSize().width() : 16;
    int rows = 0;
    // The iterator also visits the children of collapsed nodes, which is what makes the check
    // reach rows that are not on screen.
    for (QTreeWidgetItemIterator it(&view); *it; ++it, ++rows) {
        const QTreeWidgetItem *item = *it;
        // Counts the levels of indentation, 1 for an object and 2 for its files. With an
        // indentation of 20 and a 16 pixel icon, a file row needs 2 * 20 + 16 = 56 pixels before
        // its text starts.
        int depth = 1;
        for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            ++depth;
        SCOPED_TRACE(item->text(TfrmGenerate::colFile).toStdString());
        EXPECT_GE(view.columnWidth(TfrmGenerate::colFile),
                  depth * view.indentation() + icon +
                      metrics.horizontalAdvance(item->text(TfrmGenerate::colFile)));
        EXPECT_GE(view.columnWidth(TfrmGenerate::colRemark),
                  metrics.horizontalAdvance(item->text(TfrmGenerate::colRemark)));
    }
    // Guards the loop itself: if no file rows had been visited, the width checks would pass
    // without testing the case they are for.
    EXPECT_GT(rows, view.topLevelItemCount()) << "the file rows are measured too";
}

// Catches a click that ignores the parent rules: the object's click reaching only non-empty
// cells, a child's click leaving the parent, and the grey state in the wrong column.
TEST_F(GenerateDialogTest, ClicksFollowTheParentRules)
{
    openDialog();
    QTreeWidgetItem *orders = node("orders");
    // The object's pages start out checked, so switching one off leaves a mix and turns the parent
    // grey.
    click(row("orders", "view"), TfrmGenerate::colOutput);
    EXPECT_EQ(cell(row("orders", "view"), TfrmGenerate::colOutput), TCheckCell::Unchecked);
    EXPECT_EQ(cell(orders, TfrmGenerate::colOutput), TCheckCell::Grey);

    // Makes the opposite mix, one cell on among cells that are off, in the column where a parent
    // does not show grey.
    click(row("orders", "list"), TfrmGenerate::colNoHeaderFooter);
    EXPECT_EQ(cell(orders, TfrmGenerate::colNoHeaderFooter), TCheckCell::Unchecked)
        << "a mix shows off there";

    // The parent is grey at this point, so the click toggles it to Checked and passes that on to
    // the children, including the "view" row switched off above.
    click(orders, TfrmGenerate::colOutput);
    for (int i = 0; i < orders->childCount(); ++i)
        EXPECT_EQ(cell(orders->child(i), TfrmGenerate::colOutput), TCheckCell::Checked);
    EXPECT_EQ(cell(orders, TfrmGenerate::colOutput), TCheckCell::Checked);

    QTreeWidgetItem *other = node("Other files");
    // A click on a cell without a check box must change nothing. The click on the node below then
    // has to reach "index" and still leave this cell empty.
    click(row("Other files", "config"), TfrmGenerate::colNoHeaderFooter);
    EXPECT_EQ(cell(row("Other files", "config"), TfrmGenerate::colNoHeaderFooter),
              TCheckCell::None);
    click(other, TfrmGenerate::colNoHeaderFooter);
    EXPECT_EQ(cell(row("Other files", "index"), TfrmGenerate::colNoHeaderFooter),
              TCheckCell::Checked);
    EXPECT_EQ(cell(row("Other files", "config"), TfrmGenerate::colNoHeaderFooter), TCheckCell::None)
        << "the node's click sets only the cells that have a check box";
}

// Catches the toolbar acting on another column, and the header menu forgetting its column.
TEST_F(GenerateDialogTest, SelectAllAndTheHeaderMenuSetOneColumn)
{
    openDialog();
    m_dialog->dxBarBtnUnselectAllClick();
    for (QTreeWidgetItem *item :
         {node("orders"), row("orders", "list"), row("Other files", "config")})
        EXPECT_EQ(cell(item, TfrmGenerate::colOutput), TCheckCell::Unchecked);
    // Also the starting value for the header menu check below, which has to turn this same cell
    // on.
    EXPECT_EQ(cell(row("orders", "list"), TfrmGenerate::colNoHeaderFooter), TCheckCell::Unchecked);

    // The header menu acts on a remembered column, so the column is set before its action is
    // triggered. The menu itself need not be opened for that.
    m_dialog->setHeaderColumn(TfrmGenerate::colNoHeaderFooter);
    auto *menu = m_dialog->findChild<QMenu *>(QStringLiteral("pmHeader"));
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction *>(QStringLiteral("miSelectAll"))->trigger();
    EXPECT_EQ(cell(row("orders", "list"), TfrmGenerate::colNoHeaderFooter), TCheckCell::Checked);
    EXPECT_EQ(cell(row("Other files", "config"), TfrmGenerate::colNoHeaderFooter),
              TCheckCell::None);
    // Still off from the unselect at the start, which shows that the menu's action stayed in its
    // own column.
    EXPECT_EQ(cell(row("orders", "list"), TfrmGenerate::colOutput), TCheckCell::Unchecked);
}

// Catches Cancel dropping the choices, a wrong "id=code" text, and page flags not written.
TEST_F(GenerateDialogTest, CancelWritesTheChoicesBack)
{
    openDialog();
    click(row("orders", "view"), TfrmGenerate::colOutput);
    click(row("orders", "list"), TfrmGenerate::colNoHeaderFooter);
    click(row("Other files", "index"), TfrmGenerate::colOutput);
    node("orders")->setExpanded(true);
    m_dialog->reject();
    EXPECT_FALSE(m_dialog->isVisible());

    // The entries are split and looked up one by one, so their order in the stored text is left
    // open.
    const QStringList entries = table("orders")->OutputSelection().split(',');
    // "list" keeps its output (1) and gains no header/footer (2), hence 3. "view" lost its output
    // and has code 0, and the untouched "config" stays at 1.
    EXPECT_TRUE(entries.contains("list=3")) << entries.join(',').toStdString();
    EXPECT_TRUE(entries.contains("view=0"));
    EXPECT_FALSE(table("orders")->OutputPages()->ItemById("view")->Output());
    EXPECT_TRUE(table("orders")->OutputPages()->ItemById("list")->NoHeaderFooter());
    EXPECT_TRUE(table("orders")->GenerateExpanded());
    EXPECT_TRUE(project().OtherFilesSelection().split(',').contains("index=0"));
    EXPECT_TRUE(project().OtherFilesSelection().split(',').contains("config=1"));
    EXPECT_EQ(table("hidden")->OutputSelection(), QString()) << "an unlisted object is untouched";

    // Updating works the page flags out again, so a selection that had reached the flags but not
    // the stored text would show up here.
    root().UpdateOutputPages();
    EXPECT_FALSE(table("orders")->OutputPages()->ItemById("view")->Output())
        << "the selection decides after an update";
}

// Catches OK closing with nothing chosen, and message 26's answers and its show-again flag.
TEST_F(GenerateDialogTest, OkNeedsAnOutputAndAsksWithoutGeneratedTables)
{
    openDialog();
    m_dialog->dxBarBtnUnselectAllClick();
    m_dialog->accept();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(shownTexts(), QStringList{"No file is selected."});

    // Everything is selected again so that the "No file is selected." check passes and accept()
    // gets as far as the question about tables.
    m_dialog->dxBarBtnSelectAllClick();
    // The flags are cleared in the model while the dialog is open. With "hidden" already off, no
    // table is left to generate, though the tree still lists these two.
    table("orders")->SetTblGen(false);
    table("notes")->SetTblGen(false);
    MessageService::clearTest();
    // Answers are queued before accept(), because the question is asked and answered inside that
    // call. No has to leave the dialog open.
    MessageService::testQueue().push(TQueuedAnswer(mrNo));
    m_dialog->accept();
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(
        MessageService::shown().first().text.startsWith("No tables are selected to generate."));
    EXPECT_EQ(MessageService::shown().first().buttonCaptions().size(), 2);

    // Yes lets the dialog close, and the second argument ticks the message's check box, which must
    // switch message 26 off.
    MessageService::testQueue().push(TQueuedAnswer(mrYes, true));
    m_dialog->accept();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(ShowAgain::isOn(26)) << "the tick is stored into message 26";
    // A bare widget is enough to ask whether a placement was stored under the dialog's key. The
    // settings file lies in this test's own folder, so an entry from an earlier test cannot
    // satisfy the check.
    QWidget placed;
    EXPECT_TRUE(
        TWindowPlacement(TSettingsStore::program(), TfrmGenerate::PlacementKey()).restore(placed))
        << "the window's place is stored when it closes";
}

// Catches the reset rebuilding the tree, leaving old selections, or not reaching the model
// when the dialog is cancelled afterwards.
TEST_F(GenerateDialogTest, ResetToDefaultOutputIsInTheModelAtOnce)
{
    table("orders")->SetOutputSelection(QStringLiteral("list=0,view=0"));
    project().SetOtherFilesSelection(QStringLiteral("index=0"));
    // Carries the selections set above into the page flags before the dialog is built, so that it
    // opens with "list" and "index" off and the reset has something to undo.
    root().UpdateOutputPages();
    openDialog();
    // Kept to compare item identity: rebuilding the tree would create another item, even with the
    // same text.
    QTreeWidgetItem *before = node("orders");
    EXPECT_EQ(cell(row("orders", "list"), TfrmGenerate::colOutput), TCheckCell::Unchecked);
    m_dialog->dxBarBtnResetClick();
    EXPECT_EQ(node("orders"), before) << "the tree itself is not rebuilt";
    EXPECT_EQ(cell(row("orders", "list"), TfrmGenerate::colOutput), TCheckCell::Checked);
    EXPECT_EQ(cell(row("Other files", "index"), TfrmGenerate::colOutput), TCheckCell::Checked);
    // Read while the dialog is still open, so neither accept() nor reject() can have written it.
    // An empty selection stands for the default, in which these pages are generated.
    EXPECT_EQ(table("orders")->OutputSelection(), QString());
    EXPECT_EQ(project().OtherFilesSelection(), QString());
}

// Catches a search that skips collapsed rows, minds letter case or matches inside the text.
TEST_F(GenerateDialogTest, SearchFocusesTheFirstRowBeginningWithTheText)
{
    openDialog();
    tree().collapseAll();
    auto *search = m_dialog->findChild<QLineEdit *>(QStringLiteral("edSearch"));
    ASSERT_NE(search, nullptr);
    // setText emits textChanged but not textEdited, so a search connected to the latter would not
    // run here. The upper-case text must find a lower-case id's row under a collapsed node.
    search->setText(QStringLiteral("CONFIG"));
    EXPECT_EQ(tree().currentItem(), row("Other files", "config"));
    search->setText(QStringLiteral("big"));
    EXPECT_EQ(tree().currentItem(), node("big_orders"));
}

// Catches the selections lost between saving and opening the project file.
TEST_F(GenerateDialogTest, SelectionsSurviveTheProjectFile)
{
    openDialog();
    click(row("orders", "view"), TfrmGenerate::colOutput);
    click(row("Other files", "index"), TfrmGenerate::colNoHeaderFooter);
    m_dialog->reject();
    // Both texts are copied before the project is replaced, to have something to compare the
    // reopened one with.
    const QString orders = table("orders")->OutputSelection();
    const QString others = project().OtherFilesSelection();
    const QString file = m_folder.filePath(QStringLiteral("small.qrx"));
    ASSERT_TRUE(root().SaveProject(file)) << project().LastError().toStdString();
    // Empties the model between saving and opening, so the selections compared below can come from
    // the file alone.
    root().NewProject(QString());
    ASSERT_TRUE(root().OpenProject(file, false)) << project().LastError().toStdString();
    EXPECT_EQ(table("orders")->OutputSelection(), orders);
    EXPECT_EQ(project().OtherFilesSelection(), others);
    project().SetTemplateFile(kTemplate);
    // The flags checked next are those worked out from the reopened selections, so the update has
    // to run before they are read.
    root().UpdateOutputPages();
    EXPECT_FALSE(table("orders")->OutputPages()->ItemById("view")->Output());
    EXPECT_TRUE(project().OtherFiles()->ItemById("index")->NoHeaderFooter());
}

// Catches the Generate button running without the dialog, a page left out being written, and
// Cancel followed by Ctrl+F9 writing the page the dialog left out.
TEST_F(GenerateDialogTest, GenerationLeavesOutThePageTheDialogLeftOut)
{
    const QString site = m_folder.filePath(QStringLiteral("site"));
    showGenerateTab(site);
    const QString viewPage = table("orders")->OutputPages()->ItemById("view")->FileName();
    const QString listPage = table("orders")->OutputPages()->ItemById("list")->FileName();

    // Set up before the command, because BtnGenerateClick does not return while the modal dialog
    // is open. The lambda searches the tree itself, as row() and click() work on m_dialog and not
    // on the dialog the main window creates.
    TDialogAnswer answer([](TfrmGenerate &dialog) {
        auto *tree = dialog.tree();
        QTreeWidgetItem *orders =
            tree->findItems(QStringLiteral("orders"), Qt::MatchExactly).first();
        for (int i = 0; i < orders->childCount(); ++i) {
            if (orders->child(i)->text(TfrmGenerate::colId) == QLatin1String("view")) {
                tree->setCurrentItem(orders->child(i));
                dialog.tlGenerateClick(orders->child(i), TfrmGenerate::colOutput);
            }
        }
        dialog.accept();
    });
    m_form->BtnGenerateClick(true);
    ASSERT_TRUE(answer.seen());
    // A console that is still there means the run ended with errors. Its text is fetched now so
    // that the failure message below can show the reason.
    auto *memo = m_form->ProgressForm
                     ? m_form->ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"))
                     : nullptr;
    EXPECT_EQ(m_form->ProgressForm, nullptr)
        << shownTexts().join('\n').toStdString()
        << (memo ? memo->toPlainText().toStdString() : std::string());
    EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(listPage)));
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(viewPage)));

    // Cancel after ticking it again and unticking the list page: Ctrl+F9 uses what Cancel stored.
    QDir(site).removeRecursively();
    // This dialog starts from the stored selection, in which "view" is already off. Switching
    // "list" off as well and rejecting leaves both pages out of the next run.
    openDialog();
    click(row("orders", "list"), TfrmGenerate::colOutput);
    m_dialog->reject();
    // Generates without opening the dialog, so it depends entirely on what reject() wrote to the
    // model.
    m_form->dxBarBtnGenerateLastClick();
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(listPage)));
    EXPECT_FALSE(QFileInfo::exists(QDir(site).filePath(viewPage)));
}

// Catches a Cancel from the Generate button that still runs the generator.
TEST_F(GenerateDialogTest, CancelledDialogStopsTheRun)
{
    // No node folder is set here: a cancelled dialog has to end the command before a generator is
    // needed.
    m_form->TabGenerateShow();
    m_form->TemplateFileOpenEdit->setText(kTemplate);
    m_form->BrowEditDestFolder->setText(m_folder.filePath(QStringLiteral("site")));
    TDialogAnswer answer([](TfrmGenerate &dialog) { dialog.reject(); });
    m_form->BtnGenerateClick(true);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(m_form->ProgressForm, nullptr);
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("site/index.php"))));
    EXPECT_TRUE(m_form->BtnGenerate->isEnabled());
}

// The dialog on the demo project lists every object; with VARNISTO_SCREENS_DIR set it is also
// saved as a picture to look at.
TEST(GenerateDialogScreens, DemoProject)
{
    // This test has no fixture and makes its own settings file and project. The folder is declared
    // before the window and the dialog, so it is removed after both are gone.
    QTemporaryDir folder;
    TSettingsStore::setProgramFile(folder.filePath(QStringLiteral("17.0.ini")));
    const QString demo = folder.filePath(QStringLiteral("demo.db"));
    QFile::copy(buildTreePath(VARNISTO_DEMO_DB), demo);
    // QFile::copy takes over the source file's permissions, so write access for the owner is set
    // explicitly.
    QFile(demo).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TMainForm form;
    KTV &root = *form.ROOT();
    root.NewProject(QStringLiteral("demo"));
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = demo;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    root.Connect(values);
    const KTVDatabasePtr database = root.Project()->Database();
    // The loop below dereferences the database, so a failed connection has to stop the test here.
    ASSERT_NE(database, nullptr);
    // Objects are numbered from 1 up to and including ObjectCount().
    for (int i = 1; i <= database->ObjectCount(); ++i)
        database->ObjectByIndex(i)->SetTblGen(true);
    database->ObjectByIndex(1)->SetGenerateExpanded(true);
    root.Project()->SetOtherFilesExpanded(true);
    root.Project()->SetTemplateFile(kTemplate);
    root.UpdateOutputPages();
    TfrmGenerate dialog(form);
    dialog.show();
    // Lets the pending layout and paint events run before the dialog is looked at or saved as a
    // picture.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    const auto *tree = dialog.findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(tree->topLevelItemCount(), 2); // the objects and the other files
    if (!TestEnvironment::screensFolder().isEmpty())
        TestEnvironment::saveScreen(dialog, QStringLiteral("generate-dialog-demo.png"));
}

// Catches a web server group on the Generate tab that does not reach the project or the
// generated files: the connection and the runtime must be readable through that group.
TEST_F(GenerateDialogTest, TheWebServerGroupReachesTheGeneratedFiles)
{
    const QString site = m_folder.filePath(QStringLiteral("site"));
    showGenerateTab(site);
    auto *groupBox =
        m_form->TabGenerate->findChild<QComboBox *>(QStringLiteral("cbWebServerGroup"));
    ASSERT_NE(groupBox, nullptr);
    // "daemon" is a group of every Debian system; a user who is not root may give only his own.
    const bool asRoot = ::getuid() == 0;
    const group *chosen = asRoot ? ::getgrnam("daemon") : ::getgrgid(::getgid());
    // Both lookups return null for a group that the system's group database does not list, which
    // can happen with a bare numeric group id.
    ASSERT_NE(chosen, nullptr);
    // The added space checks the trimming: "daemon " typed into the box must be stored as
    // "daemon".
    groupBox->setCurrentText(QString::fromLocal8Bit(chosen->gr_name) + QStringLiteral(" "));
    EXPECT_EQ(root().Setting(QStringLiteral("WebServerGroup")).toString(),
              QString::fromLocal8Bit(chosen->gr_name));

    TDialogAnswer answer([](TfrmGenerate &dialog) { dialog.accept(); });
    m_form->BtnGenerateClick(true);
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(m_form->ProgressForm, nullptr) << shownTexts().join('\n').toStdString();
    // "lib" is a folder, so the group has to reach directories as well as files, both at the top
    // of the site and below it.
    for (const char *file : {"config.php", "meta/app.php", "lib/bootstrap.php", "lib"}) {
        const QFileInfo written(QDir(site).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(written.exists()) << file;
        EXPECT_EQ(written.groupId(), chosen->gr_gid) << file;
    }
    // Showing the tab again fills the box from the project, so the name must come back without the
    // space typed above.
    m_form->TabGenerateShow();
    EXPECT_EQ(groupBox->currentText(), QString::fromLocal8Bit(chosen->gr_name));
}
