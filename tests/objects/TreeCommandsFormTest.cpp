// The object tree's commands in the main window, on an SQLite project: views and custom views
// through the query builder, renames that reports follow, removals with their relationships,
// invalid objects, custom fields and custom files.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/dmUniDac.h"
#include "database/frmLinkTable.h"
#include "model/Database.h"
#include "model/Field.h"
#include "model/Root.h"
#include "model/Table.h"
#include "model/Tables.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/frmQueryBuilder.h"
#include "platform/CodeEditor.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tables/TableGridModel.h"
#include "tests/objects/SqliteProjectWindowTest.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TreeCommandsForm : public TSqliteProjectWindowTest
{
protected:
    void SetUp() override
    {
        TSqliteProjectWindowTest::SetUp();
        openProject(
            QStringLiteral("tc"),
            {"CREATE TABLE tc_customers (id INTEGER PRIMARY KEY, name TEXT)",
             "INSERT INTO tc_customers VALUES (1, 'Ann'), (2, 'Bo')",
             "CREATE TABLE tc_orders (id INTEGER PRIMARY KEY, customer_id INTEGER, amount REAL)",
             "INSERT INTO tc_orders VALUES (1, 1, 10.5), (2, 2, 4)",
             "CREATE VIEW tc_view AS SELECT id, name FROM tc_customers"});
    }
    std::shared_ptr<Model::Database> model() const
    {
        return std::static_pointer_cast<Model::Database>(form->PROJECT()->Database());
    }
    QTreeWidget *tree() const { return form->TreeView1(); }
    QTreeWidgetItem *category(const QString &text) const
    {
        QTreeWidgetItem *root = tree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == text)
                return root->child(i);
        return nullptr;
    }
    QStringList names(const QString &categoryText) const
    {
        QStringList list;
        QTreeWidgetItem *parent = category(categoryText);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            list << parent->child(i)->text(0);
        return list;
    }
    QStringList gridNames(const QString &categoryText) const
    {
        QStringList list;
        const TTableGridModel *grid = form->TableGridModel();
        for (int c = 0; grid && c < grid->categoryCount(); ++c) {
            if (grid->text(grid->categoryIndex(c), 0) != categoryText)
                continue;
            for (int r = 0; r < grid->objectCount(c); ++r)
                list << grid->text(grid->objectIndex(c, r), 0);
        }
        return list;
    }
    QTreeWidgetItem *select(const QString &categoryText, const QString &name,
                            const QString &field = {})
    {
        QTreeWidgetItem *parent = category(categoryText);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            QTreeWidgetItem *node = parent->child(i);
            if (node->text(0) != name)
                continue;
            tree()->setCurrentItem(node);
            QCoreApplication::sendPostedEvents();
            if (field.isEmpty())
                return node;
            for (int j = 0; j < node->childCount(); ++j) {
                if (node->child(j)->data(0, ObjectTree::RoleField).toString() == field) {
                    tree()->setCurrentItem(node->child(j));
                    QCoreApplication::sendPostedEvents();
                    return node->child(j);
                }
            }
        }
        ADD_FAILURE() << "no node " << name.toStdString() << " " << field.toStdString();
        return nullptr;
    }
    // The query builder, answered once it shows: `sql` (when given) typed as SQL text, the
    // name box set when `name` is given, then OK (or Cancel).
    void answerBuilder(const QString &sql, const QString &name = {}, bool ok = true)
    {
        QTimer::singleShot(0, frmQueryBuilder, [=, this] {
            if (!name.isEmpty())
                frmQueryBuilder->edName()->setText(name);
            if (!sql.isEmpty()) {
                frmQueryBuilder->Pages()->setCurrentWidget(frmQueryBuilder->tsSQL());
                frmQueryBuilder->mmSQL()->setText(sql);
            }
            seenMode = frmQueryBuilder->QBMode();
            seenName = frmQueryBuilder->edName()->text();
            if (ok)
                frmQueryBuilder->DialogButtons()->button(QDialogButtonBox::Ok)->click();
            if (frmQueryBuilder->isVisible())
                frmQueryBuilder->reject();
        });
    }
    // The settings sheet answered with these row values, then OK.
    void answerSheet(const QList<std::pair<QString, QString>> &rows, bool ok = true)
    {
        form->runCustomSheet = [=, this](TfrmSetting &sheet) {
            sheetCaption = sheet.windowTitle();
            sheetRows = sheet.editorRowNames();
            EXPECT_EQ(frmSetting, &sheet) << "the shared instance holds the open sheet";
            for (const auto &[row, value] : rows)
                sheet.vgSetting->setValue(row, value);
            if (!ok)
                return false;
            sheet.accept();
            return sheet.result() == QDialog::Accepted;
        };
    }
    std::shared_ptr<Model::Table> addCustomView(const QString &name, const QString &sql)
    {
        form->ROOT()->AddCustomView(name, sql, false);
        EXPECT_EQ(form->PROJECT()->LastError(), QString());
        return model()->tables()->table(name);
    }
    void addReport(const QString &name, const QString &source)
    {
        ASSERT_TRUE(form->ROOT()->AddReport(name, source));
        model()->tables()->table(name)->SetReportKind(QStringLiteral("summary"));
    }

    qb::TqbMode seenMode = qb::qbSQLEditor;
    QString seenName;
    QString sheetCaption;
    QStringList sheetRows;
};

} // namespace

// Catches a name taken by another letter case, a gap not reused, and an object the kind list
// misses (not shown under "Show Loaded Tables Only") given out again.
TEST_F(TreeCommandsForm, NewNamesSkipEveryObject)
{
    addCustomView(QStringLiteral("view1"), QStringLiteral("SELECT id FROM tc_customers"));
    addCustomView(QStringLiteral("View3"), QStringLiteral("SELECT id FROM tc_customers"));
    form->BrowseData();
    EXPECT_EQ(form->GetNewName(QStringLiteral("View")), QStringLiteral("View2"));
    model()->tables()->add(QStringLiteral("View2"), QStringLiteral("VIEW"));
    EXPECT_LT(form->ObjectKindList().indexOf(QStringLiteral("View2")), 0);
    EXPECT_EQ(form->GetNewName(QStringLiteral("View")), QStringLiteral("View4"));
}

// Catches the commands missing from a menu or out of order, a report command enabled without
// its handler, and the popup's rule not run when the "&Edit" menu opens.
TEST_F(TreeCommandsForm, MenusHoldTheCommandsAndFollowTheSelection)
{
    QMenu *edit = form->findChild<QMenu *>(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    QStringList inEdit, inPopup;
    for (QAction *a : edit->actions())
        inEdit << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    for (QAction *a : form->TreeViewPopupMenu->actions())
        inPopup << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(inEdit, inPopup);
    EXPECT_EQ(inPopup.mid(0, 3), (QStringList{"dxBarBtnSyncTable", "dxBarBtnUnloadTable", "-"}));
    EXPECT_EQ(inPopup.last(), QStringLiteral("dxBarBtnDeleteInvalidObjects"));
    EXPECT_EQ(inPopup.count(QStringLiteral("-")), 7);

    select(QStringLiteral("Views"), QStringLiteral("tc_view"));
    emit edit->aboutToShow();
    EXPECT_TRUE(form->action("dxBarBtnDropView")->isEnabled());
    EXPECT_FALSE(form->action("dxBarBtnDeleteCustomView")->isEnabled());
    EXPECT_TRUE(form->action("dxBarBtnAddSummaryReport")->isEnabled());
    EXPECT_TRUE(form->action("dxBarBtnAddCrosstabReport")->isEnabled());
    EXPECT_TRUE(form->action("dxBarBtnAddFile")->isEnabled());
    EXPECT_FALSE(form->action("dxBarBtnDeleteInvalidObjects")->isEnabled());
    // An object in error anywhere enables the removal of invalid objects.
    auto broken = addCustomView(QStringLiteral("tc_broken"), QStringLiteral("SELECT id FROM "
                                                                            "tc_customers"));
    broken->setErrorText(QStringLiteral("no such table"));
    form->BrowseData();
    emit form->TreeViewPopupMenu->aboutToShow();
    EXPECT_TRUE(form->action("dxBarBtnDeleteInvalidObjects")->isEnabled());
}

// Catches the new object not selected or missing from the grid, the recommendation asked on
// SQLite's behalf never, and Yes not opening the view mode with a View name.
TEST_F(TreeCommandsForm, CreateViewAndAddCustomView)
{
    answerBuilder(QStringLiteral("SELECT id, amount FROM tc_orders"));
    form->dxBarBtnAddViewClick();
    ASSERT_EQ(MessageService::shownTexts(), QStringList());
    EXPECT_TRUE(names(QStringLiteral("Views")).contains(QStringLiteral("View1")));
    EXPECT_TRUE(gridNames(QStringLiteral("Views")).contains(QStringLiteral("View1")));
    ASSERT_NE(form->GetCurrentTable(), nullptr);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("View1"));

    // The recommendation: No goes on to the custom view.
    MessageService::testQueue().push({mrNo});
    answerBuilder(QStringLiteral("SELECT c.name, o.amount FROM tc_customers c JOIN tc_orders o "
                                 "ON o.customer_id = c.id"));
    form->dxBarBtnAddCustomViewClick();
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith("The database supports views."));
    EXPECT_EQ(seenMode, qb::qbCustomView);
    EXPECT_EQ(names(QStringLiteral("Custom Views")), QStringList{"CustomView1"});
    EXPECT_EQ(gridNames(QStringLiteral("Custom Views")), QStringList{"CustomView1"});
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("CustomView1"));

    // Yes: the view mode with the next View name (cancelled here).
    MessageService::clearTest();
    MessageService::testQueue().push({mrYes});
    answerBuilder({}, {}, false);
    form->dxBarBtnAddCustomViewClick();
    EXPECT_EQ(seenMode, qb::qbView);
    EXPECT_EQ(seenName, QStringLiteral("View2"));
}

// Catches a rename that leaves the kind list, the grid or a report's source behind, an SQL
// change that does not refresh the reports, and a failed ALTER that changes anything.
TEST_F(TreeCommandsForm, EditCustomViewAndAlterView)
{
    addCustomView(QStringLiteral("tc_cv"), QStringLiteral("SELECT id, name FROM tc_customers"));
    addReport(QStringLiteral("tc_rep"), QStringLiteral("tc_cv"));
    form->BrowseData();
    select(QStringLiteral("Custom Views"), QStringLiteral("tc_cv"));
    answerBuilder({}, QStringLiteral("tc_cv2"));
    form->dxBarBtnEditCustomViewClick();
    ASSERT_EQ(MessageService::shownTexts(), QStringList());
    EXPECT_EQ(names(QStringLiteral("Custom Views")), QStringList{"tc_cv2"});
    EXPECT_EQ(gridNames(QStringLiteral("Custom Views")), QStringList{"tc_cv2"});
    EXPECT_GE(form->ObjectKindList().indexOf(QStringLiteral("tc_cv2")), 0);
    EXPECT_LT(form->ObjectKindList().indexOf(QStringLiteral("tc_cv")), 0);
    const auto report = model()->tables()->table(QStringLiteral("tc_rep"));
    EXPECT_EQ(report->SourceObject(), QStringLiteral("tc_cv2"));

    // The SQL alone: the custom view and its report learn the new column.
    select(QStringLiteral("Custom Views"), QStringLiteral("tc_cv2"));
    answerBuilder(QStringLiteral("SELECT id, name, 1 AS flag FROM tc_customers"));
    form->dxBarBtnEditCustomViewClick();
    EXPECT_TRUE(model()->tables()->table(QStringLiteral("tc_cv2"))->fields()->field("flag"));
    EXPECT_TRUE(report->fields()->field(QStringLiteral("flag")));
    EXPECT_EQ(report->SourceObject(), QStringLiteral("tc_cv2"));

    // A failed ALTER: the view keeps its fields, node and grid row.
    form->ROOT()->LoadTable(QStringLiteral("tc_view"));
    const int fields = model()->tables()->table(QStringLiteral("tc_view"))->fields()->Count();
    select(QStringLiteral("Views"), QStringLiteral("tc_view"));
    MessageService::clearTest();
    answerBuilder(QStringLiteral("SELECT FROM WHERE"));
    form->dxBarBtnEditCustomViewClick();
    EXPECT_FALSE(MessageService::shownTexts().isEmpty()) << "the failure is shown";
    EXPECT_EQ(names(QStringLiteral("Views")), QStringList{"tc_view"});
    EXPECT_EQ(gridNames(QStringLiteral("Views")), QStringList{"tc_view"});
    EXPECT_EQ(model()->tables()->table(QStringLiteral("tc_view"))->fields()->Count(), fields);
}

// Catches a relationship left behind when its master or detail goes, No removing anyway, and
// a dropped view whose node or row stays.
TEST_F(TreeCommandsForm, RemovingAViewRemovesItsRelationships)
{
    const KTVProjectPtr project = form->PROJECT();
    project->AddRelationship(QStringLiteral("tc_view"), QStringLiteral("tc_orders"));
    project->AddRelationship(QStringLiteral("tc_customers"), QStringLiteral("tc_view"));
    project->AddRelationship(QStringLiteral("tc_customers"), QStringLiteral("tc_orders"));
    ASSERT_EQ(project->RelationshipCount(), 3);
    select(QStringLiteral("Views"), QStringLiteral("tc_view"));
    MessageService::testQueue().push({mrNo});
    form->dxBarBtnDeleteCustomViewClick();
    EXPECT_EQ(project->RelationshipCount(), 3);
    EXPECT_EQ(names(QStringLiteral("Views")), QStringList{"tc_view"});

    MessageService::clearTest();
    MessageService::testQueue().push({mrYes});
    form->dxBarBtnDeleteCustomViewClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{"Are you sure you want to delete "
                                                        "'tc_view'?"});
    EXPECT_EQ(names(QStringLiteral("Views")), QStringList());
    EXPECT_EQ(gridNames(QStringLiteral("Views")), QStringList());
    EXPECT_FALSE(model()->tables()->table(QStringLiteral("tc_view")));
    ASSERT_EQ(project->RelationshipCount(), 1);
    EXPECT_EQ(project->Relationship(1)->MasterTable(), QStringLiteral("tc_customers"));
    EXPECT_EQ(project->Relationship(1)->DetailTable(), QStringLiteral("tc_orders"));
}

// Catches one question for all, No removing anyway, and a node left for a removed object
// (custom files included).
TEST_F(TreeCommandsForm, DeleteInvalidObjectsAsksForEach)
{
    for (const char *name : {"tc_bad1", "tc_bad2"})
        addCustomView(QString::fromLatin1(name), QStringLiteral("SELECT id FROM tc_customers"))
            ->setErrorText(QStringLiteral("broken"));
    ASSERT_TRUE(form->ROOT()->AddReport(QStringLiteral("tc_page"), QString()));
    auto page = model()->tables()->table(QStringLiteral("tc_page"));
    page->SetReportKind(QStringLiteral("custom"));
    form->BrowseData();
    page->setErrorText(QStringLiteral("broken too"));
    select(QStringLiteral("Tables"), QStringLiteral("tc_orders"));
    for (int answer : {mrYes, mrNo, mrYes})
        MessageService::testQueue().push({answer});
    form->dxBarBtnDeleteInvalidObjectsClick();
    EXPECT_EQ(MessageService::shownTexts().size(), 3);
    EXPECT_EQ(names(QStringLiteral("Custom Views")), QStringList{"tc_bad2"});
    EXPECT_EQ(gridNames(QStringLiteral("Custom Views")), QStringList{"tc_bad2"});
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList());
    EXPECT_FALSE(model()->tables()->table(QStringLiteral("tc_page")));
    EXPECT_TRUE(model()->tables()->table(QStringLiteral("tc_bad2")));
}

// Catches an empty expression accepted, the caption not set, an edit that changes the
// name or the caption, a removal without a question, and a plain column removed as a custom
// field.
TEST_F(TreeCommandsForm, CustomFieldCommands)
{
    form->ROOT()->LoadTable(QStringLiteral("tc_orders"));
    form->BrowseData();
    select(QStringLiteral("Tables"), QStringLiteral("tc_orders"));
    answerSheet({{"FldName", " tc_blank "}, {"FldCaption", " Blank "}});
    form->dxBarBtnAddCustomFieldClick();
    EXPECT_EQ(sheetCaption, QStringLiteral("Add Custom Field"));
    EXPECT_EQ(sheetRows, (QStringList{"FldName", "FldCaption", "FldSQL"}));
    auto orders = model()->tables()->table(QStringLiteral("tc_orders"));
    EXPECT_FALSE(orders->fields()->field(QStringLiteral("tc_blank")));
    EXPECT_EQ(MessageService::shownTexts(), QStringList{"Please enter the field's expression."});
    MessageService::clearTest();
    answerSheet({{"FldName", " tc_blank "}, {"FldCaption", " Blank "}, {"FldSQL", "''"}});
    form->dxBarBtnAddCustomFieldClick();
    auto blank = orders->fields()->field(QStringLiteral("tc_blank"));
    ASSERT_TRUE(blank) << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(blank->Caption(), QStringLiteral("Blank"));

    // A wrong expression is refused by the database and adds nothing.
    answerSheet({{"FldName", "tc_wrong"}, {"FldSQL", "no_such_column * 2"}});
    form->dxBarBtnAddCustomFieldClick();
    EXPECT_FALSE(orders->fields()->field(QStringLiteral("tc_wrong")));
    ASSERT_FALSE(MessageService::shownTexts().isEmpty());
    EXPECT_TRUE(MessageService::shownTexts().last().startsWith("Failed to add Custom Field."));

    answerSheet({{"FldName", "tc_double"}, {"FldCaption", "Double"}, {"FldSQL", "amount * 2"}});
    form->dxBarBtnAddCustomFieldClick();
    ASSERT_TRUE(orders->fields()->field(QStringLiteral("tc_double")));

    // Editing: the expression changes, the name and caption stay whatever the rows say.
    select(QStringLiteral("Tables"), QStringLiteral("tc_orders"), QStringLiteral("tc_double"));
    answerSheet({{"FldName", "renamed"}, {"FldCaption", "Other"}, {"FldSQL", "amount * 3"}});
    form->dxBarBtnEditCustomFieldClick();
    auto doubled = model()
                       ->tables()
                       ->table(QStringLiteral("tc_orders"))
                       ->fields()
                       ->field(QStringLiteral("tc_double"));
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->CustomFieldSql(), QStringLiteral("amount * 3"));
    EXPECT_EQ(doubled->Caption(), QStringLiteral("Double"));

    // Deleting asks; No keeps the field.
    select(QStringLiteral("Tables"), QStringLiteral("tc_orders"), QStringLiteral("tc_double"));
    MessageService::clearTest();
    MessageService::testQueue().push({mrNo});
    form->dxBarBtnDeleteCustomFieldClick();
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{"Are you sure you want to delete 'tc_double'?"});
    orders = model()->tables()->table(QStringLiteral("tc_orders"));
    EXPECT_TRUE(orders->fields()->field(QStringLiteral("tc_double")));
    MessageService::testQueue().push({mrYes});
    form->dxBarBtnDeleteCustomFieldClick();
    orders = model()->tables()->table(QStringLiteral("tc_orders"));
    EXPECT_FALSE(orders->fields()->field(QStringLiteral("tc_double")));
    EXPECT_TRUE(orders->fields()->field(QStringLiteral("tc_blank")));
    // The model refuses a column of the database.
    EXPECT_FALSE(form->ROOT()->RemoveCustomField(QStringLiteral("tc_orders"), "amount"));
    EXPECT_TRUE(orders->fields()->field(QStringLiteral("amount")));
}

// Catches a custom file added without its kind or not generated, a caption change that
// renames, a letter-case change that does not, and No on Delete File changing anything.
TEST_F(TreeCommandsForm, CustomFileCommands)
{
    answerSheet({{"FileName", " tc_about "},
                 {"Caption", " About us "},
                 {"IncludeFiles", "True"},
                 {"OutputFolder", "pages"}});
    form->dxBarBtnAddFileClick();
    EXPECT_EQ(sheetCaption, QStringLiteral("Custom File"));
    auto file = model()->tables()->table(QStringLiteral("tc_about"));
    ASSERT_TRUE(file) << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(file->ReportKind(), QStringLiteral("custom"));
    EXPECT_EQ(file->TblCaption(), QStringLiteral("About us"));
    EXPECT_TRUE(file->IncludeFiles());
    EXPECT_EQ(file->OutputFolder(), QStringLiteral("pages"));
    EXPECT_TRUE(file->TblGen());
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList{"tc_about"});
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("tc_about"));

    // A name held by another object is refused by the sheet.
    answerSheet({{"FileName", "TC_ORDERS"}});
    form->dxBarBtnAddFileClick();
    EXPECT_EQ(MessageService::shownTexts().last(), QStringLiteral("File name already exists."));

    select(QStringLiteral("Custom Files"), QStringLiteral("tc_about"));
    answerSheet({{"FileName", "tc_about"}, {"Caption", "About"}});
    form->dxBarBtnEditFileClick();
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList{"tc_about"});
    EXPECT_EQ(file->TblCaption(), QStringLiteral("About"));
    select(QStringLiteral("Custom Files"), QStringLiteral("tc_about"));
    answerSheet({{"FileName", "TC_About"}});
    form->dxBarBtnEditFileClick();
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList{"TC_About"});
    EXPECT_EQ(gridNames(QStringLiteral("Custom Files")), QStringList{"TC_About"});
    EXPECT_EQ(file->TblName(), QStringLiteral("TC_About"));

    select(QStringLiteral("Custom Files"), QStringLiteral("TC_About"));
    MessageService::testQueue().push({mrNo});
    form->dxBarBtnDeleteFileClick();
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList{"TC_About"});
    EXPECT_TRUE(model()->tables()->table(QStringLiteral("TC_About")));
    MessageService::testQueue().push({mrYes});
    form->dxBarBtnDeleteFileClick();
    EXPECT_EQ(names(QStringLiteral("Custom Files")), QStringList());
    EXPECT_EQ(gridNames(QStringLiteral("Custom Files")), QStringList());
    EXPECT_FALSE(model()->tables()->table(QStringLiteral("TC_About")));
}

// Catches a cancelled dialog that leaves the tree stale after the dialog synchronised a linked
// database, and a rebuild when nothing changed.
TEST_F(TreeCommandsForm, AddLinkedTablesRebuildsAfterASynchronisation)
{
    addCustomView(QStringLiteral("tc_unseen"), QStringLiteral("SELECT id FROM tc_customers"));
    form->runLinkTableDialog = [](TfrmLinkTable &) { return false; };
    form->dxBarBtnAddLinkTableClick();
    EXPECT_EQ(names(QStringLiteral("Custom Views")), QStringList()) << "nothing to rebuild for";
    form->runLinkTableDialog = [](TfrmLinkTable &dialog) {
        dialog.Synchronized = true;
        return false;
    };
    form->dxBarBtnAddLinkTableClick();
    EXPECT_EQ(names(QStringLiteral("Custom Views")), QStringList{"tc_unseen"});
}
